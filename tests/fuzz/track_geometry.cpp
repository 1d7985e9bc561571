// The track geometry queries, the box and sphere tests and the contact between two
// objects under random input: roads the loader accepts (a random walk of sections
// with random widths, heights and disturbed points, through the same geometry
// check), random and nearby points, random boxes and objects. Every query ends,
// keeps its results in range and stays free of undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tests/fuzz/FuzzInput.h"
#include "world/Track.h"
#include "world/WorldObject.h"

namespace {

// A trap, unlike assert, still fires in builds that define NDEBUG.
void require(bool ok) {
    if (!ok) __builtin_trap();
}

// A WorldObject whose mass, bounce and heading are plain fields, so the input can set them to
// values no real object need have. Its direction vectors all come from headingValue: they lie flat
// and stay perpendicular to each other.
struct FuzzObject : WorldObject {
    int32_t massValue = 1000, bounceValue = 2048, headingValue = 0;
    int32_t mass() const override { return massValue; }
    int32_t bounceFactor() const override { return bounceValue; }
    void angles(Vec3& out) const override { out.set(0, headingValue, 0); }
    int32_t heading() const override { return headingValue; }
    void forwardVector(Vec3& out) const override {
        // At heading 0 this points along negative z, and sideVector along positive x.
        out.set(-fixSin(headingValue) / 4, 0, -fixCos(headingValue) / 4);
    }
    void sideVector(Vec3& out) const override {
        out.set(fixCos(headingValue) / 4, 0, -fixSin(headingValue) / 4);
    }
    void axes(Vec3& f, Vec3& s) const override {
        forwardVector(f);
        sideVector(s);
    }
    bool canBeHit() const override { return true; }
    int32_t crashThreshold(WorldObject&, int32_t) const override { return kNever; }
    void rotate(const Vec3& d, int32_t) override {
        // wrapAdd avoids signed overflow for any d.y, and the mask keeps the heading in 0..2047:
        // 2040 + 16 becomes 8.
        headingValue = wrapAdd(headingValue, d.y) & 0x7ff;
    }
};

Vec3 anyPoint(FuzzInput& in) {
    // Named locals fix the order of the reads; as constructor arguments they could be evaluated in
    // any order.
    const int32_t x = in.i32(), y = in.i32(), z = in.i32();
    return Vec3(x, y, z);
}

// A file coordinate: a 16-bit value times 4.
int32_t fileCoordinate(int64_t v) {
    // Division truncates toward zero, then the quotient is held to 16 bits: 10 becomes 8, -10
    // becomes -8, and 200000 becomes 32767 * 4 = 131068.
    const int64_t q = v / 4;
    return static_cast<int32_t>((q > 32767 ? 32767 : (q < -32768 ? -32768 : q)) * 4);
}

// Walks a random road section by section and returns null when the geometry check refuses it, so
// callers must test the result.
std::unique_ptr<Track> road(FuzzInput& in) {
    const int n = Track::kMinSegments + in.u8() % 48;
    int32_t across[9];
    across[4] = 0;
    // Offsets grow outward from the centre point 4 in steps of 16 to 268, so before any
    // disturbance the nine points run in strict order across the road.
    for (int k = 1; k <= 4; ++k) {
        across[4 + k] = across[3 + k] + 16 + 4 * (in.u8() % 64);
        across[4 - k] = across[5 - k] - 16 - 4 * (in.u8() % 64);
    }
    auto t = std::make_unique<Track>();
    t->segmentCount = n;
    t->segments.reset(new TrackSegment[n]);
    int64_t x = 0, z = 0, y = 0;
    int32_t heading = 0;
    for (int s = 0; s < n; ++s) {
        const int32_t turn = static_cast<int8_t>(in.u8());
        const int32_t bank = static_cast<int8_t>(in.u8());
        // The section stands halfway through the turn: with heading 100 and turn 40 it is set at
        // 120, and the stretch to the next section runs at 140.
        const int32_t a = heading + turn / 2;
        for (int p = 0; p < 9; ++p) {
            Vec3& v = t->segments[s].points[p];
            v.x = fileCoordinate(x + (int64_t{across[p]} * fixCos(a)) / kUnit);
            v.z = fileCoordinate(z - (int64_t{across[p]} * fixSin(a)) / kUnit);
            // bank is a slope in 128ths: a point 64 out with bank 32 lies 16 higher, and its
            // mirror point 16 lower.
            v.y = fileCoordinate(y + (int64_t{across[p]} * bank) / 128);
        }
        heading += turn;
        const int32_t stretch = 64 + 8 * in.u8();
        x += (int64_t{stretch} * fixSin(heading)) / kUnit;
        z += (int64_t{stretch} * fixCos(heading)) / kUnit;
        y += static_cast<int8_t>(in.u8());
    }
    // Disturbed points: lines that cross, sections that fold over.
    for (int k = in.u8() % 8; k > 0; --k) {
        // Each move shifts x and z by a multiple of 32, up to 4096, and goes through
        // fileCoordinate again so the point stays one a file can hold. The same point may be
        // picked twice.
        Vec3& v = t->segments[in.u8() % n].points[in.u8() % 9];
        v.x = fileCoordinate(v.x + 4 * static_cast<int8_t>(in.u8()) * 8);
        v.z = fileCoordinate(v.z + 4 * static_cast<int8_t>(in.u8()) * 8);
    }
    if (!t->buildSegmentGeometry()) return nullptr;  // what the loader refuses
    return t;
}

Vec3 nearRoad(FuzzInput& in, const Track& t) {
    const TrackSegment& s = t.segments[in.u8() % t.segmentCount];
    const Vec3& c = s.points[in.u8() % 9];
    // Offsets reach about 2048 in x and z and 128 in height, so points fall on, beside, above and
    // below the road.
    return Vec3(c.x + static_cast<int16_t>(in.u8() << 8 | in.u8()) / 16,
                c.y + static_cast<int8_t>(in.u8()),
                c.z + static_cast<int16_t>(in.u8() << 8 | in.u8()) / 16);
}

void queryTrack(FuzzInput& in) {
    const std::unique_ptr<Track> t = road(in);
    if (!t) return;
    const int32_t n = t->segmentCount;
    // One to sixteen rounds, ending early once the input is used up.
    for (int q = in.u8() % 16 + 1; q > 0 && in.n > 0; --q) {
        const Vec3 p = (in.u8() & 1) ? nearRoad(in, *t) : anyPoint(in);
        // The starting segment may be negative or far past the end; findSegment must still return
        // a real index.
        int32_t s = in.i32();
        t->findSegment(p, s);
        require(s >= 0 && s < n);

        FuzzObject o;
        o.model.reset(new Mesh);
        o.model->bounds[2] = in.u8();
        o.position = p;
        o.velocity = anyPoint(in);
        // Again any value: the border test has to bring it into range itself, along with the
        // fractions and sides checked below.
        o.segment = in.i32();
        o.collideWithTrackBorders(*t);
        require(o.segment >= 0 && o.segment < n);
        require(o.alongFraction >= 0 && o.alongFraction < 4096);
        require(o.acrossFraction >= 0 && o.acrossFraction < 4096);
        require(o.borderDepth >= 0 && o.borderDepth <= 16);
        require(o.borderSide >= -1 && o.borderSide <= 1);
        require(o.nearSide == -1 || o.nearSide == 1);

        int32_t along = 0, across = 0;
        t->roadHeightAt(p, in.i32(), in.i32(), in.i32(), static_cast<int8_t>(in.u8()), anyPoint(in),
                        along, across);
        require(along >= 0 && along < 4096 && across >= 0 && across < 4096);
        // The two point indices can be equal, so a pair with no distance between them must also
        // leave across in 0..4095.
        t->heightBetweenPoints(p, in.u8() % 9, in.u8() % 9, in.i32(), in.i32(), in.i32(), across);
        require(across >= 0 && across < 4096);
        // keepInsideBorders and clampToRoad get copies, so p stays the same for the later queries.
        // Their results are not compared with anything.
        Vec3 k = p, normal;
        t->keepInsideBorders(k, in.i32(), in.i32(), in.i32(), normal);
        Vec3 eye = p;
        t->clampToRoad(eye, in.i32(), in.i32(), in.i32());
        const int32_t lane = t->laneIndex(in.i32(), p);
        require(lane >= 0 && lane <= 9);
    }
}

// A face or a corner: bits 0..3 only, never both of 1/2 or both of 8/4.
bool validSide(int32_t side) {
    // Eight values pass: the faces 1, 2, 4 and 8 and the corners 5, 6, 9 and 10. Zero, which
    // stands for no hit, fails, and so does -1.
    return side != 0 && (side & ~15) == 0 && (side & 3) != 3 && (side & 12) != 12;
}

Vec3 filePoint(FuzzInput& in) {
    return Vec3(fileCoordinate(in.i32()), fileCoordinate(in.i32()), fileCoordinate(in.i32()));
}

void boxes(FuzzInput& in) {
    CollisionBox a, b;
    if (in.u8() & 1) {
        // The loader makes these boxes from object vertices in file coordinates.
        a.fromCorners(filePoint(in), filePoint(in), filePoint(in), filePoint(in));
    } else {
        Vec3 axisA = anyPoint(in), axisB = anyPoint(in);
        // Half of these boxes keep raw axes of any length, which need not be perpendicular.
        if (in.u8() & 1) {
            normalize3DTo4096(axisA);
            normalize3DTo4096(axisB);
        }
        a.set(anyPoint(in), axisA, axisB, in.i32(), in.i32());
    }
    Vec3 axis = anyPoint(in);
    normalize3DTo4096(axis);
    // Perpendicular to axis by construction, since x * z - z * x is 0, but shorter than it when
    // axis has a height part.
    Vec3 side(axis.z, 0, -axis.x);
    b.set(anyPoint(in), axis, side, in.i32(), in.i32());
    // The outputs start at values that fail the checks below, so intersect must write both sides
    // on a hit and clear everything on a miss.
    Vec3 pushA(1, 1, 1), pushB(1, 1, 1), point(1, 1, 1), normal(1, 1, 1);
    int32_t sideA = -1, sideB = -1;
    const int32_t hit =
        CollisionBox::intersect(a, anyPoint(in), in.i32(), b, anyPoint(in), in.i32(), pushA, pushB,
                                point, sideA, sideB, normal);
    if (hit) {
        require(validSide(sideA) && validSide(sideB));
    } else {
        require(sideA == 0 && sideB == 0 && pushA == Vec3() && pushB == Vec3() && point == Vec3() &&
                normal == Vec3());
    }
    int64_t out = 0;
    if (spheresOverlap(anyPoint(in), anyPoint(in), in.i32(), out)) require(out <= 0);
}

void contact(FuzzInput& in) {
    FuzzObject a, b;
    for (FuzzObject* o : {&a, &b}) {
        o->model.reset(new Mesh);
        for (int32_t& e : o->model->bounds) e = in.u8();
        // Multiples of 8 up to 2040, inside the range rotate keeps.
        o->headingValue = in.u8() * 8;
        // Mass and bounce take any 32-bit value, zero and negative included.
        o->massValue = in.i32();
        o->bounceValue = in.i32();
        o->position = anyPoint(in);
        o->prevPosition = anyPoint(in);
    }
    if (in.u8() & 1) {  // near each other, so the boxes meet
        const int32_t dx = static_cast<int8_t>(in.u8()), dz = static_cast<int8_t>(in.u8());
        // Two random 32-bit positions would seldom meet, so b is put within 128 of a in x and z at
        // the same height. wrapAdd covers an a at the edge of the range.
        b.position.set(wrapAdd(a.position.x, dx), a.position.y, wrapAdd(a.position.z, dz));
    }
    a.resolveContact(b, in.u8() & 15);
    // Started directly, whatever the contact did, with and without another object, so the steps
    // after it have an animation to run.
    a.startCrashAnimation(in.u8() & 1 ? &b : nullptr);
    for (int k = 0; k < 4; ++k) a.stepCrashAnimation();
    a.isCrashFrameTilted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the group of tests; an empty input has none, and size - 1 would wrap.
    if (size < 1) return 0;
    FuzzInput in{data + 1, size - 1};
    switch (data[0] % 3) {
        case 0:
            queryTrack(in);
            break;
        case 1:
            boxes(in);
            break;
        default:
            contact(in);
            break;
    }
    return 0;
}
