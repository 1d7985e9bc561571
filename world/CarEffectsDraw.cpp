// The per-frame feeding and drawing of a car's effect objects: skid marks,
// sparks, nitro trails and streaks.
#include "gfx/Mesh.h"
#include "gfx/Scene.h"
#include "world/Car.h"
#include "world/LightTrails.h"
#include "world/SkidMarks.h"
#include "world/SparkPool.h"
#include "world/SpeedTrail.h"

namespace {

// Up to this height above the road a car still counts as touching it.
constexpr int32_t kAirborneHeight = 9;

Vec3 plus(const Vec3& a, const Vec3& b) {
    return Vec3(saturate32(int64_t{a.x} + b.x), saturate32(int64_t{a.y} + b.y),
                saturate32(int64_t{a.z} + b.z));
}

Vec3 minus(const Vec3& a, const Vec3& b) {
    return Vec3(saturate32(int64_t{a.x} - b.x), saturate32(int64_t{a.y} - b.y),
                saturate32(int64_t{a.z} - b.z));
}

}  // namespace

// Adds one segment for each wheel of a skidding pair, at the wheel's model vertex turned and moved
// into the world. Bit 1 of skidBits is wheels 0 and 1, bit 2 is wheels 2 and 3.
void Car::addSkidMarks(const Matrix34& m, int32_t pitchAngle, int32_t headingArg,
                       int32_t rollAngle) {
    if (!skidMarks) return;
    SkidMarks& marks = *skidMarks;
    // A pair of wheels that stops skidding ends its traces, so the next mark does
    // not join up with an old one.
    if (!(skidBits & 1)) {
        marks.endTrace(0);
        marks.endTrace(1);
        skidTrace[0] = 0;
    }
    if (!(skidBits & 2)) {
        marks.endTrace(2);
        marks.endTrace(3);
        skidTrace[1] = 0;
    }
    if (!(skidBits & 3) || !model) return;
    Matrix34 M = m;
    M.rotateY(headingArg);
    M.rotateX(pitchAngle);
    M.rotateZ(rollAngle);
    Matrix34 across = M;
    // Turns from the drawn heading to headingAngle, so the width of the mark lies across
    // headingAngle even when the two differ.
    across.rotateY(wrapSub(headingAngle, headingArg));
    Vec3 w;
    for (int j = 0; j < 3; ++j) {
        // A row entry of 16384 becomes 4096 and then 4096 * 5 / 4096 = 5, so a mark reaches 5
        // units to either side of the wheel.
        const int32_t r = static_cast<int32_t>(floorShift(int64_t{across.r[0][j]} * 4096, 14));
        (j == 0 ? w.x : j == 1 ? w.y : w.z) = static_cast<int32_t>(floorShift(int64_t{r} * 5, 12));
    }
    for (int pair = 0; pair < 2; ++pair) {
        if (!(skidBits & (1 << pair))) continue;
        for (int k = 0; k < 2; ++k) {
            const int wheel = 2 * pair + k;
            // The last four extras hold the wheels' vertex indices; one outside the model leaves
            // that wheel without a mark.
            const int32_t vi = modelExtras[kModelExtraCount - 4 + wheel];
            if (vi < 0 || vi >= model->vertexCount) continue;
            const Vertex& v = model->vertices[vi];
            const Vec3 point = plus(position, M.rotate(Vec3(v.objectX, v.objectY, v.objectZ)));
            marks.addSegment(wheel, minus(point, w), plus(point, w));
        }
        skidTrace[pair] += 1;
    }
}

// Call it once per animated step: it counts scrapeTimer down and compares with wasAirborne from
// the call before. The result is a bit mask, with 1 and 2 for a tilted crash and 4 and 8 for the
// sides.
uint32_t Car::chooseSparkEmitters() {
    const int32_t h = saturate32(int64_t{position.y} - roadHeight);
    uint32_t emitters = 0;
    if (isCrashFrameTilted()) {
        if (h > kAirborneHeight) {
            scrapeTimer = 0;
        } else {
            if (wasAirborne) flags |= kCarLanded;
            if (speed >= 11) emitters = 1 | 2;
        }
    } else if (h > kAirborneHeight) {
        scrapeTimer = 0;
    } else {
        if (wasAirborne) {
            // The landing step itself adds no scrape sparks; the next two grounded calls do.
            scrapeTimer = 2;
            flags |= kCarLanded;
        } else if (scrapeTimer > 0) {
            --scrapeTimer;
            emitters = 12;
        }
        if (flags & kCarWallLeft) emitters |= 4;
        if (flags & kCarWallRight) emitters |= 8;
    }
    wasAirborne = h > kAirborneHeight;
    return emitters;
}

// More emitters widen the spacing and speed narrows it: two at speed 100 give 2 * 6400 / 100 =
// 128, or 32 when scraping. 0 means no sparks, so a real spacing is kept at 1 or more.
int32_t Car::sparkSpacing(uint32_t emitters, int32_t speed, bool scraping) {
    const int32_t n = static_cast<int32_t>(((emitters >> 0) & 1) + ((emitters >> 1) & 1) +
                                           ((emitters >> 2) & 1) + ((emitters >> 3) & 1));
    if (n == 0 || speed == 0) return 0;
    int32_t spacing = n * 6400 / speed;
    if (scraping) spacing /= 4;
    return spacing < 1 ? 1 : spacing;
}

void Car::updateSparks(Scene& scene, bool draw, bool animate, uint32_t& seed) {
    if (!sparks) return;
    SparkPool& pool = *sparks;
    if (animate) {
        const uint32_t emitters = chooseSparkEmitters();
        // scrapeTimer has already been counted down here, so of the two scrape steps after a
        // landing just the first gets the dense spacing.
        const int32_t spacing = sparkSpacing(emitters, speed, scrapeTimer > 0);
        if (spacing > 0) {
            struct Emitter {
                uint32_t bit;
                int hull;
                int32_t dx;
                bool mirror;
            };
            static const Emitter kList[4] = {
                {1, 3, 1, false}, {2, 3, -1, true}, {4, 2, 1, false}, {8, 2, -1, true}};
            for (const Emitter& e : kList)
                if (emitters & e.bit)
                    pool.emit(*this, Vec3(e.dx, 0, -1), seed, outlines[e.hull].get(), spacing,
                              e.mirror);
        }
        pool.update(*this);
        // The wall flags are cleared once used, so a contact sparks again only if it is set anew.
        flags &= ~(kCarWallLeft | kCarWallRight);
    }
    if (draw) pool.draw(scene);
}

// c runs down from 65: brightness rises until 51, holds from 50 to 16 and fades from 15 to 1. At
// 58 light is 7 * 65 / 15 = 30 and streak is 60. level goes from 1 to 3 during the fade.
bool Car::trailSchedule(int32_t c, int32_t& light, int32_t& streak, int32_t& level) {
    level = 0;
    if (c <= 0) return false;
    if (c > 50) {
        light = (65 - c) * 65 / 15;
        streak = (65 - c) * 130 / 15;
    } else if (c >= 16) {
        light = 65;
        streak = 130;
    } else {
        light = c * 65 / 15;
        streak = c * 130 / 15;
        level = c > 10 ? 1 : c >= 6 ? 2 : 3;
    }
    return true;
}

void Car::drawNitroTrails(Scene& scene, bool animate) {
    if (boostTimer <= 0 || nitroLevel == -1) {
        // Forgetting the level lets the next boost start a new trail even at the same nitroLevel.
        trailLevel = -1;
        trailCountdown = 0;
        return;
    }
    if (nitroLevel != trailLevel) {
        trailLevel = nitroLevel;
        trailCountdown = 65;
    }
    // Reset once for both outlines, as they draw from the same trail object.
    if (speedTrail) speedTrail->usedQuads = 0;
    int32_t light = 0, streak = 0, level = 0;
    if (trailLevel > 0 && trailSchedule(trailCountdown, light, streak, level)) {
        if (lightTrails) lightTrails->draw(scene, *this, light);
        if (speedTrail && outlines[0] && outlines[1] && model) {
            for (int k = 0; k < 2; ++k)
                speedTrail->draw(scene, streak, level, *outlines[k], model->vertices.get(),
                                 model->vertexCount);
        }
    }
    // The count may run below 0, where trailSchedule refuses it, so a trail plays once per boost
    // level.
    if (animate) --trailCountdown;
}
