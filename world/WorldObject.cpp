/*
 * Moves colliding objects through a step: derives motion from position history, resolves box
 * contacts and plays crash tumbles. The parts communicate through position and prevPosition, whose
 * difference is the motion; contacts and tumbles edit these two, and updateKinematics then turns
 * the result into velocity and speed. beginContactStep must clear the contact state before
 * resolveContact gathers side codes and pushes. startCrashAnimation reads those codes and the not
 * yet updated velocity, so it belongs after the contacts and before updateKinematics.
 */
#include "world/WorldObject.h"

#include <algorithm>

#include "app/Game.h"
#include "core/AppContext.h"

namespace {

// Differences and sums of world positions wrap on purpose at the coordinate limits
// (the device's 32-bit registers did); everything derived from them runs in 64 bits.
Vec3 wrapSum(const Vec3& a, const Vec3& b) {
    return Vec3(wrapAdd(a.x, b.x), wrapAdd(a.y, b.y), wrapAdd(a.z, b.z));
}
Vec3 wrapDifference(const Vec3& a, const Vec3& b) {
    return Vec3(wrapSub(a.x, b.x), wrapSub(a.y, b.y), wrapSub(a.z, b.z));
}

// For a unit vector (or one as small) against any vector.
int64_t dot3(const Vec3& a, const Vec3& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}

// Three squares of 32-bit values always fit 64 unsigned bits.
uint64_t squaredLength(const Vec3& v) {
    // Each square can reach 2^62, so a signed sum of three could overflow; the terms are made
    // unsigned before they are added.
    const int64_t x = v.x, y = v.y, z = v.z;
    return static_cast<uint64_t>(x * x) + static_cast<uint64_t>(y * y) +
           static_cast<uint64_t>(z * z);
}

// (v x k) >> shift per component, saturated to 32 bits.
Vec3 scaled(const Vec3& v, int64_t k, int shift) {
    // The shift rounds down, not toward zero: a product of -1 shifted by 12 gives -1.
    return Vec3(saturate32((v.x * k) >> shift), saturate32((v.y * k) >> shift),
                saturate32((v.z * k) >> shift));
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// push += (axis x ((axis . vector) >> 12)) >> 12 while every component of push is
// below 1000 in size.
void addImpulse(Vec3& push, const Vec3& vector, const Vec3& axis) {
    // The limit is tested before adding, so one large impulse can carry a component past 1000;
    // after that further impulses are dropped whole. With axis (4096, 0, 0) and vector (100, 50,
    // 0), h is 100 and push.x grows by 100.
    auto full = [](int32_t c) { return c >= 1000 || c <= -1000; };
    if (full(push.x) || full(push.y) || full(push.z)) return;
    const int64_t h = dot3(axis, vector) >> kFracShift;
    push.set(saturate32(push.x + ((axis.x * h) >> kFracShift)),
             saturate32(push.y + ((axis.y * h) >> kFracShift)),
             saturate32(push.z + ((axis.z * h) >> kFracShift)));
}

// The sideways nudge direction of a side code: +1 for the -axisB side, -1 for the
// +axisB side.
int32_t nudgeSign(int32_t side) {
    // When both side bits are set, bit 4 decides.
    if (side & 4) return 1;
    if (side & 8) return -1;
    return 0;
}

CrashFrame restingFrame() {
    CrashFrame f;
    return f;
}

}  // namespace

WorldObject::WorldObject() {
    game = static_cast<Game*>(AppContext::existingService(kSlotGame));
    if (game) {
        // Pointers into the Game rather than copies, so later changes of its size are seen here;
        // they must not be used after the Game is gone.
        screenWidth = &game->width;
        screenHeight = &game->height;
    }
}

WorldObject::~WorldObject() = default;

int32_t WorldObject::impactThreshold(bool againstCar) const {
    (void)againstCar;
    return kNever;
}
Car* WorldObject::getCar() {
    return nullptr;
}
// The steps below also use a null answer as the test for "not a car".
Car* WorldObject::asCar() {
    return nullptr;
}
TrafficCar* WorldObject::asTrafficCar() {
    return nullptr;
}
TrafficCar* WorldObject::getTrafficCar() {
    return nullptr;
}

void WorldObject::loadModel(const char* path, Texture* const* list, int n, bool mirror) {
    // The old mesh is replaced before the read, so model is non-null afterwards even when reading
    // fails.
    model.reset(new Mesh);
    obj::File f;
    if (readObjFile(path, f, false)) buildModelMesh(*model, f, list, n, mirror);
}

void WorldObject::loadModelExtras(const char* path, bool mirror) {
    for (int32_t& e : modelExtras) e = 0;
    obj::File f;
    if (!readObjFile(path, f, true)) return;
    for (int i = 0; i < obj::kExtraACount; ++i) modelExtras[i] = f.extraA[i];
    for (int i = 0; i < obj::kExtraBCount; ++i) modelExtras[obj::kExtraACount + i] = f.extraB[i];
    const int32_t v = static_cast<int32_t>(f.vertexCount());
    // Checked before the mirroring, so that mirrorTwin is asked about vertices the file has; the
    // twins it returns are not held against this count.
    for (int i = 0; i < kModelExtraCount; ++i) {
        if (modelExtras[i] >= v) modelExtras[i] = 0;
    }
    if (mirror) {
        // Pairs run over both blocks as one array: entry 1 is made from 0, entry 3 from 2, and the
        // file's own odd values are overwritten.
        for (int i = 1; i < kModelExtraCount; i += 2)
            modelExtras[i] = mirrorTwin(f, modelExtras[i - 1]) & 0xffff;
    }
}

void WorldObject::updateKinematics() {
    const Vec3 v = wrapDifference(position, prevPosition);
    // The change is taken against the old velocity, which is why velocity is assigned only further
    // down. If the motion grows from 10 to 12, acceleration is 32 and a smoothed value of 0
    // becomes 4, an eighth of the way.
    const int64_t dx = int64_t{v.x} - velocity.x, dy = int64_t{v.y} - velocity.y,
                  dz = int64_t{v.z} - velocity.z;
    acceleration.set(saturate32(dx * 16), saturate32(dy * 16), saturate32(dz * 16));
    smoothedAcceleration.set(saturate32((dx * 16 + 7 * int64_t{smoothedAcceleration.x}) / 8),
                             saturate32((dy * 16 + 7 * int64_t{smoothedAcceleration.y}) / 8),
                             saturate32((dz * 16 + 7 * int64_t{smoothedAcceleration.z}) / 8));
    velocity = v;
    // The table length rounded up; past 2^32 the last table entry stands.
    const uint64_t n = squaredLength(v);
    // Each range shifts n to fit the table and scales the root back. With entries of 1024 times
    // the root, n = 100 gives 10240, then 2560, then (2560 + 255) >> 8 = 10, while n = 101 gives
    // 11. The last range adds no rounding.
    if (n < 4096) {
        speed = ((sqrtTable[n] >> 2) + 255) >> 8;
    } else if (n < 65536) {
        speed = (sqrtTable[n >> 4] + 255) >> 8;
    } else if (n < (1u << 24)) {
        speed = (sqrtTable[n >> 12] * 16 + 255) >> 8;
    } else {
        speed = sqrtTable[std::min<uint64_t>(n >> 20, kSqrtTableSize - 1)];
    }
    // Closes the step: a second call without a move in between would find zero velocity.
    prevPosition = position;
}

void WorldObject::setVelocity(const Vec3& v) {
    // The limit is a length of 500. A longer v leaves the old velocity, and speed and prevPosition
    // below are computed from whichever was kept.
    if (squaredLength(v) < 250000) velocity = v;
    acceleration.set(0, 0, 0);
    smoothedAcceleration.set(0, 0, 0);
    speed = tableSqrtOfSum(squaredLength(velocity));
    // Placed one step back, so that an update at the same position finds this velocity and no
    // acceleration.
    prevPosition = wrapDifference(position, velocity);
}

void WorldObject::refreshCollisionBox() {
    // The box stays as built until boxValid is set to 0, so code that moves or turns the object
    // must clear it, as resolveContact does.
    if (boxValid == 1) return;
    boxValid = 1;
    Vec3 forward, side;
    axes(forward, side);
    const int64_t reach = int64_t{frontExtent()} - rearExtent();
    // The shift is 12 for the unit axis plus 1 to halve: with 300 ahead and 200 behind, the centre
    // moves 50 forward and the half length is 250.
    const Vec3 centre = wrapSum(position, scaled(forward, reach, 13));
    collisionBox.set(centre, forward, side,
                     static_cast<int32_t>((int64_t{frontExtent()} + rearExtent()) >> 1),
                     halfWidth());
}

void WorldObject::addImpulseA(const Vec3& vector, const Vec3& axis) {
    addImpulse(pushA, vector, axis);
}

void WorldObject::addImpulseB(const Vec3& vector, const Vec3& axis) {
    addImpulse(pushB, vector, axis);
}

// Rejects distant pairs by bounding sphere, splits the reaction by mass, lets the box test find
// the separations, then corrects positions and, for a real impact, motion through prevPosition.
// Both objects are modified.
int32_t WorldObject::resolveContact(WorldObject& b, int32_t flags) {
    WorldObject& a = *this;
    if ((flags & kContactAStill) && (flags & kContactBStill)) return 0;
    a.refreshCollisionBox();
    b.refreshCollisionBox();
    {
        const int64_t r = int64_t{a.collisionBox.radius} + b.collisionBox.radius;
        const int64_t dx = int64_t{b.collisionBox.centre.x} - a.collisionBox.centre.x;
        const int64_t dy = int64_t{b.collisionBox.centre.y} - a.collisionBox.centre.y;
        const int64_t dz = int64_t{b.collisionBox.centre.z} - a.collisionBox.centre.z;
        // Single axes are compared before squaring, which bounds each square by r * r.
        if (dx > r || -dx > r || dz > r || -dz > r) return 0;
        const int64_t ground = dx * dx + dz * dz;
        if (ground > r * r || dy > r || -dy > r || ground + dy * dy > r * r) return 0;
    }
    int32_t shareA;
    if (flags & kContactAStill) {
        shareA = 0;
    } else if (flags & kContactBStill) {
        shareA = kFracOne;
    } else {
        const int64_t total = int64_t{a.mass()} + b.mass();
        // Equal shares when the masses give no ratio.
        shareA =
            total <= 0
                ? kFracOne / 2
                : static_cast<int32_t>(clamp64(int64_t{b.mass()} * kFracOne / total, 0, kFracOne));
    }
    const int32_t shareB = kFracOne - shareA;

    auto motionOf = [](WorldObject& o) {
        Vec3 m = wrapDifference(o.position, o.prevPosition);
        // A car moving less than 15 gets 15 added along its forward vector, so a standing car does
        // not enter the box test with zero motion. The changed value also feeds the relative
        // motion and prevPosition below.
        if (o.asCar() && length3DSafe(m) < 15) {
            Vec3 f;
            o.forwardVector(f);
            m = wrapSum(m, scaled(f, 15, kFracShift));
        }
        return m;
    };
    const Vec3 mA = motionOf(a), mB = motionOf(b);

    Vec3 sepA, sepB, point, normal;
    int32_t sideA = 0, sideB = 0;
    if (!CollisionBox::intersect(a.collisionBox, mA, shareA, b.collisionBox, mB, shareB, sepA, sepB,
                                 point, sideA, sideB, normal))
        return 0;
    // Codes are ORed, so several contacts in one step accumulate. With sideA 4 and sideB 8, A
    // gains 0x84 and B 0x48.
    a.contactWord |= (sideB << 4) | sideA;
    b.contactWord |= (sideA << 4) | sideB;

    auto turn = [&point](WorldObject& o, const Vec3& sep) {
        // The turning moment about the vertical axis of the separation acting at the contact
        // point. A separation of 10 along z with the object 40 off in x gives 400 >> 4 = 25. It
        // uses the positions before they are separated.
        const int64_t g = int64_t{sep.z} * (int64_t{o.position.x} - point.x) -
                          (int64_t{o.position.z} - point.z) * sep.x;
        o.rotate(Vec3(0, static_cast<int32_t>(clamp64(g >> 4, -128, 128)), 0), 0);
    };
    if (flags & kContactTurnA) turn(a, sepA);
    if (flags & kContactTurnB) turn(b, sepB);

    const Vec3 rel = wrapDifference(mB, mA);
    a.addImpulseB(rel, normal);
    // Negated by wrapping subtraction, because plain negation of the smallest 32-bit value would
    // overflow.
    b.addImpulseB(Vec3(wrapSub(0, rel.x), wrapSub(0, rel.y), wrapSub(0, rel.z)), normal);

    if (squaredLength(rel) < 170) {
        // Barely moving against each other: only separated, and the lighter one
        // (the larger share) is nudged away from its contact side.
        auto nudge = [](WorldObject& o, int32_t side) {
            Vec3 s;
            o.sideVector(s);
            return scaled(s, 2 * nudgeSign(side), kFracShift);
        };
        // With equal shares the other branch runs and A is nudged. The nudge is 2 units along the
        // side axis, or none without a side bit.
        if (shareA < shareB) {
            a.position = wrapSum(a.position, sepA);
            b.position = wrapSum(wrapSum(b.position, sepB), nudge(b, sideB));
        } else {
            b.position = wrapSum(b.position, sepB);
            a.position = wrapSum(wrapSum(a.position, sepA), nudge(a, sideA));
        }
    } else {
        // Half the relative motion along the normal, capped at 69, is raised by the smaller
        // bounce. For a closing motion of 40 and a bounce of 1024: 20 * 5120 >> 12 = 25, and with
        // equal shares A loses 12 and B gains 12.
        const int64_t e = int64_t{std::min(a.bounceFactor(), b.bounceFactor())} + kFracOne;
        const int64_t hx = (int64_t{mA.x} - mB.x) >> 1, hy = (int64_t{mA.y} - mB.y) >> 1,
                      hz = (int64_t{mA.z} - mB.z) >> 1;
        const int64_t along =
            clamp64((normal.x * hx + normal.y * hy + normal.z * hz) >> kFracShift, -69, 69);
        const int64_t s = (e * along) >> kFracShift;
        const Vec3 impulse = scaled(normal, s, kFracShift);
        // Motion is changed by moving prevPosition, computed from the position before separation.
        // The next update therefore sees the old motion, the impulse and the separation together.
        a.prevPosition =
            wrapDifference(wrapSum(a.position, scaled(impulse, shareA, kFracShift)), mA);
        b.prevPosition =
            wrapDifference(wrapDifference(b.position, mB), scaled(impulse, shareB, kFracShift));
        a.position = wrapSum(a.position, sepA);
        b.position = wrapSum(b.position, sepB);
    }
    a.boxValid = 0;
    b.boxValid = 0;
    return 1;
}

// --- crash tumbles

const CrashAnimation* WorldObject::runningAnimation() const {
    // Looks only at the id, not at crashFrame, so it can return an animation while no tumble runs.
    if (crashAnimation < 0 || crashAnimation >= kCrashAnimationCount) return nullptr;
    return &crashAnimationTable()[crashAnimation];
}

void WorldObject::startCrashAnimation(WorldObject* partner) {
    if (crashFrame != -1) return;
    crashSegment = segment;
    crashSpeed = speed;
    crashCounter = 0;
    if (asCar() && !raceIsOver()) postRaceEvent(kCrashEvent);
    const int32_t speedClass = crashSpeedClass(saturate32(int64_t{speed} * 144 / 100));
    Vec3 forward, side;
    forwardVector(forward);
    sideVector(side);
    // Toward which side the contacts of this step pushed the object.
    const Vec3 pushed = wrapDifference(wrapDifference(position, prevPosition), velocity);
    const uint8_t pushedSide = dot3(pushed, side) > 0 ? 1 : 0;
    crashFrame = 0;
    int32_t kind = kCrashNoPartner, contact = 0;
    if (!partner) {
        crashSide = pushedSide;
    } else {
        Vec3 partnerForward;
        partner->forwardVector(partnerForward);
        const int64_t c = dot3(forward, partnerForward);
        // The product of two 4096-unit vectors is 16777216 at full alignment, so this bound is
        // -cos 30 degrees.
        if (c < -14529495) {  // facing each other within 30 degrees
            kind = kCrashHeadOn;
            crashSide = pushedSide;
            contact = (contactWord & 0xC) == 0 ? 1 : 0;
        } else {
            // Half of full scale is cos 60 degrees: angles between 60 and 120 count as crossing,
            // and the rest, including 120 to 150, as parallel.
            kind = (c < 8388608 && c > -8388608) ? kCrashCrossing : kCrashParallel;
            crashSide = (contactWord & 8) ? 1 : 0;
            // Both side bits together do not tell the side, so the push decides instead.
            if ((contactWord & 0xC) == 0xC) crashSide = pushedSide;
        }
    }
    // A reference, so that writing the seed back below advances the shared generator, or the
    // object's own without a Game.
    uint32_t& seed = game ? game->rngSeed : ownSeed;
    Lcg rng(seed);
    crashAnimation = pickCrashAnimation(kind, speedClass, contact, rng);
    seed = rng.seed;
    // An id outside the table cancels the start, so isCrashing does not report a tumble that has
    // no frames.
    if (!runningAnimation()) crashFrame = -1;
}

void WorldObject::stepCrashAnimation() {
    const CrashAnimation* anim = runningAnimation();
    if (crashFrame < 0) return;
    if (!anim) {
        crashFrame = -1;
        return;
    }
    const int32_t n = anim->frameCount;
    const int32_t f = crashFrame;
    const bool car = asCar() != nullptr;
    if (f < n) {
        if (car && inOffRoadTumble()) {
            position = wrapSum(position, velocity);
            position.y = wrapSub(position.y, 2);
        } else {
            int64_t v[3] = {velocity.x, velocity.y, velocity.z};
            if (f >= 2) {
                const Vec3& o0 = anim->frames[f - 2].offset;
                const Vec3& o1 = anim->frames[f - 1].offset;
                const Vec3& o2 = anim->frames[f].offset;
                // The second difference of the offsets is the path's change of velocity: 0, 10, 25
                // gives 5. Added to the current velocity, it makes the object follow the animated
                // path on top of its own motion, provided updateKinematics runs between steps.
                int64_t ex = int64_t{o0.x} + o2.x - 2 * int64_t{o1.x};
                int64_t ez = int64_t{o0.z} + o2.z - 2 * int64_t{o1.z};
                if (car && !isPlayerCar()) {
                    ex /= 2;
                    ez /= 2;
                }
                Vec3 forward, side;
                forwardVector(forward);
                sideVector(side);
                // The sideways part flips for a mirrored tumble; the forward part is subtracted
                // because models face -z.
                const int64_t sign = crashSide == 1 ? -1 : 1;
                const int64_t s[3] = {side.x, side.y, side.z},
                              fw[3] = {forward.x, forward.y, forward.z};
                for (int i = 0; i < 3; ++i)
                    v[i] += sign * ((s[i] * ex) >> kFracShift) - ((fw[i] * ez) >> kFracShift);
            }
            if (int64_t{position.y} - roadHeight < 30 && f > 2) {
                // f < n keeps h at 1 or more, so the division is defined. With two frames left the
                // motion is halved, and on the last it becomes zero.
                const int64_t h = n - f;  // slows to a stop over the last frames
                for (int64_t& c : v) c = c * (h - 1) / h;
            }
            // Built from prevPosition, so a move made to position alone since then is replaced.
            position =
                wrapSum(prevPosition, Vec3(saturate32(v[0]), saturate32(v[1]), saturate32(v[2])));
            // The height comes from the road and the frame, overriding the vertical motion just
            // applied.
            int64_t y = int64_t{roadHeight} + anim->frames[f].offset.y;
            // A motorbike sinks gradually: 12 units at frame 4, and the full 25 from frame 8 on.
            if (car && isMotorbike()) y -= (std::min<int64_t>(int64_t{f} * 512, 4096) * 25) >> 12;
            position.y = saturate32(y);
        }
    }
    const bool fast = crashAnimationFast[crashAnimation] != 0;
    crashCounter += 1;
    crashFrame += 1;
    // At normal time scale a fast tumble counts two per step, so its limit of 96 below equals the
    // 48 steps of a slow one.
    if (fast && raceTimeScale() == kNormalTimeScale) {
        crashCounter += 1;
        crashFrame += 1;
    }
    // The player's car never tumbles longer than 48 steps.
    if (crashFrame >= n || (isPlayerCar() && crashCounter >= (fast ? 96 : 48))) crashFrame = -1;
}

void WorldObject::advanceCrashFrame() {
    const CrashAnimation* anim = runningAnimation();
    if (crashFrame < 0) return;
    crashCounter += 1;
    crashFrame += 1;
    // Moves one frame per call even for fast tumbles; the player's limit here is 96 counts.
    if (!anim || crashFrame >= anim->frameCount || (isPlayerCar() && crashCounter / 2 >= 48))
        crashFrame = -1;
}

int32_t WorldObject::clampedCrashFrame() const {
    const CrashAnimation* anim = runningAnimation();
    if (!anim) return 0;
    // A crashFrame of -1 becomes frame 0, and one past the end becomes the last frame.
    return std::max(0, std::min(crashFrame, anim->frameCount - 1));
}

const CrashFrame& WorldObject::crashFrameMatrix() const {
    const CrashAnimation* anim = runningAnimation();
    if (!anim) {
        // Static because a reference is returned; one upright frame serves all objects.
        static const CrashFrame upright = restingFrame();
        return upright;
    }
    return anim->frames[clampedCrashFrame()];
}

bool WorldObject::isCrashFrameTilted() const {
    // Tested first because the matrix lookup would otherwise answer with frame 0 of the last
    // animation.
    if (!isCrashing() || !runningAnimation()) return false;
    const auto& r = crashFrameMatrix().rotation.r;
    // The middle row is the up direction. Normalizing removes its scale, so y alone measures the
    // lean; an overturned object has a negative y and counts as tilted.
    Vec3 up(r[1][0], r[1][1], r[1][2]);
    normalize3D(up);
    return up.y < 8192;
}

void WorldObject::beginContactStep() {
    // This drops the zone bits as well as the side codes, so the border pass has to set them again
    // afterwards.
    contactWord = 0;
    if (contactPartner) {
        lastPartner = contactPartner;
        stepsSinceContact = 0;
    } else if (stepsSinceContact < INT32_MAX) {
        stepsSinceContact += 1;
    }
    contactPartner = nullptr;
    // Zeroed pushes also reopen addImpulse, which refuses once a component has reached 1000.
    pushA = Vec3();
    pushB = Vec3();
}
