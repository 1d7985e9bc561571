// The two tests every car, traffic car and object contact runs in every simulation
// step. BorderPass: an object rounding the fixture circuit (read through the
// loader), one border pass a call: on a racing line that stays on the road
// (BorderPassRoad), and weaving from wall to wall so that it meets the road, the
// edges, the bands and both walls (BorderPassWeave). BoxTest: the swept box test over a ring of box
// pairs, touching and apart, still and moving. bench/callgrind-geometry.sh counts
// the instructions per call inside korvaneMeasured*; the timing runs report calls
// per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/world/TestWorldObject.h"
#include "tests/world/TrackFixture.h"
#include "world/Track.h"

namespace {

constexpr int kStepsPerSegment = 8;

benchmark::internal::Benchmark* iterations(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
    return b;
}

// The fixture circuit as the geometry reads it.
struct Circuit {
    std::unique_ptr<trackfixture::DataFolder> data;
    std::unique_ptr<Track> track;
    std::vector<Vec3> path;

    // reach: how far across the weave goes, in 1/8 of the way from the centre to a
    // wall line (9: a little past the walls).
    explicit Circuit(int reach) {
        data = std::make_unique<trackfixture::DataFolder>(trackfixture::files(false));
        track = std::make_unique<Track>(0, 8, 0, false);
        const int32_t n = track->segmentCount;
        // Weave from side to side and back over every four segments.
        for (int32_t j = 0; j < n; ++j) {
            const TrackSegment& a = track->segments[track->wrapSegment(j - 1)];
            const TrackSegment& b = track->segments[j];
            for (int k = 0; k < kStepsPerSegment; ++k) {
                const int phase = ((j % 4) * kStepsPerSegment + k) * 2048 / (4 * kStepsPerSegment);
                const int64_t w = fixSin(phase);  // -16384..16384 across
                auto at = [&](const TrackSegment& s) {
                    const Vec3& c = s.points[4];
                    const Vec3& e = w < 0 ? s.points[1] : s.points[7];
                    const int64_t f = (w < 0 ? -w : w) * reach / 8;
                    return Vec3(static_cast<int32_t>(c.x + (e.x - c.x) * f / kUnit), c.y,
                                static_cast<int32_t>(c.z + (e.z - c.z) * f / kUnit));
                };
                const Vec3 p0 = at(a), p1 = at(b);
                path.emplace_back(p0.x + (p1.x - p0.x) * (2 * k + 1) / (2 * kStepsPerSegment), 0,
                                  p0.z + (p1.z - p0.z) * (2 * k + 1) / (2 * kStepsPerSegment));
            }
        }
    }
};

// Pairs of boxes 120 x 50 around a ring: the second turned, at a distance that
// runs from touching deep to well apart; every third pair with both moving.
struct BoxPairs {
    struct Pair {
        CollisionBox a, b;
        Vec3 motionA, motionB;
    };
    std::vector<Pair> pairs;

    BoxPairs() {
        for (int i = 0; i < 64; ++i) {
            Pair p;
            const int32_t h = i * 67;
            Vec3 fa(fixSin(h) / 4, 0, fixCos(h) / 4), sa(fixCos(h) / 4, 0, -fixSin(h) / 4);
            const int32_t g = h + 300 + i * 11;
            Vec3 fb(fixSin(g) / 4, 0, fixCos(g) / 4), sb(fixCos(g) / 4, 0, -fixSin(g) / 4);
            const Vec3 c(1000 + i * 13, 0, -500 + i * 7);
            p.a.set(c, fa, sa, 128, 58);
            const int32_t d = 60 + (i % 16) * 18;  // 60..330
            const int32_t dir = i * 151;
            p.b.set(Vec3(c.x + d * fixSin(dir) / kUnit, 0, c.z + d * fixCos(dir) / kUnit), fb, sb,
                    128, 58);
            p.motionA = Vec3(fa.x / 256, 0, fa.z / 256);
            p.motionB = i % 3 == 0 ? Vec3(-fb.x / 200, 1, -fb.z / 200) : Vec3();
            pairs.push_back(p);
        }
    }
};

}  // namespace

extern "C" __attribute__((noinline)) int32_t korvaneMeasuredBorderPass(TestWorldObject& o,
                                                                       const Track& t) {
    return o.collideWithTrackBorders(t);
}

extern "C" __attribute__((noinline)) int32_t korvaneMeasuredBoxTest(const BoxPairs::Pair& p,
                                                                    Vec3* out, int32_t* sides) {
    return CollisionBox::intersect(p.a, p.motionA, 2048, p.b, p.motionB, 2048, out[0], out[1],
                                   out[2], sides[0], sides[1], out[3]);
}

static void borderPass(benchmark::State& state, int reach) {
    Circuit c(reach);
    if (!c.track->loaded()) {
        state.SkipWithError("fixture circuit did not load");
        return;
    }
    TestWorldObject o;
    o.model.reset(new Mesh);
    o.model->bounds[2] = 40;
    o.velocity.set(20, 0, -60);
    size_t i = 0;
    int zones[4] = {};
    for (auto _ : state) {
        o.position = c.path[i];
        o.contactWord = 0;
        benchmark::DoNotOptimize(korvaneMeasuredBorderPass(o, *c.track));
        zones[(o.contactWord & 0x200)   ? 0
              : (o.contactWord & 0x400) ? 1
              : (o.contactWord & 0x800) ? 2
                                        : 3]++;
        o.pushA = Vec3();
        i = (i + 1) % c.path.size();
    }
    state.SetItemsProcessed(state.iterations());
    const double n = static_cast<double>(state.iterations());
    state.counters["road"] = zones[0] / n;
    state.counters["edge"] = zones[1] / n;
    state.counters["band"] = zones[2] / n;
    state.counters["wall"] = zones[3] / n;
}

// Within 3/8 of the way to the walls: on the road, the box edge now and then over
// the road edge.
static void BorderPassRoad(benchmark::State& state) {
    borderPass(state, 3);
}
BENCHMARK(BorderPassRoad)->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

static void BorderPassWeave(benchmark::State& state) {
    borderPass(state, 9);
}
BENCHMARK(BorderPassWeave)->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });

static void BoxTest(benchmark::State& state) {
    BoxPairs boxes;
    Vec3 out[4];
    int32_t sides[2];
    size_t i = 0;
    int touching = 0;
    for (auto _ : state) {
        touching += korvaneMeasuredBoxTest(boxes.pairs[i], out, sides);
        i = (i + 1) % boxes.pairs.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["touching"] = touching / static_cast<double>(state.iterations());
}
BENCHMARK(BoxTest)->Apply([](benchmark::internal::Benchmark* b) { iterations(b); });
