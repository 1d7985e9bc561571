// One race step's contacts for a full field on the first city's built track: the
// 15 cars pairwise, each against the 16 traffic cars, and the track objects of the
// window around the player's car. bench/callgrind-traffic.sh counts the
// instructions inside korvaneMeasuredContacts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "tests/world/TrafficFixture.h"
#include "world/RaceCarList.h"
#include "world/Track.h"
#include "world/TrafficCar.h"

namespace contactsbench {

// A Field is made once, and each iteration puts its cars back before the measured function runs a
// step of contacts over them. Without that, each step would start from what the last one pushed
// apart or marked. The cars are bare ones given a mesh with bounds alone, so only the track comes
// from the built data set. The cars live in the two arrays, and the list reaches them there.
constexpr int kCars = RaceCarList::kSize;

struct Field {
    Track track{0, 8, 1, false};
    std::unique_ptr<Car> racers[RaceCarList::kRacerSlots];
    std::unique_ptr<Car> pursuers[RaceCarList::kPursuerSlots];
    RaceCarList list{racers, RaceCarList::kRacerSlots, pursuers, RaceCarList::kPursuerSlots};
    Vec3 start[kCars];
    int32_t windowFrom = 0, windowTo = 0;

    // Two by two along the road from the start line, 180 units apart, and the
    // traffic around them.
    bool make() {
        // False leaves the arrays empty. reset() dereferences every car in the list, so it may run
        // only after make() has returned true.
        if (!track.loaded()) return false;
        const int32_t s0 = track.startSegment;
        for (int i = 0; i < kCars; ++i) {
            auto c = trafficfixture::bareCar(i == 0 ? uint32_t{kCarPlayer} : 0u);
            c->model.reset(new Mesh);
            c->model->bounds[0] = 90;
            c->model->bounds[1] = 90;
            c->model->bounds[2] = 40;
            // Two cars share a segment: cars 0 and 1 stand on the start segment, cars 2 and 3 on
            // the next, and car 14 alone on the seventh after it. The sum is wrapped because the
            // start may lie near the end of the lap.
            const TrackSegment& s = track.segments[track.wrapSegment(int64_t{s0} + i / 2)];
            const Vec3& p = s.points[(i & 1) ? 3 : 5];
            c->position = p;
            c->segment = track.wrapSegment(int64_t{s0} + i / 2);
            c->headingAngle = s.heading;
            // The shift divides sine and cosine by 4 to reach the axes' scale, where 4096 is one
            // unit; reset() counts on that. The two axes are at right angles, since their products
            // cancel.
            c->forward.set(-fixSin(s.heading) >> 2, 0, -fixCos(s.heading) >> 2);
            c->side.set(fixCos(s.heading) >> 2, 0, -fixSin(s.heading) >> 2);
            start[i] = p;
            if (i < RaceCarList::kRacerSlots)
                racers[i] = std::move(c);
            else
                pursuers[i - RaceCarList::kRacerSlots] = std::move(c);
        }
        track.placeTraffic(track.wrapSegment(int64_t{s0} - 2), 256 * 40, 256 * 39);
        const SegmentWindow w = track.segmentWindow(s0, false);
        windowFrom = w.objectFrom;
        windowTo = w.objectTo;
        return true;
    }

    // Back where they were, moving 30 a step along their heading.
    void reset() {
        for (int i = 0; i < kCars; ++i) {
            Car& c = *list.at(i);
            c.position = start[i];
            // The previous position lies 30 units back along the heading: with forward.z at -4096
            // it is start z + 30. Multiplying before dividing keeps the fraction.
            c.prevPosition.set(start[i].x - c.forward.x * 30 / 4096, start[i].y,
                               start[i].z - c.forward.z * 30 / 4096);
            c.boxValid = 0;
            c.crashFrame = -1;
            // Only the player bit survives, so a flag set during one step does not carry over into
            // the next.
            c.flags &= kCarPlayer;
            c.contactWord = 0;
            c.contactPartner = nullptr;
            c.speed = 30;
        }
    }
};

}  // namespace contactsbench

using contactsbench::Field;

extern "C" __attribute__((noinline)) void korvaneMeasuredContacts(Field& f) {
    RaceCarList& cars = f.list;
    const Car& p = *cars.at(0);
    for (int i = 0; i < cars.size(); ++i) {
        Car* a = cars.at(i);
        if (!a || !a->canBeHit()) continue;
        // The dot product is positive for a car ahead of the player. It is taken in 64 bits
        // because a distance of 1,000,000 times 4096 no longer fits in 32. The player's own is 0,
        // hence the separate test for it below.
        const int64_t dot = (int64_t{a->position.x} - p.position.x) * p.forward.x +
                            (int64_t{a->position.z} - p.position.z) * p.forward.z;
        const bool seen = a == &p || dot > 0;
        // Starting at i + 1 meets each pair once: at most 105 pairs for 15 cars.
        for (int j = i + 1; j < cars.size(); ++j) {
            Car* b = cars.at(j);
            if (b && b->canBeHit()) a->collideWithCar(*b, seen);
        }
        a->collideWithTraffic(f.track, seen);
    }
    f.track.collideObjects(cars, f.windowFrom, f.windowTo);
}

namespace {

void ContactsFullField(benchmark::State& state) {
    auto f = std::make_unique<Field>();
    if (!f->make()) {
        state.SkipWithError("the built data set has no first city track");
        return;
    }
    for (auto _ : state) {
        // The reset counts toward the benchmark's time, but lies outside the function whose
        // instructions are counted.
        f->reset();
        korvaneMeasuredContacts(*f);
        benchmark::DoNotOptimize(f->list.at(0)->position);
    }
}

void iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
}

}  // namespace

BENCHMARK(ContactsFullField)->Apply(iterations);
