// The reward events: award, the message ring and the one poster.
#include "world/RaceEvents.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "world/Car.h"
#include "world/RaceView.h"

namespace {

constexpr int32_t kPoliceRace = 22;  // the player hunts: nobody gains wanted points
constexpr int32_t kLenientCompanion = 1;

// The running race, or the "no race" answers.
const RaceView& raceOrNone() {
    static const RaceView none;
    const RaceView* view = RaceView::active();
    return view ? *view : none;
}

RaceView* activeRace() {
    return RaceView::active();
}

}  // namespace

const int32_t RaceEvents::eventMessageTable[kEventCount] = {
    668, 668, 667, -1, -1, -1,  -1,  671, 672, 674, 675, -1,  650, 654, 662, 663, 665, 666, -1,
    -1,  -1,  -1,  -1, -1, 658, 656, 657, 661, 653, 670, 655, 659, 681, 676, 677, 679, 680,
};

void RaceEvents::award(Car& car, int32_t id) {
    if (id < 0 || id >= kEventCount) return;
    const RaceEventRow& r = rows[id];
    // A tumbling car earns and loses nothing, though events without money still count.
    if (car.isCrashing() && r.money != 0) return;
    const RaceView& race = raceOrNone();
    RaceScore& score = car.score;

    int64_t m = r.money;
    if (id == kEventBusted) {
        // Busted costs half the race's winnings, a quarter with the lenient companion.
        const int64_t won = std::max<int32_t>(score.money, 0);
        m = -(race.companion() == kLenientCompanion ? won / 4 : won / 2);
    }
    if (car.isPlayerCar() && m != 0) {
        // The pop-up shows the amount before the multiplier, and the multiplier.
        if (RaceView* view = activeRace())
            view->pushMoneyPopup(saturate32(m), m > 0 ? moneyMultiplier : 1);
    }
    if (m > 0) m *= moneyMultiplier;
    score.money = saturate32(int64_t{score.money} + m);
    if (m < 0) score.moneyLost = saturate32(int64_t{score.moneyLost} + m);
    if (score.money < 0) score.money = 0;

    const int64_t nitro = floorShift(int64_t{car.nitroRate} * r.nitro, 8);
    car.nitroReserve =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{car.nitroReserve} + nitro, 0, kMaxNitro));
    if (id == kEventNitroPickup) {
        if (RaceView* view = activeRace()) view->startNitroIcon();
    }

    if (!car.police && race.currentRaceType() != kPoliceRace) {
        score.wantedPoints = saturate32(int64_t{score.wantedPoints} + r.wantedPoints);
        const int32_t level = score.wantedLevel;
        // At most one level an award: the next award may raise it further.
        if (level >= 0 && level < kWantedLevels && score.wantedPoints >= wantedThresholds[level]) {
            score.wantedLevel = level + 1;
            car.onWantedLevelUp(score.wantedLevel);
        }
    }
    if (score.eventCounts[id] < INT32_MAX) score.eventCounts[id] += 1;

    // The same event again (of whichever car) shows nothing new.
    if (id == lastEvent) return;
    if (car.isPlayerCar() && eventMessageTable[id] != kNoMessage) {
        const bool boosting = car.boostTimer > 0;
        if (messageAge > kMessageShown) {
            messageAge = 0;
            queueMessage(eventMessageTable[id], id, boosting);
        } else if (lastEvent < 0 || lastEvent >= kEventCount ||
                   r.priority >= rows[lastEvent].priority) {
            queueMessage(eventMessageTable[id], id, boosting);
        }
    }
    lastEvent = id;
    lastEventTime = race.frameTime();
}

void RaceEvents::queueMessage(int32_t text, int32_t id, bool playerBoosting) {
    if (messagePending >= kMaxPending) return;
    // The wording alternates with the time of the award before this one.
    const bool alternate = (lastEventTime & kAlternateBit) != 0;
    if (id == kEventCrash && alternate) text = 660;
    if (id == kEventPoliceModeCarHit && alternate) text = 678;
    if (id == kEventTakedown) {
        if (alternate) text = 651;
        if (playerBoosting) text = 664;
    }
    const int32_t head = messageHead & (kMessageRing - 1);
    const int32_t pending = std::max<int32_t>(messagePending, 0);
    messages[(head + pending) & (kMessageRing - 1)] = text;
    messagePending = pending + 1;
}

void RaceEvents::advanceMessages() {
    if (messagePending > 1 && messageAge > kMessageCut) {
        messageHead = (messageHead + 1) & (kMessageRing - 1);
        messagePending -= 1;
        messageAge = kMessageTakeOver;  // shown at once, without sliding in
    } else if (messageAge > kMessageShown) {
        lastEvent = kNoEvent;
        messagePending = 0;
    }
}

void postRaceEvent(Car& car, int32_t id, EventMoney money) {
    const RaceView* race = RaceView::active();
    if (!race || race->raceIsOver()) return;
    RaceEvents* events = race->raceEvents();
    if (!events) return;
    if (money == EventMoney::kPlain) {
        events->award(car, id);
        return;
    }
    const int32_t previous = events->moneyMultiplier;
    events->moneyMultiplier = 2;
    events->award(car, id);
    events->moneyMultiplier = previous;
}
