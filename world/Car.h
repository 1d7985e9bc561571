#pragma once
// One car or motorbike of a race (the player's, an opponent, a police pursuer) or
// the garage's display car: built from its car file "cars\<name>.cfg", the model's
// description, the player's set-up and the fitted tuning parts, with its textures,
// model, reflection table, rider and wheel animation, and the state the driving
// model, the pursuit, the contacts and the race keep in it.
#include <cstdint>
#include <memory>
#include <string>

#include "app/CarSetup.h"
#include "gfx/Matrix34.h"
#include "gfx/MeshOutline.h"
#include "gfx/Texture.h"
#include "gfx/Vec3.h"
#include "gfx/VectorMesh.h"
#include "world/CarEffects.h"
#include "world/CarFileFormat.h"
#include "world/CarProperties.h"
#include "world/RaceEvents.h"
#include "world/WorldObject.h"

class Game;
class Scene;
class Track;
struct RaceCarList;

// One entry of the gear table (internal units).
struct Gear {
    int32_t topSpeed = 0;  // internal speed units; gear g spans entry g - 1's to its own
    int32_t range = 0;     // engine range of the gear
    int32_t rpmLow = 0;    // engine pitch at the bottom and the top of the gear
    int32_t rpmHigh = 0;
    int32_t turnRate = 0;  // heading units per step at full steering
};

enum PoliceUnit : int32_t {
    kPoliceNone = 0,
    kPolicePatrolCar = 1,  // "cars\popo.cfg"
    kPoliceMotorbike = 2,  // "Pomoto"
    kPoliceCopCar = 3,     // "cop"
    kPoliceHelicopter = 4,
};

// Bits of Car::flags.
enum CarFlag : uint32_t {
    kCarBrakeLights = 0x1,
    kCarPitchLimit = 0x2,
    kCarNitro = 0x4,
    kCarAirborne = 0x8,
    kCarReversing = 0x10,
    kCarWrongWay = 0x20,
    kCarCrashed = 0x40,
    kCarInContact = 0x80,
    kCarThrottle = 0x200,
    kCarOffRoadCrash = 0x800,
    kCarMotorbike = 0x1000,
    kCarMovingBackwards = 0x2000,
    kCarPlayer = 0x4000,
    kCarNearTraffic = 0x10000,
    kCarHitLeft = 0x20000,
    kCarHitRight = 0x40000,
    kCarInactive = 0x100000,
    kCarParkRequest = 0x200000,
    kCarWallLeft = 0x800000,
    kCarWallRight = 0x1000000,
    kCarLanded = 0x2000000,
    kCarBusted = 0x20000000,
    kCarTakedown = 0x40000000,
};

// Input bits of one driving step.
enum CarInput : int32_t {
    kInputLeft = 0x1,  // the heading grows: a turn to the left
    kInputRight = 0x2,
    kInputThrottle = 0x4,
    kInputBrake = 0x8,
    kInputNitro = 0x20,
    kInputReverse = 0x40,
    kInputDriftLeft = 0x200,  // brake with 0x1 (derived by Car::update)
    kInputDriftRight = 0x400,
};

class Car : public WorldObject {
  public:
    static constexpr int kGearSlots = carfile::kMaxGears;
    static constexpr int kWheelFaceSlots = 48;
    static constexpr int kWheelRestSlots = 24;
    static constexpr int kOutlineCount = 4;
    static constexpr int kEnvSourceWords = 128 * 256;
    static constexpr int kEnvTableWords = 256 * 256;
    static constexpr int kRiderPoses = 16;
    static constexpr int kDriftLaneSlots = 100;
    static constexpr int32_t kSlowSpeed = 27;
    static constexpr int32_t kLaunchSpeed = 48;

    // What Car::Car is given.
    struct Params {
        const char* modelName = "";    // copied
        const char* carFilePath = "";  // "cars\<name>.cfg"
        int32_t startSegment = 0;
        Vec3 position;
        Vec3 angles;  // pitch, heading, roll
        bool lowDetail = false;
        int32_t gridIndex = 0;
        int32_t paint = 0;  // paint number + 1 (0 is taken as 1)
        bool active = true;
        int32_t body = -1;  // body kit, -1 stock
        const CarSetup* setup = nullptr;
        bool topSpeedBonus = false;  // adds 15 to the fitted parts' top-speed bonus
        bool night = false;          // prefer the night paint
    };

    // Reads the car file and builds the car; null when the car file does not open
    // or is malformed (parseCarFile), or memory is short.
    static std::unique_ptr<Car> create(Game* game, const Params& p);
    // Builds the car from its read car file (the steps of the loader).
    Car(Game* game, const Params& p, const CarFile& file);
    ~Car() override;

    // --- virtual slots 1..15
    int32_t mass() const override;
    int32_t bounceFactor() const override;
    void angles(Vec3& out) const override;
    int32_t heading() const override { return headingAngle; }
    void forwardVector(Vec3& out) const override { out = forward; }
    void sideVector(Vec3& out) const override { out = side; }
    void axes(Vec3& f, Vec3& s) const override {
        f = forward;
        s = side;
    }
    bool canBeHit() const override;
    int32_t crashThreshold(WorldObject& other, int32_t flags) const override;
    void rotate(const Vec3& delta, int32_t flag) override;
    int32_t impactThreshold(bool againstCar) const override;
    Car* getCar() override { return this; }
    Car* asCar() override { return this; }
    TrafficCar* asTrafficCar() override { return nullptr; }
    TrafficCar* getTrafficCar() override { return nullptr; }
    // The car facts of the crash steps.
    bool isPlayerCar() const override { return (flags & kCarPlayer) != 0; }
    bool inOffRoadTumble() const override { return (flags & kCarOffRoadCrash) != 0; }
    bool isMotorbike() const override { return (flags & kCarMotorbike) != 0; }
    bool raceIsOver() const override;
    int32_t raceTimeScale() const override;
    // The crash start's event goes through the race's poster (postRaceEvent).
    void postRaceEvent(int32_t event) override;

    // --- the loader's steps, also used by the garage
    void loadWheelTexture(const char* name);
    void buildEnvTable();
    void computeBoundingBox();
    // After construction, for the player's car: outline hulls, light trails, speed
    // streaks, sparks, skid marks, the police car's siren.
    void createEffects();
    // The four outline hulls the effects emit from.
    void buildOutlineHulls();

    // --- drawing (world/CarBody.cpp, world/CarEffectsDraw.cpp); every push is the
    // caller's to pop.
    // The body's matrix: position + offset, then m, heading, pitch and roll, then
    // the crash frame (the off-road roll, the motorbike's lean).
    Matrix34& pushPartMatrix(Scene& scene, const Matrix34& m, int32_t pitch, int32_t heading,
                             int32_t roll, const Vec3& offset);
    // The body flattened onto the road under the car.
    Matrix34& pushShadowMatrix(Scene& scene, const Matrix34& m, int32_t heading);
    // Once per drawn frame: the wheels' steering bend, bounce and texture frame.
    void animateBody();
    int32_t wheelBend() const;
    int32_t wheelBounce() const;
    // Once per animated frame: the tyre marks of the wheels that skid.
    void addSkidMarks(const Matrix34& m, int32_t pitch, int32_t heading, int32_t roll);
    // The spark emitters (bits 1, 2: the upper outline's sides; 4, 8: the lower
    // outline's) of this animated frame from the height, landing, scrape and wall
    // contacts; keeps scrapeTimer, wasAirborne and the landing flag.
    uint32_t chooseSparkEmitters();
    // The spacing of the emitters' starts; 0 for none or a standing car.
    static int32_t sparkSpacing(uint32_t emitters, int32_t speed, bool scraping);
    // The nitro trails' light and streak lengths and streak band at countdown c;
    // false when nothing shows.
    static bool trailSchedule(int32_t c, int32_t& light, int32_t& streak, int32_t& level);
    // Sparks off the walls and at landings; queued when draw is set.
    void updateSparks(Scene& scene, bool draw, bool animate, uint32_t& seed);
    // The nitro light trails and speed streaks, inside the body's matrix.
    void drawNitroTrails(Scene& scene, bool animate);

    // orientation, forward and side from the angles and the crash frame.
    void rebuildOrientation();

    // --- the motion step and the track measures (CarMotion.cpp, CarTrackProgress.cpp)
    // After the car drove and the step's contacts were resolved: the border pass and
    // the kinematics, crashes from wall and car hits, the wrong-way and backwards
    // flags, ramps, drops, flights and landings, the turn away from a wall, laps.
    void stepMotion(Track& track);
    // The crash test of this car (A) and a touching car or traffic car (B): either
    // crashes when their relative speed passes the threshold the other sets for it.
    void resolveCarImpact(WorldObject& other);
    // The signed distance along the track from other to this car, > 0 when this car
    // is ahead: by segments and fractions when far apart, else along other's segment.
    int32_t trackDistanceTo(const Car& other, const Track& track) const;
    // The centre of the car's segment less the centre of the segment before.
    Vec3 segmentDirection(const Track& track) const;
    // How far the car is past the previous segment's centre, along the segment.
    int32_t distanceIntoSegment(const Track& track) const;
    // The track's direction a little ahead, blended over the segment by the fraction.
    Vec3 trackDirectionAhead(const Track& track) const;
    // The signed turn of the road at the car (0 straight), seen the way it drives.
    int32_t turnSteerBias(const Track& track) const;
    // Lap quarters and laps, after the car's segment changed.
    void updateLapProgress(Track& track);
    // Puts the car on the road between lane points 6 and 2 (lateral 0..4096 toward
    // point 2) of its segment at its fraction, stepping back past places without
    // road or taken by another car or a traffic car; then the lap progress. Sets only
    // the position: the caller gives the velocity.
    void placeOnTrack(int32_t lateral, Track& track, const RaceCarList& cars);
    // Keeps engine and gear within the gear's range after the engine moved.
    void normaliseGear();

    // --- the driving model (CarDrive.cpp, CarGearbox.cpp)
    // One simulation step of driving with this step's input bits (kInput*): the
    // steering, drift and slide, brakes and engine, gearbox and speed, the grip-
    // limited velocity, heading and position, and the drift and nitro events.
    void update(int32_t input, Track& track, const RaceCarList& cars);
    void updateSteering(int32_t input);
    void recoverSlide(int32_t input);
    void updateDrift(int32_t input, const Track& track);
    void updateBraking(int32_t input);
    void applyEngineDrag(int32_t input);
    void applyCorneringDrag(int32_t input);
    void checkOffRoad(const Track& track);
    void applySurface(const Track& track);
    void updateNitro(int32_t input);
    void updateGearbox(int32_t input);
    void computeSpeed();
    void computeTurnCapacity();
    void updateBodyPitch();
    void updateSkidFlags(int32_t input);
    // Whether segment s (wrapped) lies in a drift zone, and the segment after the car's.
    static bool isInDriftZone(const Track& track, int32_t s);
    bool isInDriftZoneAhead(const Track& track) const;
    // The speed gained per unit of engine in this gear, 65536 = 1.0.
    int32_t gearSpeedRatio() const;
    int32_t topSpeedWithNitro() const;
    // The lane lines the car lies beyond on its segment of the running race's
    // track (0..9), -1 without one.
    int32_t laneIndex() const;
    bool onGround() const;
    bool boosting() const { return boostTimer > 0; }

    // --- the computer drivers and the pursuit (CarDrivers.cpp, CarPursuit.cpp,
    // CarChase.cpp)
    // One step of a car the player does not steer: the computer's input, then
    // update with it; nothing more for an inactive car.
    void driveAi(Track& track, const RaceCarList& cars);
    // The decision alone: the input bits, or -1 for a car that is not to be updated
    // (inactive: a waiting pursuer stays, any other car rides along with the player's).
    int32_t chooseAiInput(Track& track, const RaceCarList& cars);
    // 1..6: how this car stands to the player's car p, which sets its pace.
    int32_t catchUpClass(const Car& p) const;
    // Keeps this computer car's pace near the player's (called by update); may
    // rewrite desiredVelocity.
    void matchPlayerSpeed(const Track& track, const RaceCarList& cars);
    // A computer police car chasing its target (called by update): rewrites
    // desiredVelocity, grip and heading.
    void drivePursuit(Track& track, const RaceCarList& cars);
    // A computer police car with a target, after it moved (called by update): the
    // helicopter's flight, a ground unit's leash.
    void updateChaseVehicle(Track& track, const RaceCarList& cars);
    // This pursuer becomes active segmentsBehind behind target, chasing it.
    void placeAsPursuer(Car& target, int32_t segmentsBehind, Track& track,
                        const RaceCarList& cars);
    // This car is busted: held for 96 steps (none while it tumbles), wanted cleared.
    void bust();
    // The chase state changes (its timer restarts only with a change).
    void setChaseState(int32_t state);

    // The car reached a new wanted level (1..6): the police are sent.
    void onWantedLevelUp(int32_t level);

    // --- the contacts of a race step (CarContacts.cpp, after every car drove)
    // This car against other: the box contact, the impact test when seen, hit
    // damage and events, or the crash damage and the other car's takedown credit.
    void collideWithCar(Car& other, bool seen);
    // This car against the track's 16 traffic cars: close passes and near misses,
    // riding up onto a kind-3 vehicle, hits, and the traffic car's reaction written
    // into its spawn entry once.
    void collideWithTraffic(Track& track, bool seen);
    // The hit damage (not again for a repeat with the same partner within ten
    // steps), the side shake and the side flags of a hit on this car.
    void takeHit();
    // Credits this car with taking victim down (also the motion step's head-on crash).
    void onTakedown(Car& victim);
    // The player's car takes pickup kind 0 (nitro), 1 or 2 (cash); false when it
    // is left where it is.
    bool collectPickup(int32_t kind);
    // Against a fixed box: pushed out, the obstacle bit, the bounce. False apart.
    bool collideWithBox(const CollisionBox& box);
    // Against a ramp: launched along rampVector when met within a quarter turn of
    // its direction, else a wall. False apart or airborne.
    bool collideWithRamp(const CollisionBox& box, const Vec3& rampVector);
    // A police car not driven by the player.
    bool isAiPolice() const { return police && !(flags & kCarPlayer); }
    // The garage's texture slots: 0, 1 body; 2, 3, 4 wheel frames; 7 rider; null
    // for the reflection tables (5, 6) and anything else.
    Texture* textureSlot(int i) const;
    const char* modelNameText() const { return modelName.c_str(); }

    // --- fields, in the order of the record
    EffectPtr<NeonGlow> neon;
    EffectPtr<SparkPool> sparks;
    EffectPtr<SpeedTrail> speedTrail;
    EffectPtr<LightTrails> lightTrails;
    EffectPtr<SkidMarks> skidMarks;
    std::unique_ptr<MeshOutline> outlines[kOutlineCount];
    Vec3 boundsMin, boundsMax;
    uint8_t wasAirborne = 0;
    int32_t scrapeTimer = 0;
    int32_t sparkFrames = 0;
    int32_t trailLevel = -1;
    int32_t trailCountdown = 0;
    std::string modelName;  // a copy of the name the car was built with
    std::unique_ptr<CarProperties> properties;
    std::unique_ptr<Texture> bodyTextures[2];
    std::unique_ptr<Texture> wheelTextures[3];
    std::unique_ptr<uint16_t[]> envSource;  // 128 x 256 words of "_env.tab"
    std::unique_ptr<uint16_t[]> envTable;   // 256 x 256 reflection lookup
    std::unique_ptr<Texture> riderTexture;
    std::unique_ptr<Mesh> riderMesh;
    std::unique_ptr<TexturedMesh> sirenMesh;
    int32_t animateWheels = 0;
    int16_t wheelVertices[kWheelFaceSlots];
    int16_t wheelRestX[kWheelRestSlots] = {};
    int16_t wheelRestY[kWheelRestSlots] = {};
    Face* wheelFaces[kWheelFaceSlots] = {};
    int32_t wheelFrame = 0;
    uint8_t hasLowDetail = 0;
    int32_t pitch = 0;
    int32_t headingAngle = 0;  // the record's heading (the base names its slot heading())
    int32_t roll = 0;
    Vec3 desiredVelocity;
    Matrix34 orientation;
    Vec3 forward, side;
    Gear gears[kGearSlots];
    int32_t gear = 1;
    int32_t topGear = 0;
    int32_t shiftCountdown = 0;
    int32_t shiftDelay = 0;
    int32_t driveSpeed = 0;
    uint8_t aiBoost = 0;
    int32_t engine = 0;
    int32_t brakeRate = 0;
    int32_t coastRate = 0;
    int32_t previousSpeed = 0;
    int32_t topSpeed = 0;
    int32_t ratedTopSpeed = 0;
    int32_t slowSpeed = kSlowSpeed;
    int32_t launchSpeed = kLaunchSpeed;
    int32_t turnCapacity = 0;
    int32_t steering = 0;
    int32_t steerRate = 0;
    int32_t handling = 0;
    int32_t steerSmooth = 0, steerSmooth2 = 0;
    uint32_t lastTakedownTime = 0;
    uint8_t sliding = 0;
    int32_t steerHold = 0;
    int32_t slideSteps = 0;
    uint8_t drifting = 0;
    int32_t driftDirection = 0, driftSteer = 0, driftBlend = 0, driftPhase = 0, driftPhaseSteps = 0,
            driftStep = 0;
    uint32_t driftStartTime = 0;
    int32_t driftLanes[kDriftLaneSlots] = {};
    int32_t driftLaneCount = 0, driftLastSegment = 0, driftLaneMin = 0, driftLaneMax = 0;
    int32_t skidBits = 0;
    int32_t skidTrace[2] = {};
    int32_t slideAngle = 0;
    int32_t grip = 0;
    int32_t enginePitch = 0;
    int32_t brakeForce = 0, brakeSteps = 0;
    int32_t corneringDrag = 0;
    int32_t wheelie = 0;
    int32_t wheelieSpeed = 0;
    int32_t accelState = 0;
    int32_t steerVelocity = 0;
    int32_t headingChange = 0;
    int32_t bodyPitch = 0;
    int32_t lastLapSteps = 0, lapSteps = 0, bestLapSteps = 0, raceSteps = 0, laps = 0, lapMark = 0,
            lapQuarter = 0;
    Vec3 lastCheckPosition;
    int32_t verticalSpeed = 0, groundSegment = 0, airSteps = 0;
    uint8_t rampJump = 0;
    int32_t landingTimer = 0;
    int32_t slope = 0;
    int32_t surfaceLoss = 0;
    int32_t sidePush = 0;
    int32_t cameraParams[carfile::kCameraCount] = {};
    int32_t bodyMotion[carfile::kBodyMotionCount] = {};
    int32_t launchMargin = 0;
    int32_t offRoadSteps = 0;
    int32_t damage = 0;
    int32_t racePosition = 0;
    uint8_t finished = 0;
    int32_t takedowns = 0;
    int32_t lastNearPass = 0;
    int32_t nearPassTimer = 0;
    int32_t nitroReserve = 0;
    int32_t nitroGauge = 0;
    int32_t boostTimer = 0;
    int32_t nitroRate = 0;
    int32_t nitroLevel = 0;
    int32_t startPenalty = 0;
    int32_t hangSteps = 0;
    int32_t respawnHold = 0;
    Texture* roadStrip = nullptr;
    int32_t shakeSeed = 0;
    int32_t wallDeflect = 0;
    int32_t previousInput = 0;
    int32_t targetSpeed = 0;
    uint32_t flags = 0;
    uint8_t pickupFlash = 0;
    int32_t adjustFloorAhead = 10, adjustFloorFar = -15, adjustRest = 20, adjustMax = 220,
            catchUpBase = -10, speedBias = 15, speedAdjust = 0;
    int32_t lane = 0, laneTimer = 0;
    int32_t gridIndex = 0;
    int32_t gridSkill = 0;
    int32_t shadowOffset = 0;
    RaceScore score;
    int32_t gearOneRatio = 0;
    int32_t catchUpTimer = 0;
    uint8_t police = 0;
    Car* chaseTarget = nullptr;
    int32_t chaseSteps = 0, stateTimer = 0;
    int32_t hoverHeight = 0;
    Vec3 hoverOffset;
    Vec3 hoverSmooth;
    int32_t chaseState = 0;
    int32_t policeUnit = kPoliceNone;
    int32_t pendingPursuer = 0;
    uint8_t heavy = 0;
    // The race's own two: the distance along the race the standings use (cached by
    // the race's sort) and the car this one last took down (the takedown camera's).
    int64_t raceDistance = 0;
    Car* takedownVictim = nullptr;
    // Stuck put-backs of the computer driver this race (the drive check reads it).
    int32_t putBacks = 0;

  private:
    int32_t massOf(int depth) const;
    // A pursuer whose target is busted stands; once the target is free it goes.
    void standAsPursuer();
    // Whether this crashed computer car waits on its last frame near the player's car p.
    bool holdCrashNear(const Car& p, const Track& track) const;
};

// Builds the garage's display car of a set-up: its model's car file from the
// catalogue, at the origin, grid index 0, active; null for a model outside the
// catalogue, a car file that gives no car, or memory running short.
std::unique_ptr<Car> makeGarageCar(const CarSetup& setup, Game* game, bool lowDetail);

// The police models ("Popo", "popohk", "popop", "Pomoto", "Po4x4", "Cop"; exact).
bool isPoliceModel(const char* name);
// The vehicle is a motorbike by its model name.
bool isMotorbikeModel(const char* name);
// A heavy vehicle by its model name.
bool isHeavyModel(const char* name);
// The 12-bit tint 0x0RGB of a set-up's vinyl (0 for combinations without one).
int32_t vinylTintColour(const CarSetup& setup);
