#pragma once
// The race object: one lives for one race, from load step 0 until the Game ends
// the race. It owns the track, the racers and the pursuers, holds the state that
// the simulation step, the camera, the frame, the HUD and the race audio share,
// and runs the race's clock: fixed 62.5 ms periods, stretched in slow motion,
// with at most one rendered frame per game tick.
//
// The Game drives it through the virtual operations; tests derive their own
// races from it. Every member starts at its construction value, so two races
// built from the same inputs compare equal bit for bit.
#include <cstdint>
#include <memory>

#include "race/Camera.h"
#include "race/RaceHud.h"
#include "world/RaceCarList.h"
#include "world/RaceView.h"

class Car;
class Game;
class PopupFrame;
class Scene;
class Snow;
class Track;
class WorldObject;
struct SegmentWindow;
struct Vec3;

class RaceScene : public RaceView {
  public:
    static constexpr uint32_t kPeriod = 16000;  // one real period: 62.5 ms in 1/256 ms
    static constexpr int kMaxStepsPerTick = 5;  // a stall runs at most 312.5 ms of race
    static constexpr int32_t kNormalTimeScale = 256;
    static constexpr int32_t kSlowTimeScale = 512;  // slow motion: twice as long a step
    static constexpr int32_t kRunningStep = 64;     // raceSteps from which the race runs
    static constexpr int32_t kDefaultFocalLength = 260;
    static constexpr int32_t kRaceStepCap = 57584;  // an hour of steps less one second

    // Reads the profile's options, the race choice's type and the held keys of
    // the Game; attach comes right after.
    explicit RaceScene(Game& game);
    ~RaceScene() override;
    RaceScene(const RaceScene&) = delete;
    RaceScene& operator=(const RaceScene&) = delete;

    // --- what the Game calls
    virtual void attach(Game& game);
    // One tick of the race; non-zero asks the Game to end it.
    virtual int update(Game& game);
    // Frees what the load steps made; the Game calls it before deleting the race.
    virtual void releaseAssets();
    // Load steps 1, 2, 4 and 5, one per tick behind the loading screen; false
    // abandons the load (the Game then deletes the race).
    virtual bool loadTrack();
    virtual bool spawnCars();
    virtual bool loadHud();
    virtual bool resetRace();

    // --- the clock
    // Real and simulation periods passed since the last count, each at most 5.
    void countSteps(int& realSteps, int& simSteps);
    // The same count between two frame times, for a given time scale: periods
    // are counted against absolute multiples of the period, so the part of a
    // period left at one count goes to the next.
    static void clockCounts(uint32_t last, uint32_t now, int32_t timeScale, int& realSteps,
                            int& simSteps);
    // One simulation step; non-zero ends the race at once.
    virtual int step(Game& game);
    // A real period without a simulation step (slow motion).
    virtual int idleStep();
    // One frame, presented to the back buffer (race/RaceSceneFrame.cpp).
    virtual void render(Scene* scene, Game& game);
    // The frame recorder, at the end of every render: the S key switches it; while
    // on, every 40th frame is written as a capture file in the current folder.
    void recordFrame(Scene* scene, Game& game);
    // What the frame draws over the 3D picture.
    enum class FrameOverlay { None, Reporter, CrashCaption, BustedCaption, TakedownCaption, Hud };
    FrameOverlay frameOverlay(const Game& game) const;
    // The chase steps of the last present, filming police helicopter; -1 for none.
    int32_t filmingHelicopterSteps() const;
    // The nitro blur's strength for the player's car (0..300).
    static int32_t nitroBlurStrength(const Car& player);

    // --- the end
    // Ends the race once (later calls keep the first result): 1 won, 0 lost.
    void finishRace(int32_t raceResult);
    void playEndMusic(bool won);

    // --- the HUD and the captions that replace it (race/RaceSceneHud.cpp)
    void drawHud(Scene& scene, Game& game);
    void drawNitroBar(Game& game);
    void drawReporterOverlay(Scene& scene, Game& game, int32_t time);
    void drawLetterboxCaption(Scene& scene, Game& game, int32_t time, int32_t duration,
                              const char* text, bool withNitroBar);
    // What the HUD reads of this frame's race.
    HudView hudView(Scene& scene, Game& game) const;

    // The player's car, or null before the cars are placed.
    Car* playerCar() const;

    // --- the pop-ups: the pause menu and the lost-race question (race/RaceScenePopups.cpp)
    // The picture a pop-up freezes: 240 x 320 pixels (the visible colour buffer of
    // the rasteriser), or null for black.
    virtual const uint16_t* racePicture(Game& game) const;
    // The race camera's view mode (0..7 the player's views); the one set is kept as
    // the last player view, which the next step applies.
    virtual int32_t cameraViewMode() const { return camera.viewMode(); }
    virtual void setCameraViewMode(int32_t mode) { camera.setPlayerView(mode); }
    // Stops every sound (unless told not to, as during the start fly-by) and opens the
    // pause menu, unless a pop-up is open or this is the attract race; true when it
    // opened.
    bool openPauseMenu(Game& game, bool stopSounds = true);
    // The pause check of a step: the left soft key released in this step's drain or
    // a pause request (which it clears) opens the pause menu.
    bool checkPause(Game& game, bool stopSounds = true);
    // The lost race's question (unless it is open).
    void openLostRaceQuestion(Game& game);
    // The open pause menu's keys and update for one step; closed, it is deleted, and
    // with Game::quitRaceOnClose set (then cleared) the race ends: 1. In the attract
    // race an open pause menu is deleted at once.
    int runPauseMenu(Game& game);
    // The same for the question; once answered the loading screen begins and the race
    // ends: 1.
    int runLostRaceQuestion(Game& game);
    // The open pause menu, else the question, draws the screen from its picture;
    // false when neither is open (the caller then presents its own picture).
    bool presentPopup(Game& game);
    std::unique_ptr<PopupFrame> overlay;  // the open pause menu
    std::unique_ptr<PopupFrame> endMenu;  // the open lost-race question

    // --- the camera (race/RaceSceneCamera.cpp)
    // The view mode for this step, then the camera's update. Once per simulation
    // step and once per idle step; an idle step has drained no keys.
    void updateCamera(int32_t request, bool keysDrained = true);

    // --- the simulation step (race/RaceSceneStep.cpp)
    // The width of the road at the player's segment (points 1 to 7).
    int32_t roadWidth() const;
    // The player's input bits of this step from the held, pressed and double-tapped
    // actions; also the view request of the view keys.
    int32_t playerInputBits(Game& game, Car& player, int32_t& request);
    // The racing block: traffic, the duel gap, every car's controls, contacts and
    // movement, the takedown camera, the message ring.
    void runRacingBlock(Game& game, int32_t roadWidth, int32_t& inputBits, int32_t& request);

    // --- rules, standings and the end (race/RaceSceneRules.cpp)
    // Racer places 1..n; nothing once the race is over.
    void sortPositions();
    // The distance along the race the standings compare (cached in the car).
    int64_t raceDistanceOf(Car& car) const;
    // Once the player's car has finished: the finish times of the cars behind it.
    void finishCarsBehind();
    void countLapsAndSplits(Car& player);
    void refillNitroAndSort(Car& player);
    void applyRaceRules(Car& player);
    void playPlaceVoice(Car& player);
    // From 80 steps after the end: nitro off, music, the next attract race, the
    // save, then the results or the question; 1 ends the race.
    int runEndSequence(Game& game);
    // The race's lap count (0: no limit, the attract race).
    int32_t lapCount() const;

    // --- calls into the world's car and track code (race/RaceSceneWorld.cpp)
    void stepTraffic(int32_t startSegment);
    void drivePlayerCar(Car& car, int32_t inputBits);
    void driveComputerCar(Car& car);
    void beginContactStep(WorldObject& object);
    void collideCars(Car& a, Car& b, bool seen);
    void collideWithTraffic(Car& car, bool seen);
    void collideTrackObjects(const SegmentWindow& window);
    void moveCar(Car& car);
    int32_t trackDistance(Car& from, Car& to) const;
    // Virtual so that a test race can count the duel's messages.
    virtual void postDuelEvent(Car& car);
    void advanceMessages();

    // --- race audio (race/RaceAudio.cpp)
    void updateSounds(int32_t inputBits);
    void updateEngineSound();
    void stopEngineSounds();
    void updatePoliceSounds();
    void updateStartSounds();

    // --- RaceView
    void pushMoneyPopup(int32_t amount, int32_t multiplier) override;
    bool raceIsOver() const override { return raceOver != 0; }
    int32_t currentRaceType() const override { return raceType; }
    const RaceCarList* raceCars() const override { return &cars; }
    Track* raceTrack() const override { return track.get(); }
    int32_t raceStepCount() const override { return stepCount; }
    bool raceMiniMode() const override { return miniMode != 0; }
    int32_t raceLaps() const override;
    // The world's dispatch rules over this race's cars and pursuer slots.
    bool dispatchPursuer(Car* target, int32_t segmentsBehind, int32_t unit) override;
    int32_t raceTimeScale() const override { return timeScale; }
    RaceEvents* raceEvents() const override;
    int32_t companion() const override;
    void startNitroIcon() override;
    void setNewBestLap(bool best) override { newBestLap = best ? 1 : 0; }

    // --- state (construction values; the load steps and the step change them)
    int32_t stepCount = 0;  // simulation steps run while not frozen
    Game* game = nullptr;
    uint32_t lastClock = 0;  // Platform::tick at the last clock count
    int32_t raceSteps = 0;   // countdown while 0..63, the race runs from 64
    int32_t duelGap = 0;
    uint8_t introFlyby = 0;
    uint8_t audioOn = 0;
    uint8_t playerLightsOn = 0;
    int32_t trafficClock = 0;
    int32_t prevTrafficClock = 0;
    int32_t lapsDone = 0;
    int32_t lapTimePopup = 0;
    // Made first (it reads its paths), destroyed after the track and the cars.
    Camera camera;
    std::unique_ptr<Track> track;
    // Index Track::playerCarIndex (0) is the player's car; slots from the track's
    // racer count on stay empty. Pursuer slot 0 is always empty, all are in race type 22.
    std::unique_ptr<Car> racers[RaceCarList::kRacerSlots];
    std::unique_ptr<Car> pursuers[RaceCarList::kPursuerSlots];
    // The paint (1-based, 0 the default) each racer was built with.
    int32_t racerPaints[RaceCarList::kRacerSlots] = {};
    RaceCarList cars;
    uint8_t pauseRequest = 0;  // set by Game::pause; opens the pause menu at the next step
    uint8_t minimapOn = 0;
    // The HUD's resources and its own state: wanted bar, pick-up icon timer,
    // minimap and money pop-ups (race/RaceSceneHud.cpp).
    RaceHud hud;
    // The snow over the frames of city 4 (null elsewhere), made with the race.
    std::unique_ptr<Snow> snow;
    int32_t captionTimer = 0;
    int32_t captionLength = 0;
    int32_t takedownCamera = -1;
    uint8_t frozen = 0;
    int32_t freezeDelay = 0;
    int32_t freezeDuration = 0;
    int32_t timeScale = kNormalTimeScale;
    int32_t slowDelay = 0;
    int32_t slowDuration = 0;
    int32_t crashSlowMotions = 0;
    int32_t otherSlowMotions = 0;
    uint8_t nitroBlurOn = 0;
    int32_t result = 0;  // -1 none (from the reset), 0 lost, 1 won
    int32_t finalStanding = 0;
    int32_t racersOut = 0;
    uint8_t raceOver = 0;
    int32_t stepsSinceEnd = 0;
    int32_t orbitDirection = 0;
    int32_t checkpoint = 0;
    int32_t splitCount = 0;
    int32_t splits[8] = {};
    int32_t splitFlash = 0;
    uint8_t miniMode = 0;
    int32_t duelToggle = 1;
    int32_t prevRpm = 0;
    uint8_t audioActive = 0;
    const int32_t* screenWidth = nullptr;
    const int32_t* screenHeight = nullptr;

    // The race choice's type for this race, 20..24 (any other value runs as 20).
    int32_t raceType = 20;
    // Whether the last lap any car completed was its best.
    uint8_t newBestLap = 0;
    // Counts for the harness and the benchmarks: simulation steps run by update
    // (frozen or not) and frames rendered.
    int32_t stepsRun = 0;
    int32_t framesRendered = 0;

    // The camera's orbit sense after the end, by the side of the line from the
    // previous segment's centre to the car's segment's centre the car stands on:
    // -1 when (s - p) x (c - p) is positive, else +1.
    static int32_t orbitSense(const Vec3& car, const Vec3& centre, const Vec3& previousCentre);

    int32_t recorderDrainMark = 0;  // stepsRun at the recorder's last key check

  protected:
    void drawFrameOverlay(Scene& scene, Game& game);
    void drawSoftKeyMarker(Game& game, int width, int height);
    // Load step 4's files and fonts, and the minimap's road from the loaded track.
    void loadHudResources();
    // The orbit sense for the player's car (+1 without a car or a track).
    int32_t endOrbitDirection() const;
};

// Makes the race object for the race choice of the game; null when it cannot.
RaceScene* createRaceScene(Game& game);
