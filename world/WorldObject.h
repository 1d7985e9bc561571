#pragma once
// The common base of everything that moves on the track and collides: cars,
// motorbikes and traffic cars. It holds the position history and kinematics, the
// segment bookkeeping of the border pass, the collision box, the contact state,
// two push vectors, the model and the state of a running crash tumble.
#include <cstdint>
#include <memory>

#include "gfx/Mesh.h"
#include "gfx/Vec3.h"
#include "world/CollisionBox.h"
#include "world/CrashAnimation.h"

class Car;
class Game;
class Texture;
class Track;
class TrafficCar;
struct SegmentLines;
struct TrackSegment;

class WorldObject {
  public:
    static constexpr int kModelExtraCount = obj::kExtraCount;
    // The answer of the crash thresholds for "never".
    static constexpr int32_t kNever = 0x7fffffff;
    // Zone bits of contactWord written by the border pass; the box contacts put the
    // own side code in bits 0..3 and the partner's in bits 4..7.
    static constexpr int32_t kOnRoad = 0x200;
    static constexpr int32_t kPastRoadEdge = 0x400;
    static constexpr int32_t kPastBandEdge = 0x800;
    static constexpr int32_t kAtWall = 0x1000;
    static constexpr int32_t kObstacleContact = 0x2000;
    // resolveContact flags.
    static constexpr int32_t kContactAStill = 1;
    static constexpr int32_t kContactBStill = 2;
    static constexpr int32_t kContactTurnA = 4;
    static constexpr int32_t kContactTurnB = 8;
    // The race event a car's crash posts.
    static constexpr int32_t kCrashEvent = 31;
    static constexpr int32_t kNormalTimeScale = 256;

    // Stores the Game and its screen size (all null without a Game).
    WorldObject();
    virtual ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // --- the virtual operations, in slot order (slot 0 is the destructor)
    virtual int32_t mass() const = 0;          // shares contact pushes
    virtual int32_t bounceFactor() const = 0;  // elasticity of contacts, 4096 = 1.0
    virtual void angles(Vec3& out) const = 0;  // pitch, heading, roll in 1/2048 turn
    virtual int32_t heading() const = 0;
    virtual void forwardVector(Vec3& out) const = 0;  // unit, 4096 = 1.0
    virtual void sideVector(Vec3& out) const = 0;
    virtual void axes(Vec3& forward, Vec3& side) const = 0;
    virtual bool canBeHit() const = 0;  // whether contacts may touch it now
    // Impact speed above which other crashes into this object; kNever = never.
    virtual int32_t crashThreshold(WorldObject& other, int32_t flags) const = 0;
    virtual void rotate(const Vec3& deltaAngles, int32_t flag) = 0;
    // Impact speed above which a single-body hit crashes this object.
    virtual int32_t impactThreshold(bool againstCar) const;
    virtual Car* getCar();
    virtual Car* asCar();
    virtual TrafficCar* asTrafficCar();
    virtual TrafficCar* getTrafficCar();

    // --- facts of the car and the race that the crash steps read. The answers
    // here are those of an object in no race: not the player's car, no off-road
    // tumble, no motorbike, normal time scale, race running, nothing posted.
    virtual bool isPlayerCar() const { return false; }
    virtual bool inOffRoadTumble() const { return false; }
    virtual bool isMotorbike() const { return false; }
    virtual int32_t raceTimeScale() const { return kNormalTimeScale; }
    virtual bool raceIsOver() const { return false; }
    virtual void postRaceEvent(int32_t event) { (void)event; }

    // --- model
    // Reads the ".obj" at path as this object's model (replacing the old one). With
    // mirror the file holds one half: every vertex off x = 0 gets a twin at -x, every
    // face a twin of reverse winding. A file that cannot be read gives an empty model.
    void loadModel(const char* path, Texture* const* list, int n, bool mirror);
    // Reads the file's two extra blocks into modelExtras (zeros for an absent block or
    // file). With mirror each odd value becomes the twin of the vertex named by the
    // value before it. A value that names no vertex of the file becomes 0.
    void loadModelExtras(const char* path, bool mirror);
    // How far the model reaches ahead of its origin (models face -z), behind it, and
    // to either side; 0 without a model.
    int32_t frontExtent() const { return model ? model->bounds[0] : 0; }
    int32_t rearExtent() const { return model ? model->bounds[1] : 0; }
    int32_t halfWidth() const { return model ? model->bounds[2] : 0; }

    // --- motion and contacts
    // After the object moved in a step: velocity, speed and accelerations from the
    // position change; the position becomes the previous one.
    void updateKinematics();
    // v becomes the velocity unless its squared length reaches 250000; either way
    // the next kinematics update sees the velocity kept.
    void setVelocity(const Vec3& v);
    // The start of a step's contacts: no contact yet, the partner of the last step
    // becomes the last partner (else one more step since it), no pushes.
    void beginContactStep();
    // Rebuilds collisionBox around the model unless it is still valid.
    void refreshCollisionBox();
    // Adds the part of vector along the unit axis to pushA (pushB), until a
    // component of the push reaches 1000.
    void addImpulseA(const Vec3& vector, const Vec3& axis);
    void addImpulseB(const Vec3& vector, const Vec3& axis);
    // Separates this object (A) and other (B) when their boxes touched in this
    // step and exchanges momentum; flags as kContact*. 1 when they touched.
    int32_t resolveContact(WorldObject& other, int32_t flags);

    // --- the border pass
    // Per step: finds the segment, pushes the object off the walls, sets the zone
    // bits, sides and fractions and the road height, which it returns.
    int32_t collideWithTrackBorders(const Track& track);
    // The zone test and the wall pushes between sections previous and current;
    // lines: what the track keeps of the lines between them (Track::segmentLines).
    void pushOffBorder(const TrackSegment& current, const TrackSegment& previous,
                       const SegmentLines& lines);

    // --- crash tumbles
    // Picks and starts a tumble (partner null for a crash into no one) unless one runs.
    void startCrashAnimation(WorldObject* partner);
    // One simulation step along the tumble.
    void stepCrashAnimation();
    // One idle step: the frame moves on, the object does not.
    void advanceCrashFrame();
    bool isCrashing() const { return crashFrame != -1; }
    // The frame to draw: crashFrame within 0..frame count - 1.
    int32_t clampedCrashFrame() const;
    // The frame to draw (frame 0 when no tumble runs; upright for an id outside the table).
    const CrashFrame& crashFrameMatrix() const;
    // Whether a running tumble leans the object more than 60 degrees.
    bool isCrashFrameTilted() const;

    // --- fields, in the order of the record
    int32_t borderSide = 0;  // 0 on the road, +1 past a low-side line, -1 past a high-side one
    int32_t borderDepth = 0;
    int32_t acrossFraction = 0;
    int32_t nearSide = 0;  // -1 nearer the point 7 wall, +1 nearer the point 1 wall
    int32_t segment = 0;
    int32_t alongFraction = 0;
    int32_t crashFrame = -1;
    uint8_t crashSide = 0;  // 1: the tumble plays mirrored
    int32_t crashAnimation = 0;
    int32_t crashSegment = 0;
    int32_t crashSpeed = 0;
    int32_t crashCounter = 0;
    CollisionBox collisionBox;
    uint8_t boxValid = 0;
    // Vertex indices of model: 0, 1 headlights; 2, 3 tail lights; 4 siren mount and 5
    // its twin; 6..9 wheel contacts.
    int32_t modelExtras[kModelExtraCount] = {};
    Vec3 prevPosition;
    Vec3 position;
    Vec3 velocity;
    int32_t speed = 0;
    Vec3 acceleration;
    Vec3 smoothedAcceleration;
    int32_t roadHeight = 0;
    int32_t contactWord = 0;
    WorldObject* contactPartner = nullptr;
    WorldObject* lastPartner = nullptr;
    int32_t stepsSinceContact = 0;
    int32_t headOnCounter = 0;
    Vec3 contactDirection;  // x and z of the last wall or box contact
    Vec3 pushA;
    Vec3 pushB;
    std::unique_ptr<Mesh> model;
    Game* game = nullptr;
    const int32_t* screenWidth = nullptr;
    const int32_t* screenHeight = nullptr;
    // The generator of the crash picks when there is no Game.
    uint32_t ownSeed = 0x5EED;

  private:
    const CrashAnimation* runningAnimation() const;
};
