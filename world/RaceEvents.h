#pragma once
// The race reward events: one table for the whole run of the game, filled from
// "game\game.cfg" at start-up, plus the on-screen message ring of the player's car.
//
// Whatever sees an event posts it with postRaceEvent (below), the one gate: it does
// nothing while the race is over, and it alone may double the money of an award.
// RaceEvents::award itself credits unconditionally.
#include <cstdint>

class Car;
class LanguageTexts;
class RaceView;
class SpriteBank;
class Surface;

// The event ids 0..36, by what posts them.
enum RaceEventId : int32_t {
    kEventNearMiss = 0,        // close past an oncoming traffic car (contacts)
    kEventSmash = 2,           // the player's car smashes a breakable (contacts)
    kEventNitroBoost = 4,      // a boost starts or is chained (driving model)
    kEventDrift = 5,           // every step of the player's drift (driving model)
    kEventDriftShort = 6,      // a drift over within 2.5 s
    kEventDriftMedium = 7,     // within 3.5 s
    kEventDriftLong = 8,       // within 7 s
    kEventDriftBothLanes = 9,  // a drift meeting both lane conditions
    kEventDriftOneLane = 10,   // one lane condition: posted with doubled money
    kEventDriftExit = 11,      // the drift's exit phase is over
    kEventTakedown = 12,
    kEventDoubleTakedown = 13,  // a second takedown within 5 s
    kEventTrafficHit = 14,
    kEventJump = 16,  // the tenth step of a flight, or up onto a kind-3 traffic vehicle
    kEventNitroPickup = 18,
    kEventCashPickup = 21,     // pickup kind 1
    kEventBigCashPickup = 22,  // pickup kind 2
    kEventChaseLost = 24,      // a pursuer gives up (posted to its target)
    kEventPoliceTakedown = 25,
    kEventPoliceTakedownDoubled = 26,  // from the fourth: posted with doubled money
    kEventBusted = 27,
    kEventCarHit = 28,
    kEventRivalAhead = 29,  // race type 23: the player fell too far behind
    kEventCrash = 31,       // a car starts a crash tumble
    kEventWrongWay = 32,    // every step the wrong way
    kEventPoliceModeTakedown = 33,
    kEventPoliceModeCarHit = 34,
    kEventPoliceModeTrafficHit = 35,
    kEventPoliceModeCarDown = 36,
};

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
    static constexpr int kMaxPending = 15;
    static constexpr int32_t kNoMessage = -1;
    static constexpr int32_t kMaxNitro = 2304;  // nine uses of 256
    // Message ages (in drawn frames): past kMessageShown a message is over; past
    // kMessageCut a waiting one takes over, shown at once from kMessageTakeOver.
    static constexpr uint32_t kMessageShown = 30;
    static constexpr uint32_t kMessageCut = 12;
    static constexpr uint32_t kMessageTakeOver = 5;
    // The frame-time bit that alternates the wording of some messages (about 4.1 s).
    static constexpr uint32_t kAlternateBit = 0x100000;

    // The message text of each event id, kNoMessage for none.
    static const int32_t eventMessageTable[kEventCount];

    RaceEventRow rows[kEventCount];
    int32_t wantedThresholds[kWantedLevels] = {};  // cumulative points for levels 1..6
    int32_t moneyMultiplier = 1;
    int32_t lastEvent = kNoEvent;
    uint32_t lastEventTime = 0;  // frame time of the last award
    uint32_t messageAge = 0;     // frames the current message has been shown
    int32_t messageHead = 0;
    int32_t messagePending = 0;
    int32_t messages[kMessageRing] = {};  // language text ids

    // Credits event id to car: money (the pop-up of the player's car first), nitro,
    // wanted points and level, the count, and the player's message. Reads the
    // running race through RaceView::active() (none: a plain race, companion none).
    // An id outside 0..36 does nothing. Callers go through postRaceEvent.
    void award(Car& car, int32_t id);
    // Appends text to the ring unless 15 wait; the text stored is the event's
    // alternative wording where the previous award's frame time or the player's
    // boost asks for one. Only award calls it.
    void queueMessage(int32_t text, int32_t id, bool playerBoosting);
    // Once per simulation step of the running race: a waiting message cuts the
    // current one short after 12 frames; a lone one is over after 30.
    void advanceMessages();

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

enum class EventMoney { kPlain, kDoubled };

// The one way an event is posted: through the running race's reward table, for
// car. Nothing without a race, nothing once the race is over. Doubled money sets
// the multiplier to 2 for this award alone and puts the previous one back.
void postRaceEvent(Car& car, int32_t id, EventMoney money = EventMoney::kPlain);
