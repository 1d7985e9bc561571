// The car's virtual operations (mass, bounce, angles, hit rules, crash thresholds),
// its orientation and the model-name tables.
#include "world/Car.h"

#include <cstring>

#include "world/RaceView.h"
#include "world/TrafficCar.h"

namespace {

// Police units that take part in contacts.
bool groundPoliceUnit(int32_t unit) {
    // Relies on the order of the enum: units 1 to 3 pass, no unit (0) and the helicopter (4) do
    // not.
    return unit >= kPolicePatrolCar && unit <= kPoliceCopCar;
}

// The traffic model's kind (1 heavy vehicles never crash a car).
int32_t trafficKind(WorldObject& other) {
    const TrafficCar* t = other.asTrafficCar();
    return t ? t->kind() : 0;
}

bool boostingAtLevel2(const Car& c) {
    return c.boostTimer > 0 && c.nitroLevel == 2;
}

}  // namespace

// Without the resets the members would go in reverse order of declaration, the siren mesh first
// and the neon last.
Car::~Car() {
    // In the order the car was designed to free them; the WorldObject part last.
    for (auto& o : outlines) o.reset();
    neon.reset();
    skidMarks.reset();
    lightTrails.reset();
    speedTrail.reset();
    sparks.reset();
    for (auto& t : bodyTextures) t.reset();
    for (auto& t : wheelTextures) t.reset();
    properties.reset();
    riderTexture.reset();
    riderMesh.reset();
    sirenMesh.reset();
    envSource.reset();
    envTable.reset();
}

int32_t Car::mass() const {
    return massOf(0);
}

// Computer-driven ground pursuers get a fixed mass capped through their target's; other cars get
// one from weight, crash and nitro. depth is 1 when a pursuer asks its target, which ends the
// recursion if two pursuers chase each other.
int32_t Car::massOf(int depth) const {
    const bool bike = isMotorbike();
    const int32_t base = bike ? 750 : 1500;
    if (isAiPolice() && groundPoliceUnit(policeUnit)) {
        // Behind a player's car of 1500 + 1500 = 3000, a patrol car that is not heavy gets
        // min(2000, 3000 - 1500) = 1500.
        int32_t m = heavy ? 3000 : 2000;
        // A pursuer never outweighs its target; a target that is itself a pursuer
        // (never so in a race) is not asked again.
        if (chaseTarget && depth == 0) m = std::min(m, chaseTarget->massOf(1) - base);
        return m;
    }
    int32_t e = bike ? 500 : heavy ? 2500 : 1500;
    const int32_t weight = properties ? properties->getInt("weight") : 0;
    if (weight > 0) e = weight;
    // A crashing car counts half its own weight, without the player's base or the nitro gain.
    if (isCrashing()) return e / 2;
    const int32_t b = boostTimer > 0 ? nitroLevel : -1;
    // In 256ths: 256 without a boost, 384 at level 2, where a player's car of weight 1500 comes to
    // 1500 + 2250 = 3750.
    const int32_t d = isPlayerCar() ? 256 + ((b + 1) * 128) / 3 : 256;
    return saturate32((isPlayerCar() ? base : 0) + int64_t{e} * d / 256);
}

int32_t Car::bounceFactor() const {
    return isMotorbike() ? 1024 : 2048;
}

void Car::angles(Vec3& out) const {
    out.set(pitch, headingAngle, roll);
}

bool Car::canBeHit() const {
    if (flags & kCarInactive) return false;
    if (hangSteps > 0 || respawnHold > 0) return false;
    // Widened to 64 bits so the difference cannot overflow; a car 69 above the road can be hit,
    // one at 70 cannot.
    if (int64_t{position.y} - roadHeight >= 70) return false;
    return policeUnit != kPoliceHelicopter;
}

int32_t Car::impactThreshold(bool againstCar) const {
    if (!isAiPolice()) {
        if (isPlayerCar()) return againstCar ? 40 : 80;
        return againstCar ? 20 : 100;
    }
    // A computer police car has a threshold against cars only.
    if (!againstCar) return kNever;
    switch (policeUnit) {
        case kPoliceMotorbike:
            return 20;
        case kPoliceCopCar:
            return 40;
        default:
            return 30;
    }
}

// The result is the relative speed past which other crashes, not this car, so an advantage of this
// car lowers it and kNever rules the crash out.
int32_t Car::crashThreshold(WorldObject& other, int32_t f) const {
    // This car B is hit by other, A.
    if ((f & 0x2) || isCrashing()) return kNever;
    if (other.asTrafficCar()) {
        if (trafficKind(other) == 1) return kNever;
        // Against traffic, level 2 nitro helps any car; between cars it counts for the player's
        // alone.
        const bool m = boostingAtLevel2(*this) || heavy;
        if (f & 0x100) return m ? 0 : 60;
        return m ? 120 : 160;
    }
    Car* a = other.asCar();
    if (!a) return kNever;
    if (isAiPolice()) return kNever;
    if (a->isAiPolice() && a->chaseTarget != this) return kNever;
    // Weight is an advantage only over a car that is not heavy itself.
    const bool h = heavy && !a->heavy;
    const bool bPlayerBoost = isPlayerCar() && boostingAtLevel2(*this);
    const bool aPlayerBoost = a->isPlayerCar() && boostingAtLevel2(*a);
    const bool wB = bPlayerBoost && !aPlayerBoost;
    const bool wA = aPlayerBoost && !bPlayerBoost;
    // A boosting player's car is not crashed by this one, unless this one has the weight
    // advantage.
    if (wA && !h) return kNever;
    if (f & 0x1) return kNever;
    if ((f & 0x200) && !wB) return kNever;
    if (f & 0x100) return (wB || h) ? 0 : 60;
    // Nitro outranks weight: 30 with it, 40 with weight alone, 70 with neither.
    return wB ? 30 : h ? 40 : 70;
}

void Car::rotate(const Vec3& delta, int32_t flag) {
    (void)flag;
    pitch = wrapAdd(pitch, delta.x);
    headingAngle = wrapAdd(headingAngle, delta.y);
    roll = wrapAdd(roll, delta.z);
    // orientation, forward and side are derived from the angles and would be stale without this.
    rebuildOrientation();
}

bool Car::raceIsOver() const {
    const RaceView* race = RaceView::active();
    return race && race->raceIsOver();
}

void Car::rebuildOrientation() {
    Matrix34 r;
    r.setRotationY(headingAngle);
    r.rotateX(pitch);
    r.rotateZ(roll);
    if (isCrashing()) {
        // The crash frame is applied after the three angles, so the tumble adds to the car's own
        // attitude; crashSide picks its mirror image.
        const CrashFrame& frame = crashFrameMatrix();
        if (crashSide)
            r.multiplyMirrorX(frame.rotation);
        else
            r.multiply(frame.rotation);
    }
    orientation = r;
    orientation.tx = orientation.ty = orientation.tz = 0;
    const auto unit = [](int32_t v) {
        // The product can exceed 32 bits, so it is widened before floorShift brings it back to
        // kFracOne scale.
        return static_cast<int32_t>(floorShift(int64_t{v} * kFracOne, kUnitShift));
    };
    // The model faces -z, so forward is the negated z row and side the x row; both are taken after
    // the crash frame and tumble with it.
    forward.set(unit(-r.r[2][0]), unit(-r.r[2][1]), unit(-r.r[2][2]));
    side.set(unit(r.r[0][0]), unit(r.r[0][1]), unit(r.r[0][2]));
}

// The pointer is only lent; the car keeps ownership of the texture.
Texture* Car::textureSlot(int i) const {
    switch (i) {
        case 0:
        case 1:
            return bodyTextures[i].get();
        case 2:
        case 3:
        case 4:
            return wheelTextures[i - 2].get();
        case 7:
            return riderTexture.get();
        default:
            return nullptr;
    }
}

bool isPoliceModel(const char* name) {
    for (const char* p : {"Popo", "popohk", "popop", "Pomoto", "Po4x4", "Cop"})
        if (std::strcmp(name, p) == 0) return true;
    return false;
}

// The strncmp names match as prefixes, so "Dukano" with any ending passes; the listed ones must
// match whole, and "Monster2" does not.
bool isMotorbikeModel(const char* name) {
    if (std::strncmp(name, "VORSETTI", 8) == 0 || std::strncmp(name, "YAMIRAR1", 8) == 0)
        return true;
    if (std::strncmp(name, "Dukano", 6) == 0 || std::strncmp(name, "Pomoto", 6) == 0) return true;
    for (const char* p : {"VK2000", "SwiftTriple", "Monster", "ZQ10R", "Z1k", "Hellkat", "SQ610",
                          "Bchopper", "Bracer"})
        if (std::strcmp(name, p) == 0) return true;
    return false;
}

bool isHeavyModel(const char* name) {
    for (const char* p : {"Hu1", "Hu3", "Humvy", "Chirokan", "lm2", "Ram", "Po4x4", "Bdump"})
        if (std::strcmp(name, p) == 0) return true;
    return false;
}

int32_t vinylTintColour(const CarSetup& setup) {
    // By car model, vinyls 1..4.
    static const struct {
        int32_t model;
        int32_t tint[4];
    } kTints[] = {
        {1, {0xFFF, 0xF0F, 0xFFF, 0xFF4}}, {2, {0, 0x00A, 0xFFF, 0}},
        {5, {0, 0x00A, 0xFFF, 0xFF4}},     {7, {0, 0xF0F, 0xFFF, 0xFF4}},
        {8, {0, 0xF5E, 0xFFF, 0xFF4}},
    };
    // Keeps the index within the four tints. Vinyl 2 on model 2 reads tint[1], 0x00A; a 0 in the
    // table looks the same to the caller as no entry.
    if (setup.vinyl < 1 || setup.vinyl > 4) return 0;
    for (const auto& t : kTints)
        if (t.model == setup.model) return t.tint[setup.vinyl - 1];
    return 0;
}
