#pragma once
// The race camera: each simulation step (and each idle step of slow motion) it
// picks the view mode, places the eye, sets the three angles, the focal length
// and the fade for the frame, and asks the race for freezes and slow motion. Its
// animators play the start fly-by and the crash shots of "game\camera.bin".
#include <cstdint>
#include <memory>

#include "gfx/Matrix34.h"
#include "gfx/Vec3.h"
#include "race/CameraAnimator.h"
#include "race/CameraPath.h"
#include "world/Track.h"

class Car;

enum CameraMode : int32_t {
    kCameraCockpit = 0,
    kCameraChaseNear = 1,
    kCameraChaseMiddle = 2,
    kCameraChaseFar = 3,
    kCameraCockpitBack = 4,
    kCameraChaseNearBack = 5,
    kCameraChaseMiddleBack = 6,
    kCameraChaseFarBack = 7,
    kCameraTrackside = 20,
    kCameraCarSide = 21,
    kCameraOverhead = 22,
    kCameraStartFlyby = 23,
    kCameraPath = 24,
    kCameraHelicopter = 42,
};

enum CameraRequest : int32_t {
    kCameraRequestNone = 0,
    kCameraRequestNext = 1,
    kCameraRequestPrevious = 2,
    kCameraRequestTrackside = 5,
    kCameraRequestChaseNear = 7,
};

class Camera {
  public:
    static constexpr int32_t kDefaultFocalLength = 260;
    static constexpr int kStartAnimators = 2;
    static constexpr int kPathAnimator = 2;

    // Start values, the animators reset, then the paths of "game\camera.bin".
    Camera();
    virtual ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Reads the paths anew (at most five; none when the file is missing).
    void loadPaths();
    // The modes the player chooses among: 0..7 and the overhead chase.
    static bool isPlayerView(int32_t mode) { return (mode >= 0 && mode <= 7) || mode == 22; }

    // One update following car on track: the request, the smoothed speed and
    // steering, the base direction, then the view of the mode.
    void update(const Track& track, Car& car, int32_t request, int32_t captionTimer,
                int32_t orbitYaw);

    // The start animation's keys for car (the fly-by's second part).
    void setupStartCamera(const Car& car);
    // Plays one of the loaded paths on the path animator, drawn from the game's
    // generator; a fast crash may ask for slow motion.
    void pickRandomPath(const Car& car);
    // The stateless jitter of the cockpit and chase views.
    void applyShake(const Car& car);
    // The start animation has played out (the race step then ends the fly-by).
    bool startAnimationFinished() const { return animators[1].finished(); }

    // The pause menu's camera item: the player's view (what a crash shot or the
    // trackside camera will go back to), and the view it picks, kept as the last
    // player view, which the next update applies.
    int32_t viewMode() const { return lastPlayerView; }
    void setPlayerView(int32_t view);

    // The frame's segment window around the camera.
    SegmentWindow window(const Track& track) const {
        return track.segmentWindow(segment, looksBack != 0);
    }

    // --- the views, one per mode (race/CameraViews.cpp)
    void updateCockpitView(const Car& car, const Matrix34& road);
    void updateChaseViews(const Car& car, const TrackSegment& next, const TrackSegment& current,
                          const TrackSegment& previous, int32_t captionTimer, int32_t orbitYaw);
    void updateCockpitLookBack(const Car& car, const Matrix34& road);
    void updateChaseLookBack(const Track& track, const Car& car);
    void updateTracksideView20(const Track& track, const Car& car);
    void updateCarSideView21(const Track& track, const Car& car);
    void updateHighChaseView(const Track& track, const Car& car);
    void updateStartFlyby(const Track& track, const Car& car);
    void updatePathCamera(const Track& track, const Car& car);

    // Where the chase views swing toward for a steering hold: the hold itself up
    // to 113, back through 0 to -56 (of the other sign) at 227, held beyond.
    static int32_t swingTarget(int32_t steerHold);
    // The road orientation the cockpit views are given, for car on track.
    static Matrix34 cockpitRoad(const Track& track, const Car& car);

    // --- fields, in the order of the record
    int32_t fade = 0;  // 0..15 sixteenths of black over the frame
    Vec3 position;     // the eye
    int32_t pitch = 0;
    int32_t yaw = 0;  // 0..2048 after each update
    int32_t roll = 0;
    int32_t segment = -1;  // the segment the camera stands in
    int32_t looksBack = 0;
    int32_t swing = 0;                  // the chase views' swing into the bends
    int32_t freezeRequest[2] = {};      // delay, duration; the race step reads and clears it
    int32_t slowMotionRequest[2] = {};  // the same for slow motion
    int32_t focalLength = kDefaultFocalLength;
    int32_t tracksidePoint = 2;  // the trackside camera's cross-section point: 2 or 6
    int32_t mode = kCameraChaseFar;
    int32_t lastPlayerView = kCameraChaseFar;
    int32_t reservedWords[6] = {0, 130, 0,
                                0, 0,   0};  // kept with their start values; no view reads them
    Matrix34 orientation;
    int32_t steerLag = 0;
    int32_t flybyFrame = 0;
    Vec3 forward;  // the base view direction of this update, 4096 = 1
    int32_t smoothedSpeed = 0;
    int32_t reservedWord = 0;
    int32_t previousMode = -1;
    int32_t startAnimator = 0;  // the start animation's animator that plays
    CameraAnimator animators[3];
    std::unique_ptr<CameraPath> paths[camerafile::kMaxPaths];
    int pathCount = 0;  // paths loaded, at the front of paths

    // The generator the path draws come from: the Game's seed when set, else
    // the camera's own.
    uint32_t* randomSeed = nullptr;
    uint32_t ownSeed = 0;

  private:
    uint32_t nextRandom();
};
