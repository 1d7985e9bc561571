#pragma once
// The race object: lives for one race, from load step 0 to the race's end.
// The Game drives it through these operations; the race's own work is built
// behind them.
class Game;

class RaceScene {
public:
    explicit RaceScene(Game& game) : game(game) {}
    virtual ~RaceScene() = default;

    // One call per game tick; true when the race is over.
    virtual bool update() = 0;
    // Releases the race's assets before it is deleted.
    virtual void unload() = 0;

    // Load steps behind the loading screen; false abandons the load.
    virtual bool loadTrack() = 0;
    virtual bool spawnCars() = 0;
    virtual bool loadHud() = 0;
    virtual bool resetRace() = 0;

    // Opens the in-race pause menu (focus lost during a real race).
    virtual void openPauseMenu() = 0;

    Game& game;
    int raceSteps = 0;  // simulation steps since the start; 64 skips the countdown
};

// Makes the race object for the race choice of the game; null when it cannot.
RaceScene* createRaceScene(Game& game);
