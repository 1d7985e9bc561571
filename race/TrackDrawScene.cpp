// The 3D part of a race frame: pose, sky, objects, road, traffic, the cars with
// their bodies, riders and lights, the player's tyre smoke, then the sun flare.
#include <algorithm>
#include <cstdlib>

#include "app/Game.h"
#include "gfx/Billboard.h"
#include "gfx/Mesh.h"
#include "gfx/PoliceHelicopter.h"
#include "gfx/Random.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SunFlare.h"
#include "gfx/Texture.h"
#include "race/Camera.h"
#include "race/FramePose.h"
#include "race/RaceFrame.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/CarBodyAttitude.h"
#include "world/NeonGlow.h"
#include "world/NitroFlames.h"
#include "world/RaceCarList.h"
#include "world/SkidMarks.h"
#include "world/SpriteTransforms.h"
#include "world/Track.h"
#include "world/TrackVisuals.h"

namespace {

// Indices into Track::namedTextures, passed to addGlow or used directly for the search light's
// beam.
constexpr int kLight = 1, kStop = 2, kGyro = 3, kSpotlight = 8;
// A car flag bit that keeps drawLights from showing the headlights.
constexpr uint32_t kNoHeadlights = 0x4000000;
constexpr uint32_t kSmokeFlags = 0x9000;
constexpr uint32_t kBeamFlags = 0x8000 | BillboardFlag::kAdditive | BillboardFlag::kStretched;
// Camera depths of the search light's ends: nearer than the limit is moved to the
// nearest, farther than the farthest is not drawn.
constexpr int32_t kBeamNearLimit = -65, kBeamNearest = -65, kBeamFarthest = -32767;

bool cockpitMode(int32_t mode) {
    return mode == kCameraCockpit || mode == kCameraCockpitBack;
}

// Slot k of modelExtras holds a vertex index: drawLights takes 0 and 1 for headlights, 2 and 3 for
// brake lights and nitro flames, and 4 for the player's siren. A missing model or an index out of
// range gives the zero vector, so the effect sits at the car's origin instead of reading past the
// vertices.
Vec3 modelVertex(const Car& car, int k) {
    if (!car.model || k < 0 || k >= WorldObject::kModelExtraCount) return Vec3();
    const int32_t i = car.modelExtras[k];
    if (i < 0 || i >= car.model->vertexCount) return Vec3();
    const Vertex& v = car.model->vertices[i];
    return Vec3(v.objectX, v.objectY, v.objectZ);
}

// Turns to the heading, pitches, then turns back, so the result leans along the heading without
// itself turning the car. The car's own yaw is applied separately in drawCar.
Matrix34 tilt(int32_t heading, int32_t pitch) {
    Matrix34 m;
    m.setRotationY(heading);
    m.rotateX(-pitch);
    m.rotateY(-heading);
    return m;
}

// Weights use 4096 as one. The 64-bit parameter lets callers pass a product that would overflow 32
// bits before it is clamped.
int32_t clamp4096(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 4096));
}

}  // namespace

namespace raceframe {

// Besides returning the ground's tilt, this counts down respawnHold, so it must run once per drawn
// car and frame. A second call in the same frame would shorten the levelling out after a hang.
Matrix34 groundMatrix(const Track& track, Car& car) {
    const int32_t n = track.segmentCount;
    if (car.flags & kCarAirborne) {
        const TrackSegment& g = track.segments[track.wrapSegment(car.groundSegment)];
        // The hang holds an extra pitch term of -64 and rearms the countdown. Once it ends, the
        // term runs -4 * 16 = -64, then -60, down to -4 over sixteen calls, so there is no jump
        // when the hang stops.
        if (car.hangSteps > 0) {
            car.respawnHold = 16;
            return tilt(g.heading, -64 - g.pitch);
        }
        if (car.respawnHold > 0) {
            const int32_t h = car.respawnHold--;
            return tilt(g.heading, -4 * h - g.pitch);
        }
        return g.slope;
    }
    const int32_t s = track.wrapSegment(car.segment);
    const TrackSegment& cur = track.segments[s];
    if (car.alongFraction >= 2048 || n <= 0) return cur.slope;
    // Adding n before the modulo keeps the index from going negative at segment 0, whose
    // predecessor is the last segment.
    const TrackSegment& prev = track.segments[(s + n - 1) % n];
    // Blend the previous segment's heading and pitch into this one's over the first half.
    auto blend = [&](int32_t a, int32_t b) {
        // A full turn is 2048, so a gap over 1024 is the long way round and one end is shifted by
        // a turn. From 2040 to 8, b becomes 2056, and at alongFraction 1024 the result is 2040 +
        // 16 * 1024 / 2048 = 2048, which is heading 0.
        if (b - a > 1024) a += 2048;
        if (a - b > 1024) b += 2048;
        return static_cast<int32_t>(a + (int64_t{b - a} * car.alongFraction) / 2048);
    };
    return tilt(blend(prev.heading, cur.heading), blend(prev.pitch, cur.pitch));
}

// Full size below 480, then a linear fade to nothing at 544, a little past a quarter turn. A size
// of 64 at a difference of 512 gives 64 * 32 / 64 = 32.
int32_t brakeLightSize(int32_t size, int32_t angleDifference) {
    const int32_t d = angleDifference;
    if (d >= 544) return 0;
    if (d >= 480) return size * (544 - d) / 64;
    return size;
}

// The sphere test uses the matrix on top of the queue, so the view matrix must be there when this
// is called. The helicopter is accepted before the model check because its drawing does not depend
// on car.model. In the cockpit views the player's car is left out, but a motorbike still shows.
bool carVisible(const RaceFrameContext& f, Car& car) {
    if (car.flags & (kCarInactive | kCarParkRequest)) return false;
    if (!segmentInWindow(car.segment, f.window.trafficFrom, f.window.trafficTo)) return false;
    const bool bike = (car.flags & kCarMotorbike) != 0;
    if ((car.flags & kCarPlayer) && cockpitMode(f.cameraMode) && !bike) return false;
    if (car.policeUnit == kPoliceHelicopter) return true;
    if (!car.model) return false;
    const Vec3 c = f.scene->queue->top().transform(car.position);
    return f.scene->queue->sphereVisible(c, car.model->bounds[0]);
}

}  // namespace raceframe

using raceframe::RaceFrameContext;

namespace {

// Callers have the body matrix on top and pass p in the car's own space. Sizes of zero or less are
// dropped, which is how a fully faded brake light disappears.
void addGlow(RaceFrameContext& f, int32_t size, int texture, const Vec3& p) {
    if (size <= 0) return;
    f.track->addBillboard(*f.scene, size, f.track->namedTextures[texture].get(), p);
}

// A seated rider is drawn with the finished body matrix. In a crash he leaves the body and follows
// his own path from loopBase, the plain view matrix, so the tumbling of the bike does not carry
// him along.
void drawRider(RaceFrameContext& f, Car& car, const Matrix34& loopBase, const Matrix34& body) {
    Mesh& rider = *car.riderMesh;
    RenderQueue& q = *f.scene->queue;
    if (!car.isCrashing()) {
        // f1 grows from standstill to slowSpeed, f2 from there to half the top speed, and f3 with
        // the steering. With slowSpeed 40 and speed 10, f1 is 1024 and the two-frame blend is
        // used. Once f1 is full, f2 = 2048 and f3 = 1024 give the weights 2048, 1536 and 512,
        // which add up to 4096.
        const int32_t s = car.slowSpeed;
        const int32_t span = car.topSpeed / 2 - s;
        // A zero divisor gives the full weight.
        const int32_t f1 = s == 0 ? 4096 : clamp4096(int64_t{car.speed} * 4096 / s);
        const int32_t f2 = span == 0 ? 4096 : clamp4096((int64_t{car.speed} - s) * 4096 / span);
        const int32_t f3 = clamp4096(std::abs(int64_t{car.steerSmooth}));
        const int32_t k = car.steerSmooth <= 0 ? 2 : 1;
        if (f1 >= 4096)
            rider.blendThreeFrames(k, 4096 - f2, f2 * (4096 - f3) / 4096, f3 * f2 / 4096);
        else
            rider.setKeyframes(3, 0, f1);
        q.pushMatrix();
        q.top() = body;
        drawMeshInstance(*f.scene, rider, 1);
        q.popMatrix();
        return;
    }
    // Thrown clear of the bike.
    const int64_t n = car.crashCounter;
    const int64_t v = std::clamp(car.crashSpeed, 25, 75);
    // t is the progress of the throw, with 4096 as complete. A eases out as a square and drives
    // the rotations, while B eases out faster, as a fourth power, and drives the distance. With n
    // = 4 and v = 50, t is 2000, A is 3024, B is 3816 and d is 46.
    const int64_t t = std::min<int64_t>(10 * n * v, 4096);
    const int64_t u = 4096 - t;
    const int64_t qq = (u * u) >> 12;
    const int64_t A = 4096 - qq;
    const int64_t B = 4096 - ((qq * qq) >> 12);
    const int64_t sign = (car.flags & kCarReversing) ? -1 : 1;
    const int64_t d = sign * ((((n * v) / 4) * B) >> 12);
    Vec3 fwd;
    car.forwardVector(fwd);
    // The height climbs by v / 4 per count and falls with the square of n, so on level ground v =
    // 50 peaks midway and lands at n = 10, where both terms are 125. The forward vector's y
    // follows the slope, and the maximum keeps the rider from sinking below the car's position.
    const int64_t h =
        std::max<int64_t>(0, (n * v) / 4 - (5 * n * n) / 4 + floorShift(d * fwd.y, 12));
    Vec3 point(saturate32(car.position.x + floorShift(d * fwd.x, 12)),
               saturate32(car.position.y + h),
               saturate32(car.position.z + floorShift(d * fwd.z, 12)));
    // Four counts make one keyframe step, with w moving in quarters between two frames. Step 0
    // goes from frame 4 to 5, steps 1 to 7 cycle through frames 5 to 8, and from step 8 the frames
    // run on from 8 and hold at 15. Step 7 ends on frame 8, where step 8 starts.
    const int32_t k = static_cast<int32_t>(n / 4);
    const int32_t w = static_cast<int32_t>((n % 4) * 1024);
    if (k <= 0)
        rider.setKeyframes(4, 5, w);
    else if (k <= 7)
        rider.setKeyframes(((k - 1) % 4) + 5, (k % 4) + 5, w);
    else
        rider.setKeyframes(std::min(k, 15), std::min(k + 1, 15), w);
    // The rider does not fly through the walls: slide along the one that stopped him.
    const Vec3 before = point;
    Vec3 normal;
    const int32_t seg = f.track->wrapSegment(car.segment);
    if (f.track->keepInsideBorders(point, 100, seg, f.track->wrapSegment(int64_t{seg} - 1),
                                   normal)) {
        const int64_t dx = int64_t{point.x} - car.position.x;
        const int64_t dz = int64_t{point.z} - car.position.z;
        // p is the part of the flight along the wall's normal, and tx, tz the part along the wall.
        // The latter is cut to at most the length of p. With a normal along x and a flight of 30
        // across and 100 along, the slide is 100 * 30 / 100 = 30.
        const int64_t p = (dx * normal.x + dz * normal.z) >> 12;
        const int64_t tx = dx - ((normal.x * p) >> 12), tz = dz - ((normal.z * p) >> 12);
        const int32_t len = length2DSafe(Vec3(saturate32(tx), saturate32(tz), 0));
        const int64_t ap = p < 0 ? -p : p;
        int64_t sx = tx, sz = tz;
        if (len > ap && len > 0) {
            sx = tx * ap / len;
            sz = tz * ap / len;
        }
        point.x = saturate32(car.position.x + dx - tx + sx);
        point.z = saturate32(car.position.z + dz - tz + sz);
        // The border test is only meant to decide the ground position here, so the arc's height is
        // put back.
        point.y = before.y;
    }
    q.pushMatrix();
    q.top() = loopBase;
    q.top().translateLocalVec(point);
    // This and the closing -20 make the rotations turn about a point 20 units along the rider's
    // own z instead of his origin. As A reaches 4096 he has pitched a quarter turn and spun half a
    // turn, to the side given by crashSide.
    q.top().translateLocal(0, 0, 20);
    q.top().rotateY(car.heading());
    q.top().rotateX(static_cast<int32_t>(((car.flags & kCarReversing) ? 512 * A : -512 * A) >> 12));
    q.top().rotateY(static_cast<int32_t>((car.crashSide ? 1024 * A : -1024 * A) >> 12));
    q.top().translateLocal(0, 0, -20);
    drawMeshInstance(*f.scene, rider, 1);
    q.popMatrix();
}

// Moves end a of the camera-space beam a-b along it to the nearest sprite depth.
void clipBeamEnd(Vec3& a, const Vec3& b) {
    const int64_t dz = int64_t{a.z} - b.z;  // > 0: a lies nearer than b
    // Points ahead have negative z. With a at 35 and b at -165, dz is 200 and t is 100, so a moves
    // halfway to b. The caller clips only when b is at or beyond the limit, which keeps dz above
    // zero.
    const int64_t t = int64_t{a.z} - kBeamNearest;
    a.x = saturate32(a.x - (int64_t{a.x} - b.x) * t / dz);
    a.y = saturate32(a.y - (int64_t{a.y} - b.y) * t / dz);
    a.z = kBeamNearest;
}

// The helicopter's search light while it films: one stretched additive sprite
// spanning the projected ends of the beam from the helicopter to its aim point.
void drawSearchLight(RaceFrameContext& f, const Car& car, const Matrix34& view) {
    Track& track = *f.track;
    if (track.lightingMode != 0 && track.lightingMode != 3) return;
    const Texture* beam = track.namedTextures[kSpotlight].get();
    // The sprite comes from the pool that the track's objects also use, and drawScene empties it
    // once per frame. The room must be checked before the count is raised below.
    if (!beam || !track.objectBillboards ||
        track.objectBillboardCount >= Track::kObjectBillboardCount)
        return;
    Vec3 top = view.transform(car.position);
    Vec3 bottom = view.transform(car.hoverOffset);
    if (top.z > kBeamNearLimit && bottom.z > kBeamNearLimit) return;  // behind the eye
    if (top.z > kBeamNearLimit) clipBeamEnd(top, bottom);
    if (bottom.z > kBeamNearLimit) clipBeamEnd(bottom, top);
    if (top.z < kBeamFarthest || bottom.z < kBeamFarthest) return;
    Vertex a, b;
    f.scene->project(top, a);
    f.scene->project(bottom, b);
    const int32_t focal = f.scene->queue->focal;
    const int64_t depth = (int64_t{a.depth} + b.depth) / 2;
    const int64_t dx = int64_t{a.screenX} - b.screenX;
    const int64_t dy = int64_t{a.screenY} - b.screenY;
    const int64_t pixels = tableSqrtOfSum(dx * dx + dy * dy);
    // focal is a divisor below, and a length of zero pixels means the beam is seen end on, with
    // nothing to stretch.
    if (focal <= 0 || pixels <= 0) return;
    // The beam's world height at its middle depth, flickering with the step.
    const int64_t flicker = (f.race->stepCount % 10 + 10) % 10 + 250;
    Billboard& s = track.objectBillboards[track.objectBillboardCount++];
    s.flags = kBeamFlags;
    s.texture = beam;
    // Undoes the projection: 200 pixels at depth 1280 with a focal length of 320 make 800 units,
    // and a flicker of 256 leaves that unchanged.
    s.size = saturate32(pixels * depth / focal * flicker / 256);
    s.u0 = 0;
    s.u1 = beam->width;
    s.screenX = static_cast<int32_t>((int64_t{a.screenX} + b.screenX) / 2);
    s.screenY = static_cast<int32_t>((int64_t{a.screenY} + b.screenY) / 2);
    s.depth = saturate32(depth);
    f.scene->queue->enqueue(&s);
}

// Expects the body matrix on top of the queue, as the lamp positions are in model space. The view
// matrix comes in separately because the search light's two ends are world positions. Pitch, yaw
// and roll are the body's attitude, compared with the camera pose to judge from where the lamps
// are seen.
void drawLights(RaceFrameContext& f, Car& car, int32_t pitch, int32_t yaw, int32_t roll,
                const Matrix34& view) {
    const Track& track = *f.track;
    const bool player = (car.flags & kCarPlayer) != 0;
    const bool bike = (car.flags & kCarMotorbike) != 0;
    if (car.policeUnit == kPoliceHelicopter) {
        if (car.chaseState != 0)
            addGlow(f, 64, kStop, Vec3());
        else
            drawSearchLight(f, car, view);
        return;
    }
    // Headlights.
    const bool hasHeadlights = car.modelExtras[0] != 0 || car.modelExtras[1] != 0;
    bool headlights = track.lightingMode != 1 && hasHeadlights && !(car.flags & kNoHeadlights);
    if (player && (!f.race->playerLightsOn || (f.cameraMode >= 0 && f.cameraMode <= 4)))
        headlights = false;
    if (headlights) {
        if (bike) {
            // The single headlamp stays hidden while the camera looks nearly the same way as the
            // bike, within 128 of the 2048 units in a turn, because the bike is then seen from
            // behind.
            if (std::abs(signedAngle(int64_t{f.pose.yaw} - yaw)) >= 129)
                addGlow(f, 64, kLight, modelVertex(car, 0));
        } else {
            addGlow(f, 64, kLight, modelVertex(car, 0));
            addGlow(f, 64, kLight, modelVertex(car, 1));
        }
    }
    // Brake lights, fading as the car turns away.
    if (car.flags & kCarBrakeLights) {
        // The largest of the three differences decides, so turning away about one axis is enough
        // to fade the lamps.
        const int32_t d = std::max({std::abs(signedAngle(int64_t{f.pose.pitch} - pitch)),
                                    std::abs(signedAngle(int64_t{f.pose.yaw} - yaw)),
                                    std::abs(signedAngle(int64_t{f.pose.roll} - roll))});
        const int32_t size = raceframe::brakeLightSize(player ? 32 : 64, d);
        addGlow(f, size, kStop, modelVertex(car, 2));
        if (!bike) addGlow(f, size, kStop, modelVertex(car, 3));
    }
    // A computer driver's nitro.
    if ((car.flags & kCarNitro) && !player) {
        // The level is clamped only to pick the texture. The size uses the level itself, so level
        // 3 gives 16 * 3 + 32 = 80. The player's flames are drawn by drawPlayerEffects instead.
        const int32_t level = std::clamp(car.nitroLevel, 0, Track::kNitroLevels - 1);
        const Texture* flame = track.boostTextures[level].get();
        for (int k : {2, 3}) {
            Vec3 p = modelVertex(car, k);
            p.y -= 17;
            f.track->addBillboard(*f.scene, 16 * car.nitroLevel + 32, flame, p);
        }
    }
    // Sirens.
    if (car.police && car.policeUnit != 5) {
        // Only the player's siren follows a model vertex. The other vehicles use fixed offsets in
        // model space, chosen by kind, and their second lamp mirrors the first across x.
        Vec3 at;
        if (player) {
            at = modelVertex(car, 4);
            at.y += 5;
        } else if (car.heavy) {
            at = Vec3(-27, 103, 22);
        } else if (car.policeUnit == kPoliceMotorbike) {
            at = Vec3(0, 84, 60);
        } else if (car.policeUnit == kPoliceCopCar) {
            at = Vec3(-14, 63, 9);
        } else {
            at = Vec3(-25, 77, 22);
        }
        auto pulse = [&](int i) {
            // A step advances the phase by 128, so a pulse repeats after 16 steps. The second lamp
            // is half a turn behind, so one swells while the other fades.
            const int64_t a = 128 * int64_t{f.race->stepCount} + 512 + 1024 * i;
            return (fixSin(static_cast<int32_t>(a & kAngleMask)) / 256) + 64;
        };
        const int32_t halve = bike ? 2 : 1;
        if (player) {
            addGlow(f, pulse(0) / halve, kStop, at);
        } else {
            addGlow(f, pulse(0) / halve, kStop, at);
            addGlow(f, pulse(1) / halve, kGyro, Vec3(-at.x, at.y, at.z));
        }
    }
}

// The road strip under the car: the shadow and the neon lie on it.
bool roadUnder(const Track& t, const Car& car) {
    if (t.segmentCount <= 0 || !t.segmentTypes) return false;
    const int32_t type = t.segments[t.wrapSegment(car.segment)].type;
    // The type is checked against the table before it is used as an index, and a strip without
    // this texture counts as having no road to lie on.
    return type >= 0 && type < t.segmentTypeCount && t.segmentTypes[type].stripTextures[4];
}

// The player's car's shadow and neon, sparks, nitro trails and flames, then its
// skid marks (world space: the view matrix on top).
void drawPlayerEffects(RaceFrameContext& f, Car& car, const Matrix34& g, int32_t a, int32_t b,
                       int32_t c, const Vec3& o) {
    Scene& scene = *f.scene;
    Track& track = *f.track;
    RenderQueue& q = *scene.queue;
    const bool outside = !cockpitMode(f.cameraMode);
    uint32_t& seed = track.effectSeed;
    if (roadUnder(track, car)) {
        car.pushShadowMatrix(scene, g, b);
        if (car.neon && car.neon->colour && !car.isCrashing()) car.neon->submit(scene);
        q.popMatrix();
    }
    car.pushPartMatrix(scene, g, a, b, c, o);
    car.updateSparks(scene, outside, f.animate, seed);
    if (track.flameCounter) car.drawNitroTrails(scene, f.animate);
    if (outside) drawNitroFlames(track, scene, car, f.game->raceCar, true, f.animate, seed);
    q.popMatrix();
    // New marks are laid only in an animated frame, but the existing ones are submitted in any
    // case, so a still picture keeps them.
    if (f.animate) car.addSkidMarks(g, a, b, c);
    if (car.skidMarks) car.skidMarks->submit(scene);
}

// The order matters: the ground tilt and attitude come first, the player's effects use them while
// the view is still on top, and only then is the body matrix built in place. The pushes and pops
// must balance, because the next car's visibility test and matrix start from the same top.
void drawCar(RaceFrameContext& f, Car& car, const Matrix34& loopBase) {
    RenderQueue& q = *f.scene->queue;
    const Matrix34 g = raceframe::groundMatrix(*f.track, car);
    q.pushMatrix();
    int32_t a = 0, b = 0, c = 0;
    Vec3 o;
    computeCarBodyAttitude(car, a, b, c, o);
    if (car.flags & kCarPlayer) drawPlayerEffects(f, car, g, a, b, c, o);
    if (f.animate) car.animateBody();

    // The body matrix.
    Matrix34& m = q.top();
    m.translateLocal(saturate32(int64_t{car.position.x} + o.x),
                     saturate32(int64_t{car.position.y} + o.y),
                     saturate32(int64_t{car.position.z} + o.z));
    const bool crashing = car.isCrashing();
    const bool bike = (car.flags & kCarMotorbike) != 0;
    // A crash that began in the air, and not off the road, skips the ground tilt, pitch and roll
    // and keeps only the yaw.
    const bool airborneStart = crashing && car.wasAirborne && !(car.flags & kCarOffRoadCrash);
    if (airborneStart) {
        m.rotateY(b);  // the tumble's frame stands for the tilts
    } else {
        m.multiply(g);
        m.rotateY(b);
        m.rotateX(a);
        m.rotateZ(c);
    }
    if (crashing) {
        // Lifts the pivot of the crash rotations 35 units above the car's origin. The matching -35
        // afterwards must stay, or the body would be drawn that much too high.
        m.translateLocal(0, 35, 0);
        const int32_t frame = car.clampedCrashFrame();
        if (car.flags & kCarOffRoadCrash) {
            // A quarter turn is 512, so the car stands on end after 16 frames, tipping the other
            // way when reversing.
            const int32_t r = 32 * frame;
            m.rotateX((car.flags & kCarReversing) ? r : -r);
        } else {
            const CrashFrame& cf = car.crashFrameMatrix();
            if (car.crashSide)
                m.multiplyMirrorX(cf.rotation);
            else
                m.multiply(cf.rotation);
        }
        if (bike) {
            // The bike falls onto its side at 64 per frame and stops at a quarter turn, reached at
            // frame 8.
            const int32_t rollBy = std::min(64 * frame, 512);
            m.rotateZ(airborneStart ? -rollBy : rollBy);
        }
        m.translateLocal(0, -35, 0);
    }
    // Copied here, after the tumble is complete, so that the seated rider gets exactly the body's
    // placement.
    const Matrix34 body = m;

    // The body.
    const bool player = (car.flags & kCarPlayer) != 0;
    if (car.policeUnit == kPoliceHelicopter) {
        if (car.chaseState != 0 && f.track->policeHelicopter)
            f.track->policeHelicopter->draw(*f.scene);
    } else if (car.model) {
        drawMeshInstance(*f.scene, *car.model, player ? 2 : car.policeUnit == 5 ? 4 : 1);
    }
    if (car.riderMesh) drawRider(f, car, loopBase, body);
    if (player && car.police && car.sirenMesh) {
        q.pushMatrix();
        q.top().translateLocalVec(modelVertex(car, 4));
        drawMeshInstance(*f.scene, *car.sirenMesh, 1);
        q.popMatrix();
    }
    drawLights(f, car, a, b, c, loopBase);
    q.popMatrix();
}

// A crash or reversing rules smoke out. Otherwise sliding or drifting counts only above slowSpeed,
// while a start penalty counts at any speed, as does throttle below six tenths of gears[1]'s top
// speed. With a top speed of 50 there, that limit is 30.
bool smokeWanted(const Car& p) {
    if (p.flags & (kCarCrashed | kCarReversing)) return false;
    const bool fast = p.speed > p.slowSpeed;
    const int64_t launch = int64_t{p.gears[1].topSpeed} * 6 / 10;
    return (p.sliding && fast) || (p.driveSpeed < launch && (p.flags & kCarThrottle)) ||
           p.startPenalty != 0 || (p.drifting && fast);
}

void drawTyreSmoke(RaceFrameContext& f, Car& p) {
    Track& t = *f.track;
    if (smokeWanted(p)) {
        // The smoke builds up by one puff per call and dies away by three. When the last is gone,
        // the ages are spread out again, so that the next smoke starts with puffs of mixed sizes.
        t.smokeCount = std::min(t.smokeCount + 1, Track::kSmokePuffCount);
    } else if (t.smokeCount > 0) {
        t.smokeCount = std::max(t.smokeCount - 3, 0);
        if (t.smokeCount == 0)
            for (int i = 0; i < Track::kSmokePuffCount; ++i) t.smokePuffs[i].age = i;
    }
    const int32_t count = t.smokeCount;
    if (count <= 0) return;
    if (f.animate)
        for (SmokePuff& puff : t.smokePuffs) puff.age = puff.age >= 19 ? 0 : puff.age + 1;
    // Leaves only after the count and ages have moved on, so the smoke has the right state when
    // the view changes back to an outside one.
    if (cockpitMode(f.cameraMode) || !t.smokeBillboards) return;

    int32_t pitch = 0, yaw = 0, roll = 0;
    Vec3 o;
    computeCarBodyAttitude(p, pitch, yaw, roll, o);
    Matrix34 m;
    m.setRotationY(yaw);
    m.rotateX(pitch);
    m.rotateZ(roll);
    // Takes the car's long axis from the matrix and reduces it from 14 to 12 fraction bits, so
    // 4096 is one in the offsets below.
    const int64_t sx = floorShift(int64_t{-m.r[2][0]} * 4096, 14);
    const int64_t sz = floorShift(int64_t{-m.r[2][2]} * 4096, 14);
    const Vec3 base(p.prevPosition.x, saturate32(int64_t{p.prevPosition.y} + o.y),
                    p.prevPosition.z);
    const int64_t w = p.halfWidth();
    const bool bike = (p.flags & kCarMotorbike) != 0;
    // A local copy of the game's shared generator. Its seed is written back after the loop so the
    // sequence continues, and it is drawn from only in animated frames.
    Lcg rng(f.game->rngSeed);
    // The live puffs are the last ones in the array, so a growing count adds puffs at the front
    // and leaves the others in their slots.
    for (int k = Track::kSmokePuffCount - count; k < Track::kSmokePuffCount; ++k) {
        SmokePuff& puff = t.smokePuffs[k];
        const int32_t age = puff.age;
        const int64_t e = int64_t{p.rearExtent()} + 8 * age;
        // The offset along the car grows with age: with sx = 4096, e = 80 gives 80 * 4096 * 80 /
        // 524288 = 50 units. The sideways offset below is half of w, so 40 gives 20 to either
        // side.
        const int64_t bx = -(e * sx * 80) / (1 << 19), bz = -(e * sz * 80) / (1 << 19);
        Vec3 at[2];
        int n = 0;
        if (bike) {
            at[n++] = Vec3(saturate32(base.x + bx), base.y, saturate32(base.z + bz));
        } else {
            at[n++] = Vec3(saturate32(base.x + (sz * w) / 8192 + bx), base.y,
                           saturate32(base.z + (-sx * w) / 8192 + bz));
            at[n++] = Vec3(saturate32(base.x - (sz * w) / 8192 + bx), base.y,
                           saturate32(base.z + (sx * w) / 8192 + bz));
        }
        for (int j = 0; j < n; ++j) {
            if (f.animate) {
                at[j].x += static_cast<int32_t>(rng.nextBelow(10));
                at[j].y += static_cast<int32_t>(rng.nextBelow(10));
                at[j].z += static_cast<int32_t>(rng.nextBelow(10));
            }
            // Two billboards are reserved per puff, one for each side. A motorbike fills only the
            // even ones.
            Billboard& bb = t.smokeBillboards[2 * k + j];
            bb.flags = kSmokeFlags;
            // Ages cycle from 0 to 19 in the update above, which shrinks a puff from 30 to 11
            // before it starts again.
            bb.size = 30 - age;
            bb.texture = t.smokeTexture.get();
            queueBillboard(*f.scene, bb, at[j]);
        }
        puff.x = at[0].x;
        puff.y = at[0].y;
        puff.z = at[0].z;
    }
    f.game->rngSeed = rng.seed;
}

}  // namespace

// Sets up the pose and view first, since the later stages read them, then gathers the scene in the
// queue and flushes it. With no track segments it stops after the sky. When the title menu covers
// the race, objects and road are still drawn, but traffic, cars and smoke are left out.
void Track::drawScene(Scene& scene, const RaceCarList& cars, const Camera& camera, RaceScene& race,
                      bool animate, Game& game) {
    Rasterizer& r = *scene.rasterizer;
    Car* player = race.playerCar();
    RaceFrameContext f;
    f.scene = &scene;
    f.track = this;
    f.race = &race;
    f.game = &game;
    f.animate = animate;
    f.cameraMode = camera.mode;
    // The computed pose needs both a player and a track. Without either, the camera's own values
    // are used as they are.
    if (player && segmentCount > 0) {
        f.pose = computeFramePose(*this, camera, *player);
    } else {
        f.pose.eye = camera.position;
        f.pose.pitch = camera.pitch;
        f.pose.yaw = camera.yaw;
        f.pose.roll = camera.roll;
    }
    // The picture being drawn is cleared (not the back buffer): the cockpit views
    // have no ground fill. Nothing draws into it before the sky, which clears only
    // the rows it leaves.
    const bool skyClears = sky && sky->texture;
    if (!skyClears) r.clear(0);
    r.clearShadowMarks();
    scene.beginFrame(f.pose.eye, f.pose.pitch, f.pose.yaw, f.pose.roll, camera.orientation);
    ++frameCounter;
    if (animate) animateTextures();
    if (skyClears) scene.drawSky(sky->texture, camera.mode < 0 || camera.mode > 4, true);
    if (segmentCount <= 0) {
        scene.flush();
        return;
    }
    f.window = camera.window(*this);
    // Must come before drawObjects and the search light, which share this pool within a frame.
    objectBillboardCount = 0;
    drawObjects(scene, f.pose.eye, player, f.window.objectFrom, f.window.objectTo);
    scene.queue->submitTrack(stripView(), f.window.stripFrom, f.window.stripTo, f.pose.eye, &r,
                             &scene, f.window.backward);
    const bool covered = game.titleMenuCoversRace();
    if (!covered)
        drawTraffic(scene, f.window.trafficFrom, f.window.trafficTo, player, animate, &game);
    if (!covered && player) {
        if (animate) {
            skyScroll[1] = wrapAdd(
                skyScroll[1],
                static_cast<int32_t>(int64_t{player->steering} * player->turnCapacity / 16384));
            skyScroll[0] = wrapAdd(skyScroll[0], player->speed / 4);
        }
        // Cars reflect through the player's environment table. Without one the size is set to 0,
        // so no stale length from an earlier frame remains beside a null pointer.
        r.reflectionMap = player->envTable.get();
        r.reflectionMapSize = player->envTable ? Car::kEnvTableWords : 0;
        r.reflectionColours = r.colourBuffer;
        r.reflectionColourCount = static_cast<size_t>(r.width()) * r.height();
        if (animate) ++flashCycle;
        flashCycle %= 16;
        r.addColour = 600;
        scene.queue->pushMatrix();
        // A copy of the view matrix, handed to drawCar for thrown riders and the search light,
        // which work from world positions while the top of the stack holds a car's body.
        const Matrix34 loopBase = scene.queue->top();
        for (int32_t i = 0; i < cars.size(); ++i) {
            Car* c = cars.at(i);
            if (c && raceframe::carVisible(f, *c)) drawCar(f, *c, loopBase);
        }
        scene.queue->popMatrix();
        drawTyreSmoke(f, *player);
    }
    for (TrackExtraDrawable* d : extraDrawables)
        if (d) d->draw(scene, f.window);
    scene.flush();
    // Comes after the flush so that the flare lies over the finished picture, and only in lighting
    // modes 1 and 3.
    if ((lightingMode == 1 || lightingMode == 3) && sunFlare && sunFlare->texture)
        sunFlare->draw(scene);
}
