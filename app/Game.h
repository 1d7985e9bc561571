#pragma once
// The application object: service slot 0, owner of the long-lived parts of the
// program, and the state machine that runs once per main-loop pass.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/GameConfigFormat.h"
#include "app/LanguageTexts.h"
#include "app/Profile.h"
#include "core/AppContext.h"
#include "sound/SoundManager.h"
#include "world/RaceEvents.h"

struct Platform;
struct KeyState;
class RaceScene;
class Surface;
class Scene;
class SpriteBank;
class SpriteFont;
class LoadingScreen;
class ConfirmOverlay;
class ProgressScreen;
class RootFrame;
class MenuPage;
class Widget;
class Texture;
struct ChampionData;
struct CarSetup;
class CarProperties;

enum GameState : int {
    kStateLoadLogo = 0,
    kStateInitScene = 2,
    kStateShowLogo = 3,
    kStateLoadConfig = 4,
    kStateHoldLogo = 5,
    kStateEnterMenu = 6,
    kStatePrepareSoundQuestion = 7,
    kStateSoundQuestion = 8,
    kStateMenu = 10,
    kStateLoading = 11,
    kStateRace = 12,
    kStateProgress = 13,
    kStateLoadProfile = 19,
    kStateSoundQuestionDone = 20,
    kStatePaused = 26,
    kStateQuit = 999,
};

// The ease-out curve, 4097 entries (4096 = 1.0), rising from 0 to 4096.
extern int16_t EasingTables[4097];
void buildEasingTables();

class Game : public AppService {
public:
    explicit Game(Platform& platform);
    ~Game() override;

    void tick();
    void pause();
    void resume();

    void enterMenu();
    void updateMenu();
    void updateLoading();
    void updateRace();
    void endRace();
    void initScene();
    // Drains (when poll), feeds the frame the menu actions of new presses and
    // releases, updates it; true when the frame reports it has closed.
    bool dispatchMenuKeys(Widget* frame, bool poll);
    bool saveProfile(bool showMessage);
    void setSoundEnabled(bool on);
    void setVolume(int volume);

    void loadFrontEndArt();
    void drawFrontEndBackground(bool withMenuArt);
    void unloadFrontEndArt();
    void ensureLoadingScreen();
    void beginLoadingScreen();
    void closeLoadingScreen();

    // --- race set-up and career (RaceSetup.cpp)
    void startRace(int car, int paint, const CarProperties* properties, CarSetup* setup);
    void restartRace();
    void startAttractRace();
    void setupAttractRace();
    void pickOpponents(int raceType);
    void prepareEventList();
    // The race's skid-mark texture, loaded on the first request of a race.
    Texture* skidMarkTexture(bool dark);
    void freeSkidMarkTextures();
    int32_t completionPercent() const;
    // The career level a cash total reaches: -1 below the first threshold, else the
    // last level whose threshold and all before it the cash covers.
    int32_t careerLevelForCash(int32_t cash) const;
    void refreshUpgradeLocks();
    void openProgressScreen();
    void playCueAtMasterVolume();
    // A model drawn from the main class list: the car pool of races.
    int drawClassListModel();

    // The language the landscape warning is shown in (the profile's).
    int warningLanguage() const { return profile.language; }

    // --- state machine
    uint8_t restartTiming = 0;
    uint8_t attractPending = 1;
    uint8_t leaveRace = 0;
    int32_t afterRaceState = -1;
    uint8_t retryRace = 0;
    LoadingScreen* loadingScreen = nullptr;
    int32_t loadingTip = 0;  // the tip the next loading screen shows; 0 at every start
    SpriteBank* splashBank = nullptr;
    SpriteBank* menuBank = nullptr;
    SpriteFont* outlineFont = nullptr;
    SpriteFont* boldFont = nullptr;
    std::unique_ptr<RaceScene> raceScene;
    int32_t raceLoadTrack = -1;
    int32_t raceLoadCar = -1;
    SoundManager sound;
    int32_t width = 240;
    int32_t height = 320;
    Scene* scene = nullptr;
    std::unique_ptr<Surface> surface;
    Platform* platform;
    int32_t state = kStateLoadLogo;
    int32_t pausedState = 0;
    int32_t elapsedMs = 0;
    uint8_t firstMenuEntry = 1;
    uint8_t loadStep = 0;
    uint8_t loadStepCount = 0;
    RootFrame* rootFrame = nullptr;
    std::map<int, int> menuKeyMap;  // GameKey -> menu action

    // --- race choice (the fields the state machine reads)
    uint8_t nextRace = 0;
    uint8_t savePending = 0;
    uint8_t attractRace = 0;
    uint8_t raceFromGarage = 0;
    uint8_t quitRaceOnClose = 0;
    uint8_t unlockAll = 0;
    int32_t wonCarCount = 0;
    int32_t wonCar = 0;
    int32_t raceCity = 0;
    int32_t raceEvent = 0;
    int32_t raceCar = 0;
    int32_t racePaint = 0;
    int32_t raceBody = -1;
    CarSetup* raceSetup = nullptr;
    int32_t raceType = 20;
    int32_t raceStake = -1;
    int32_t raceLaps = 3;
    int32_t classListIndex = 10;
    uint8_t raceSetupPending = 0;
    uint8_t raceReversed = 0;
    int32_t racerSlots[8] = {-1, 0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<Texture> skidMarks[2];  // the race's skid-mark texture (first request wins)

    // --- profile, texts and tables
    Profile profile;
    CarCatalogue carCatalogue() const { return CarCatalogue{carNames, carCount}; }
    uint32_t rngSeed = 0;
    std::unique_ptr<ChampionData> championData;

    std::unique_ptr<ProgressScreen> progressScreen;
    ConfirmOverlay* soundQuestion = nullptr;
    uint8_t soundQuestionDone = 0;
    uint32_t lastTick = 0;
    int32_t attractTimerMs = 0;
    uint8_t musicPending = 0;
    int32_t stateAfterLoading = kStateSoundQuestion;
    uint8_t titleMusicWasPlaying = 0;
    SpriteBank* logo = nullptr;
    uint32_t logoStart = 0;

    // --- values that live for the whole run, not for one race
    uint8_t overheadCamera = 0;  // the overhead chase view's switch
    uint8_t frameRecorderOn = 0;
    int32_t frameRecorderCountdown = 1;  // rendered frames until the next capture
    int32_t frameRecorderFileCounter = 0;
    int32_t frameRecorderWritten = 0;  // captures written in this run (the "REC" label)
    // The capture's bytes, taken at the first capture and kept for the run.
    std::unique_ptr<uint8_t[]> frameCaptureBuffer;
    uint8_t frameCaptureBufferFailed = 0;  // taking it failed: no capture is written

    // A load that fails again and again is not retried for ever.
    static constexpr int kMaxLoadFailures = 3;
    int32_t loadFailures = 0;

    // Makes the race object at load step 0 (tests put a fake race here).
    std::function<RaceScene*(Game&)> raceFactory;
    // Makes the first page of the front end's root frame; without it no frame is made.
    std::function<MenuPage*(RootFrame&)> frontEndPageFactory;

    // Seams to the parts of the program that the state machine calls; each
    // does nothing until its part is built (see GameSeams.cpp).
    void loadLogo();
    void drawLogo();
    void freeLogo();
    void loadConfiguration();
    void loadProfileAndTexts();
    void reloadStandardFonts(bool full);
    void stopAllSounds();
    void playTitleMusic();
    bool titleMusicPlaying();
    void loadAllSounds();
    void applyMasterVolume(int masterVolume);
    void createSoundQuestion();
    void drawSoundQuestion();
    void deleteSoundQuestion();
    void resetTitleMenu();
    bool titleMenuStepsAside();
    void releaseTitleMenuSheets();
    // The title menu over the race: its update with the keys of each simulation
    // step; its quick-race countdown (true once it has run out in this step);
    // whether it covers the attract race (then no traffic and no car is drawn);
    // its draw over each rendered frame of the attract race.
    void updateTitleMenu(KeyState& keys);
    bool titleMenuCountdownEnds();
    bool titleMenuCoversRace();
    void drawTitleMenu();
    void createRootFrame();
    void deleteRootFrame();
    void drawRootFrame();
    bool rootFramePagesEmpty();
    void notifyRootFramePause(bool paused);
    int updateProgressScreen();
    void drawProgressScreen();
    void deleteProgressScreen();
    void createLoadingScreen();
    // Tip page that waits for a key at the end (a chosen race), or plain splash.
    void setLoadingWaitsForKey(bool wait);
    void drawLoadingStep(int step, int lastStep);
    bool loadingWaitsForKey();
    void deleteLoadingScreen();
    void setSceneDrawing(bool enabled);
    void presentNow();
    bool writeProfile();

    // --- configuration tables ("game\game.cfg", "game\ia.cfg") and language texts
    void readGameConfig();
    void readAiConfig();
    char trackNames[kTrackRoom][kConfigNameSlot] = {};  // not used
    int32_t trackValues[kTrackRoom] = {};
    int32_t trackCount = 0;
    char carNames[kCarRoom][kConfigNameSlot] = {};  // base names of the files under "cars\"
    int32_t carUnlockLevels[kCarRoom] = {};
    int32_t carCount = 0;
    int32_t placePrizes[kPlacePrizeCount] = {};
    int32_t careerThresholds[kCareerLevelCount] = {};
    int16_t aiRecords[kAiRecordCount][kAiValueCount] = {};
    const int16_t* currentAiRecord = aiRecords[0];
    std::unique_ptr<RaceEvents> raceEvents;  // made by readGameConfig
    LanguageTexts texts;
    std::string formatNumber(int32_t value) const { return ::formatNumber(texts, value); }
    std::string formatMoney(int32_t value) const { return ::formatMoney(texts, value); }
    template <size_t N>
    char* formatNumber(char (&out)[N], int32_t value) const {
        return copyText(out, N, formatNumber(value));
    }
    template <size_t N>
    char* formatMoney(char (&out)[N], int32_t value) const {
        return copyText(out, N, formatMoney(value));
    }

private:
    void logoFrame();
    void runState();
    void failLoad();
    void releaseRace();
};
