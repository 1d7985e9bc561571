/*
 * Runs the program as a state machine: each tick runs at most one state, which draws, loads or
 * updates and may name the next, and then adds the elapsed time. Start-up leads from the logo
 * through configuration and profile to the menus. A race loads in steps spread over several ticks,
 * is updated until it ends, and is left through endRace. kStateHoldLogo is the common way back to
 * the menus after races, results and failed loads. Flags such as attractPending, leaveRace and
 * nextRace carry decisions from one state to another.
 */
#include "app/Game.h"

#include <new>

#include "app/ChampionData.h"
#include "core/AppContext.h"
#include "core/Platform.h"
#include "frontend/FrontEndScreen.h"
#include "frontend/PopupFrame.h"
#include "frontend/PopupPage.h"
#include "frontend/ProgressScreen.h"
#include "frontend/RootFrame.h"
#include "gfx/Mesh.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "race/RaceScene.h"

int16_t EasingTables[4097];

void buildEasingTables() {
    for (int32_t i = 0; i <= 4096; ++i) {
        // e(i) = 2i - ((i + i*i/4096) / 2): an ease-out from 0 to 4096.
        EasingTables[i] = static_cast<int16_t>(2 * i - ((i + ((i * i) >> 12)) >> 1));
    }
}

namespace {
// Game keys of the menus and their menu actions (up 0, down 1, left 2, right 3, select 4, back 5).
const std::pair<int, int> kMenuKeys[] = {{15, 0}, {16, 2}, {17, 3}, {18, 1},
                                         {19, 4}, {6, 4},  {22, 4}, {23, 5}};
const std::pair<int, int> kKeypadDirections[] = {{3, 0}, {5, 2}, {7, 3}, {9, 1}};
constexpr uint32_t kLogoMinimumTicks = 768000;  // 3000 ms in 1/256 ms
}  // namespace

// The Game's own entries of the lower floors' records: core/ declares them
// without knowing the Game.
Game* AppContext::game() { return static_cast<Game*>(service(kSlotGame)); }

bool Platform::createGame() {
    // The context comes first because the constructor registers the Game in its slot. A failed
    // allocation leaves gPlatform.game null and returns false.
    AppContext::ensure();
    Game* game = new (std::nothrow) Game(gPlatform);
    gPlatform.game = game;
    return game != nullptr;
}

Game::Game(Platform& p) : platform(&p) {
    AppContext::setService(kSlotGame, this);
    raceFactory = &createRaceScene;
    frontEndPageFactory = &makeFrontEndScreen;
    // The mini mode's switch is the run's: a new Game starts with full-size meshes.
    setMeshQuarterSize(false);
    surface = std::make_unique<Surface>(p.backBuffer, width, height, nullptr, &width, &height);
}

Game::~Game() {
    // Without championship data the profile is not written, the same condition that saveProfile
    // applies.
    if (championData) writeProfile();
    deleteRootFrame();
    unloadFrontEndArt();
    releaseRace();
    deleteProgressScreen();
    // Also what the game's first design left behind at shutdown.
    deleteLoadingScreen();
    deleteSoundQuestion();
    freeLogo();
    menuKeyMap.clear();
    surface->scene = nullptr;
    delete scene;
    scene = nullptr;
    surface.reset();
    // The slot is cleared last, so code run by the deletions above can still find the Game through
    // it.
    AppContext::clearService(kSlotGame, this);
}

// Releases the assets while the race object still exists, then the object. Without a race it does
// nothing, so callers need not check first.
void Game::releaseRace() {
    if (raceScene) {
        raceScene->releaseAssets();
        raceScene.reset();
    }
}

void Game::logoFrame() { drawLogo(); }

void Game::tick() {
    if (restartTiming) {
        elapsedMs = 0;
        lastTick = platform->tick;
    }
    // The results state without a results screen has nothing to show: back to the menus.
    if (state == kStateProgress && !progressScreen) {
        platform->keys.update();
        state = kStateHoldLogo;
        return;
    }
    runState();
    // Ticks are 1/256 ms, so 4300 of them add 16 whole ms. Unsigned subtraction keeps the
    // difference right when the counter wraps, and a difference of zero or less adds nothing. A
    // lastTick of 0 means there is no earlier pass to measure from.
    if (lastTick != 0) {
        int32_t diff = static_cast<int32_t>(platform->tick - lastTick);
        if (diff > 0) elapsedMs += diff >> 8;
    }
    restartTiming = 0;
    lastTick = platform->tick;
}

void Game::runState() {
    KeyState& keys = platform->keys;
    switch (state) {
        case kStateLoadLogo:
            keys.update();
            loadLogo();
            logoStart = platform->tick;
            state = kStateShowLogo;
            logoFrame();
            break;
        case kStateShowLogo:
            keys.update();
            logoFrame();
            state = kStateLoadConfig;
            break;
        case kStateLoadConfig:
            keys.update();
            logoFrame();
            rngSeed = platform->tick;
            loadConfiguration();
            state = kStateLoadProfile;
            break;
        case kStateLoadProfile:
            keys.update();
            logoFrame();
            loadProfileAndTexts();
            setVolume(profile.volume);
            state = kStateHoldLogo;
            break;
        case kStateHoldLogo:
            if (logo) {
                logoFrame();
                // The mask cuts the wait to whole milliseconds, so the logo goes at 3001 ms
                // (768256 ticks), not at 3000. With no logo held, this state enters the menus at
                // once, which lets it serve as the return path.
                if (((platform->tick - logoStart) & ~0xFFu) <= kLogoMinimumTicks) break;
                freeLogo();
            }
            enterMenu();
            break;
        case kStateEnterMenu:
            keys.update();
            if (firstMenuEntry) {
                loadFrontEndArt();
                drawFrontEndBackground(true);
                presentNow();
            }
            if (savePending) saveProfile(false);
            savePending = 0;
            // Only the first entry passes through kStateInitScene, which makes the scene; later
            // entries reuse it.
            if (firstMenuEntry) {
                firstMenuEntry = 0;
                state = kStateInitScene;
            } else {
                state = soundQuestionDone ? kStateMenu : kStatePrepareSoundQuestion;
            }
            break;
        case kStateInitScene:
            loadFrontEndArt();
            drawFrontEndBackground(true);
            initScene();
            presentNow();
            state = soundQuestionDone ? kStateMenu : kStatePrepareSoundQuestion;
            break;
        case kStatePrepareSoundQuestion:
            keys.update();
            keys.clear();
            // A load that fails before the question is answered leads back here, so an earlier
            // question is deleted before a new one is made.
            deleteSoundQuestion();
            createSoundQuestion();
            state = kStateMenu;
            resetTitleMenu();
            elapsedMs = 0;
            break;
        case kStateMenu:
            updateMenu();
            break;
        case kStateLoading:
            updateLoading();
            break;
        case kStateSoundQuestion:
            elapsedMs = 0;
            // While the title menu steps aside, the race runs under this state and the question
            // neither draws nor reads keys.
            if (titleMenuStepsAside()) {
                updateRace();
                break;
            }
            drawSoundQuestion();
            keys.update();
            if (keys.wasPressed(22)) {
                // The volume is raised before sound is enabled, because setSoundEnabled(true)
                // applies the stored volume and 0 would stay silent.
                if (profile.volume == 0) profile.volume = 100;
                setSoundEnabled(true);
                playTitleMusic();
                state = kStateSoundQuestionDone;
            }
            if (keys.wasPressed(23)) {
                setSoundEnabled(false);
                state = kStateSoundQuestionDone;
            }
            break;
        case kStateSoundQuestionDone:
            deleteSoundQuestion();
            keys.update();
            unloadFrontEndArt();
            state = kStateRace;
            keys.clear();
            soundQuestionDone = 1;
            elapsedMs = 0;
            break;
        case kStateRace:
            updateRace();
            break;
        case kStateProgress: {
            keys.update();
            int r = updateProgressScreen();
            if (r == 0) {
                drawProgressScreen();
            } else if (r == 1) {
                state = kStateHoldLogo;
                // After a garage race or a won car the menus open directly; otherwise the attract
                // race comes next. enterMenu reads this flag to decide whether to make the root
                // frame.
                attractPending = (raceFromGarage || wonCarCount > 0) ? 0 : 1;
                deleteProgressScreen();
            }
            break;
        }
        case kStatePaused:
            break;
        case kStateQuit:
            platform->quitRequested = 1;
            break;
        default:
            break;
    }
}

void Game::enterMenu() {
    platform->keys.update();
    elapsedMs = 0;
    reloadStandardFonts(true);
    loadStep = loadStepCount = 0;
    if (!attractPending) {
        createRootFrame();
        if (musicPending) {
            stopAllSounds();
            playTitleMusic();
            musicPending = 0;
        }
    }
    // The map is rebuilt from the menu keys alone; dispatchMenuKeys adds the keypad directions
    // again at each call.
    menuKeyMap.clear();
    for (auto [key, action] : kMenuKeys) menuKeyMap[key] = action;
    state = kStateEnterMenu;
}

void Game::updateMenu() {
    if (!attractPending) {
        dispatchMenuKeys(rootFrame, true);
        drawRootFrame();
        // Closing the last page sets attractPending, and the test below then starts the attract
        // race in this same pass.
        if (rootFramePagesEmpty()) {
            attractPending = 1;
            beginLoadingScreen();
        }
    }
    if (attractPending) {
        startAttractRace();
    } else if (state == kStateLoading) {
        beginLoadingScreen();
    } else {
        closeLoadingScreen();
    }
    // The root frame lives only as long as the menu state, so whatever led out of the menu above
    // also drops the frame.
    if (state != kStateMenu) deleteRootFrame();
}

void Game::failLoad() {
    // The half-built race object goes at once, so the next load starts clean.
    releaseRace();
    loadStep = loadStepCount = 0;
    closeLoadingScreen();
    state = kStateHoldLogo;
    // Only a completed load resets this count, so failures add up across menu visits. Once the
    // flags are cleared at the third, enterMenu makes the root frame instead of heading for
    // another attract race.
    ++loadFailures;
    if (loadFailures >= kMaxLoadFailures) {
        // Stop starting races that cannot load: stay in the menus.
        attractPending = 0;
        attractRace = 0;
    }
}

// Does one load step per call. Step 0 sets the count to 6, steps 1 to 5 do the rest, and step 6
// means loaded. From there a plain splash jumps to 8, while a tip page goes to 7, waits for a key,
// then goes to 8, where the load is closed.
void Game::updateLoading() {
    KeyState& keys = platform->keys;
    if (loadStep != 0) keys.update();
    drawLoadingStep(loadStep, loadStepCount - 1);
    // Before step 0 has run the count is still 0, and without the first test 0 >= 0 would pass for
    // a finished load.
    if (loadStepCount != 0 && loadStep >= loadStepCount) {
        if (!loadingWaitsForKey()) {
            loadStep = static_cast<uint8_t>(loadStepCount + 2);
            keys.clear();
        } else if (loadStep == loadStepCount) {
            // Step 7 gives the tip page one more pass before keys count; then only a new press
            // ends the wait, not a key held since earlier.
            loadStep = static_cast<uint8_t>(loadStepCount + 1);
        } else if (keys.down & ~keys.prevDown) {
            loadStep = static_cast<uint8_t>(loadStepCount + 2);
            keys.clear();
        }
    } else {
        bool ok = true;
        switch (loadStep) {
            case 0:
                reloadStandardFonts(false);
                releaseTitleMenuSheets();
                // The attract race is set up before the track and car are copied, so the copies
                // match what is about to load.
                if (attractRace) startAttractRace();
                raceLoadTrack = raceCity;
                raceLoadCar = raceCar;
                keys.update();
                // The old race goes before the new one is made, so the two never hold their assets
                // together. An empty or failing factory gives null and ends in failLoad.
                releaseRace();
                raceScene.reset(raceFactory ? raceFactory(*this) : nullptr);
                ok = raceScene != nullptr;
                if (ok) {
                    raceScene->attach(*this);
                    loadAllSounds();
                    loadStepCount = 6;
                }
                break;
            case 1: ok = raceScene->loadTrack(); break;
            case 2: ok = raceScene->spawnCars(); break;
            case 3: break;
            case 4: ok = raceScene->loadHud(); break;
            case 5: ok = raceScene->resetRace(); break;
            default: break;
        }
        if (!ok) {
            failLoad();
            return;
        }
        ++loadStep;
    }
    if (loadStepCount != 0 && loadStep == loadStepCount + 2) {
        loadStep = loadStepCount = 0;
        loadFailures = 0;
        closeLoadingScreen();
        state = stateAfterLoading;
        // The sound question follows just the first completed load; from then on a load leads
        // straight into the race, unless another state is set.
        if (stateAfterLoading == kStateSoundQuestion) stateAfterLoading = kStateRace;
        if (attractRace) {
            raceScene->raceSteps = 64;
            if (musicPending) {
                if (!titleMusicPlaying()) {
                    stopAllSounds();
                    playTitleMusic();
                }
                musicPending = 0;
            }
        }
    }
}

void Game::updateRace() {
    // A missing race counts as over, so this state cannot get stuck without one.
    bool over = raceScene ? raceScene->update(*this) != 0 : true;
    if (over || leaveRace) endRace();
}

void Game::endRace() {
    releaseRace();
    freeSkidMarkTextures();
    // An explicit target state comes first, then a next or repeated race, then the menus. The
    // target is used once and set back to -1. A leaveRace without a target falls through to the
    // other two cases.
    if (leaveRace && afterRaceState != -1) {
        state = afterRaceState;
        afterRaceState = -1;
    } else if (nextRace || retryRace) {
        // A retry needs no reset of the step counters here, since updateLoading left both at 0
        // when the race finished loading.
        if (nextRace) beginLoadingScreen();
        state = kStateLoading;
        nextRace = 0;
        retryRace = 0;
    } else {
        state = kStateHoldLogo;
    }
    leaveRace = 0;
}

void Game::initScene() {
    buildEasingTables();
    if (!scene) scene = new Scene();
    surface->scene = scene;
}

bool Game::dispatchMenuKeys(Widget* frame, bool poll) {
    KeyState& keys = platform->keys;
    if (poll) keys.update();
    for (auto [key, action] : kKeypadDirections) menuKeyMap[key] = action;
    if (!frame) return false;
    // In ascending key order: a new press goes in as an action, a release as a release.
    for (auto [key, action] : menuKeyMap) {
        // Shifting a 32-bit value by 32 or more is undefined, so keys outside 0 to 31 are skipped.
        if (key < 0 || key >= 32) continue;
        const uint32_t bit = 1u << key;
        const bool down = (keys.down & bit) != 0, before = (keys.prevDown & bit) != 0;
        // Key 18 down now but not in prevDown sends action 1; a key held over both passes sends
        // nothing.
        if (down && !before) {
            frame->handleInput(action);
        } else if (!down && before) {
            frame->keyReleased(action);
        }
    }
    frame->update();
    return frame->id >= 1;
}

void Game::pause() {
    // Noted before the sounds stop, since afterwards the music would always read as silent.
    titleMusicWasPlaying = titleMusicPlaying() ? 1 : 0;
    stopAllSounds();
    if (state == kStateRace) {
        if (!raceScene) return;
        if (!attractRace) raceScene->pauseRequest = 1;
        pausedState = kStateRace;
        state = kStatePaused;
        return;
    }
    // A second pause must not store kStatePaused as the state to return to, or resume would never
    // leave the pause.
    if (state == kStatePaused) return;
    pausedState = state;
    state = kStatePaused;
    if (pausedState == kStateMenu && rootFrame) notifyRootFramePause(true);
}

void Game::resume() {
    if (titleMusicWasPlaying) {
        playTitleMusic();
        titleMusicWasPlaying = 0;
    }
    // The next tick restarts its clock from the present, so the time spent paused is not counted.
    restartTiming = 1;
    platform->keys.clear();
    if (state == kStatePaused) {
        state = pausedState;
        pausedState = kStatePaused;
        if (state == kStateMenu && rootFrame) notifyRootFramePause(false);
    }
}

void Game::setSoundEnabled(bool on) {
    // Switching off overwrites the stored volume, so switching on again needs a new value first,
    // as the sound question gives.
    if (!on) profile.volume = 0;
    applyMasterVolume(on ? 2 * profile.volume : 0);
}

void Game::setVolume(int v) {
    // Clamped to 0 to 100 and applied doubled: 130 is stored as 100 and gives a master volume of
    // 200.
    profile.volume = static_cast<uint8_t>(v < 0 ? 0 : v > 100 ? 100 : v);
    applyMasterVolume(2 * profile.volume);
}

bool Game::saveProfile(bool showMessage) {
    // The message goes in the front end's frame, else in the race's pause menu, else
    // in its lost-race question.
    MenuFrame* frame = nullptr;
    if (showMessage) {
        frame = rootFrame;
        if (!frame && raceScene)
            frame = raceScene->overlay ? raceScene->overlay.get() : raceScene->endMenu.get();
    }
    if (frame) {
        // Made as a child of the frame but never pushed: drawn once, straight on
        // the back buffer before the file is written, then left for deletion.
        PopupPage* message = new PopupPage(getText(922), frame);
        message->update();
        message->update();
        surface->setBuffer(platform->backBuffer, width, height);
        message->draw(surface.get());
        // The page is handed to the frame for later deletion, so it must not be deleted here as
        // well.
        frame->deleteLater(message);
        presentNow();
    }
    // Having nothing to write counts as success, so no failure page appears.
    if (!championData) return true;
    const bool saved = writeProfile();
    // The failure page needs a frame; a silent save reports failure through the return value
    // alone.
    if (frame && !saved) frame->pushPage(new PopupPage(getText(1148), frame), true);
    return saved;
}

void Game::ensureLoadingScreen() {
    setSceneDrawing(false);
    createLoadingScreen();
}

void Game::beginLoadingScreen() {
    // Zeroed counters make updateLoading begin at step 0. The draw below uses the same arguments,
    // 0 and -1, as its first pass.
    loadStep = loadStepCount = 0;
    setSceneDrawing(false);
    createLoadingScreen();
    drawLoadingStep(0, -1);
}

// Also called on menu passes where no load has begun, so it must tolerate a loading screen that
// does not exist.
void Game::closeLoadingScreen() {
    setSceneDrawing(true);
    deleteLoadingScreen();
}
