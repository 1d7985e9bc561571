#pragma once
// The application object: its state machine runs once per main-loop tick.
#include "app/AppContext.h"

struct Platform;

class Game : public AppService {
public:
    explicit Game(Platform& platform);
    ~Game() override;

    void tick();
    void pause();
    void resume();

    // The language the landscape warning is shown in (the profile's).
    int warningLanguage() const { return 0; }

    Platform& platform;
    int screenWidth = 240;
    int screenHeight = 320;
};
