#pragma once
// The race reward events: one table for the whole run of the game, filled from
// "game\game.cfg" at start-up, plus the on-screen message ring of the player's car.
#include <cstdint>

class LanguageTexts;
class SpriteBank;
class Surface;

// The reward of one event id; all four come from signed 16-bit file values.
struct RaceEventRow {
    int32_t money = 0;         // cash credited; negative is a loss
    int32_t nitro = 0;         // nitro added, scaled by the car's nitro rate / 256
    int32_t wantedPoints = 0;  // counted over the whole race
    int32_t priority = 0;      // whether the message may replace the one on screen
};

// One car's score of a race: its money, its wanted level and how often each
// event happened to it. Clear when the car is made; the reward events keep it.
struct RaceScore {
    int32_t money = 0;
    int32_t moneyLost = 0;
    int32_t wantedLevel = 0;
    int32_t wantedPoints = 0;
    int32_t eventCounts[37] = {};  // by event id, RaceEvents::kEventCount of them

    void clear() { *this = RaceScore(); }
};

class RaceEvents {
public:
    static constexpr int kEventCount = 37;
    static constexpr int kNoEvent = 37;
    static constexpr int kWantedLevels = 6;
    static constexpr int kMessageRing = 16;

    RaceEventRow rows[kEventCount];
    int32_t wantedThresholds[kWantedLevels] = {};  // cumulative points for levels 1..6
    int32_t moneyMultiplier = 1;
    int32_t lastEvent = kNoEvent;
    uint32_t lastEventTime = 0;  // frame time of the last award
    uint32_t messageAge = 0;     // frames the current message has been shown
    int32_t messageHead = 0;
    int32_t messagePending = 0;
    int32_t messages[kMessageRing] = {};  // language text ids

    // At the start of every race: plain money and no message waiting; the rest
    // carries over from race to race.
    void resetForRace() {
        moneyMultiplier = 1;
        messagePending = 0;
    }

    // The current message, sliding in from the right edge, resting, sliding out;
    // ages it by one frame unless an overlay is open (drawn by the HUD, race/).
    void drawMessage(Surface& surface, SpriteBank& font, const LanguageTexts& texts,
                     int32_t duelGap, bool overlayOpen);
};
static_assert(sizeof(RaceScore::eventCounts) / sizeof(int32_t) == RaceEvents::kEventCount,
              "one counter per event");
