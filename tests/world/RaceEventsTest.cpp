// The reward events: award, the message ring and the poster, as scripted
// sequences over a fake race, one row per rule and edge case.
#include "world/RaceEvents.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "tests/support/TestDataFolder.h"
#include "tests/world/FakeRace.h"
#include "tests/world/TestCar.h"

namespace {

// The rows the scripts award (money, nitro, wanted points, priority).
void fillRows(RaceEvents& e) {
    e.rows[kEventTrafficHit] = {100, 0, 10, 5};     // message 662
    e.rows[kEventCarHit] = {50, 0, 0, 3};           // 653
    e.rows[kEventDriftMedium] = {200, 0, 0, 1};     // 671
    e.rows[kEventDrift] = {32767, 0, 0, 0};         // no message
    e.rows[kEventDriftOneLane] = {100, 0, 0, 2};    // 675
    e.rows[kEventTakedown] = {500, 0, 0, 8};        // 650 / 651 / 664
    e.rows[kEventPoliceModeCarHit] = {0, 0, 0, 8};  // 677 / 678
    e.rows[kEventCrash] = {0, 0, 0, 9};             // 659 / 660
    e.rows[kEventBusted] = {0, 0, 0, 9};            // 661; the amount comes from the score
    e.rows[kEventWrongWay] = {-20, 0, 0, 0};        // 681
    e.rows[kEventNitroPickup] = {0, 256, 0, 0};     // no message
    const int32_t thresholds[6] = {100, 200, 300, 400, 500, 600};
    // Threshold i is what the score needs to go from level i to i + 1, so 100 points give level 1
    // and 600 the last, level 6.
    for (int i = 0; i < 6; ++i) e.wantedThresholds[i] = thresholds[i];
}

// Member order matters: the data folder comes first so that it outlives the race and the cars, and
// the race comes before the reference into it. Making the race also installs it as the active one,
// which is how postRaceEvent reaches these same events.
struct Script {
    TestDataFolder empty{TestDataFolder::kEmpty};
    FakeRace race;
    RaceEvents& events = race.events;
    std::unique_ptr<Car> player = testcar::make(kCarPlayer);
    std::unique_ptr<Car> opponent = testcar::make();
    Script() { fillRows(events); }
    Car& car(int who) { return who == 0 ? *player : *opponent; }
};

// kAward calls the events directly, while the two post operations go through postRaceEvent and its
// check that a race is running. kAge and kTime only set a field; kAdvance makes one call of
// advanceMessages, so a script decides exactly how old a message is when it runs.
enum Op { kAward, kPost, kPostDoubled, kAge, kTime, kAdvance };
struct Step {
    Op op;
    int32_t value = 0;  // event id, age or time
    int who = 0;        // 0 the player's car, 1 an opponent
};
constexpr int P = 0, O = 1;

// Run in the order prepare, steps, check; prepare sets state the steps cannot reach, such as a
// score or a changed row.
struct Case {
    const char* name;
    std::function<void(Script&)> prepare;
    std::vector<Step> steps;
    std::function<void(Script&)> check;
};

void run(Script& s, const std::vector<Step>& steps) {
    for (const Step& st : steps) {
        switch (st.op) {
            case kAward:
                s.events.award(s.car(st.who), st.value);
                break;
            case kPost:
                postRaceEvent(s.car(st.who), st.value);
                break;
            case kPostDoubled:
                postRaceEvent(s.car(st.who), st.value, EventMoney::kDoubled);
                break;
            case kAge:
                s.events.messageAge = static_cast<uint32_t>(st.value);
                break;
            case kTime:
                s.race.time = static_cast<uint32_t>(st.value);
                break;
            case kAdvance:
                s.events.advanceMessages();
                break;
        }
    }
}

using Popups = std::vector<std::pair<int32_t, int32_t>>;
const auto nothing = [](Script&) {};

// The current message and how many wait.
void expectShown(Script& s, int32_t pending, int32_t text) {
    // The text is compared only when a message is pending, so callers expecting none pass 0 for
    // it.
    EXPECT_EQ(s.events.messagePending, pending);
    if (pending > 0) {
        // The mask keeps the index within the ring's 16 slots.
        EXPECT_EQ(s.events.messages[s.events.messageHead & 15], text);
    }
}

TEST(RaceEventsAward, ScriptedSequences) {
    const Case cases[] = {
        {"a crashing car gets no money event at all",
         [](Script& s) { s.player->crashFrame = 0; },
         {{kAward, kEventTrafficHit}},
         [](Script& s) {
             // A crashFrame of 0 already counts as crashing. The row carries money, so the award
             // is refused as a whole: no count, no wanted points, and lastEvent stays as it was.
             EXPECT_EQ(s.player->score.money, 0);
             EXPECT_EQ(s.player->score.wantedPoints, 0);
             EXPECT_EQ(s.player->score.eventCounts[kEventTrafficHit], 0);
             EXPECT_TRUE(s.race.popups.empty());
             EXPECT_EQ(s.events.lastEvent, RaceEvents::kNoEvent);
             expectShown(s, 0, 0);
         }},
        {"a crashing car still gets the events without money",
         [](Script& s) { s.player->crashFrame = 0; },
         {{kAward, kEventCrash}},
         [](Script& s) {
             // The crash row has no money, so the refusal above does not apply. The text is 659
             // because no earlier award has set the time bit that selects 660.
             EXPECT_EQ(s.player->score.eventCounts[kEventCrash], 1);
             expectShown(s, 1, 659);
         }},
        {"busted with 1001 loses 500",
         [](Script& s) { s.player->score.money = 1001; },
         {{kAward, kEventBusted}},
         [](Script& s) {
             // The amount is half the money, rounded down: 1001 / 2 = 500, which leaves 501. The
             // row's own amount of 0 plays no part.
             EXPECT_EQ(s.player->score.money, 501);
             EXPECT_EQ(s.player->score.moneyLost, -500);
             EXPECT_EQ(s.race.popups, (Popups{{-500, 1}}));
             expectShown(s, 1, 661);
         }},
        {"busted with companion 1 loses a quarter",
         [](Script& s) {
             s.player->score.money = 1001;
             s.race.companionValue = 1;
         },
         {{kAward, kEventBusted}},
         [](Script& s) {
             // 1001 / 4 = 250, so 751 is left.
             EXPECT_EQ(s.player->score.money, 751);
             EXPECT_EQ(s.player->score.moneyLost, -250);
             EXPECT_EQ(s.race.popups, (Popups{{-250, 1}}));
         }},
        {"busted with nothing won costs nothing and shows no pop-up",
         nothing,
         {{kAward, kEventBusted}},
         [](Script& s) {
             // Half of 0 is 0, and an amount of 0 pushes no pop-up.
             EXPECT_EQ(s.player->score.moneyLost, 0);
             EXPECT_TRUE(s.race.popups.empty());
         }},
        {"multiplier 2 pushes the plain amount and adds double",
         [](Script& s) { s.events.moneyMultiplier = 2; },
         {{kAward, kEventTrafficHit}},
         [](Script& s) {
             // The score gets 100 * 2, while the pop-up receives amount and multiplier apart.
             EXPECT_EQ(s.player->score.money, 200);
             EXPECT_EQ(s.race.popups, (Popups{{100, 2}}));
         }},
        {"a loss ignores the multiplier and money stops at 0",
         [](Script& s) {
             s.events.moneyMultiplier = 2;
             s.player->score.money = 10;
         },
         {{kAward, kEventWrongWay}},
         [](Script& s) {
             // 10 - 20 stops at 0, yet moneyLost records the full 20. The pop-up carries
             // multiplier 1 although 2 is set.
             EXPECT_EQ(s.player->score.money, 0);
             EXPECT_EQ(s.player->score.moneyLost, -20);
             EXPECT_EQ(s.race.popups, (Popups{{-20, 1}}));
         }},
        {"an opponent gets money, no pop-up and no message",
         nothing,
         {{kAward, kEventTrafficHit, O}},
         [](Script& s) {
             EXPECT_EQ(s.opponent->score.money, 100);
             EXPECT_EQ(s.opponent->score.wantedPoints, 10);
             EXPECT_TRUE(s.race.popups.empty());
             expectShown(s, 0, 0);
             // The opponent's award still becomes the last event, which matters to the repeat rule
             // tested further down.
             EXPECT_EQ(s.events.lastEvent, kEventTrafficHit);
         }},
        {"the same event twice while shown shows once",
         nothing,
         {{kAward, kEventTrafficHit}, {kAge, 10}, {kAward, kEventTrafficHit}},
         [](Script& s) {
             // The second award matches lastEvent while its message is up, so no message is added;
             // the count and the money go up all the same.
             expectShown(s, 1, 662);
             EXPECT_EQ(s.player->score.eventCounts[kEventTrafficHit], 2);
             EXPECT_EQ(s.player->score.money, 200);
         }},
        {"the same event shows again once the message is over",
         nothing,
         {{kAward, kEventTrafficHit}, {kAge, 31}, {kAdvance}, {kAward, kEventTrafficHit}},
         [](Script& s) {
             // Age 31 is past the limit of 30, so the advance ends the message and clears
             // lastEvent. The second hit is then no repeat, and its message starts at age 0.
             expectShown(s, 1, 662);
             EXPECT_EQ(s.events.messageAge, 0u);
         }},
        {"an opponent's event between two of the player's lets the second show",
         nothing,
         {{kAward, kEventTrafficHit}, {kAward, kEventCarHit, O}, {kAward, kEventTrafficHit}},
         [](Script& s) {
             // The opponent's car hit replaces lastEvent without queuing a message, so the
             // player's second traffic hit no longer counts as a repeat. Its priority equals that
             // of the message on show, so it is not dropped either.
             EXPECT_EQ(s.events.messagePending, 2);
             EXPECT_EQ(s.events.messages[1], 662);
         }},
        {"a lower priority is dropped while the message is young",
         nothing,
         {{kAward, kEventTrafficHit}, {kAge, 30}, {kAward, kEventDriftMedium}},
         [](Script& s) {
             // Priority 1 against 5 at age 30 loses the message only: the money is 100 + 200 and
             // lastEvent moves on.
             expectShown(s, 1, 662);
             EXPECT_EQ(s.events.lastEvent, kEventDriftMedium);
             EXPECT_EQ(s.player->score.money, 300);
         }},
        {"a lower priority is queued once the message is old",
         nothing,
         {{kAward, kEventTrafficHit}, {kAge, 31}, {kAward, kEventDriftMedium}},
         [](Script& s) {
             // One frame older than in the case above, and the message is queued behind the first.
             // Queuing also sets the age back to 0.
             EXPECT_EQ(s.events.messagePending, 2);
             EXPECT_EQ(s.events.messages[1], 671);
             EXPECT_EQ(s.events.messageAge, 0u);
         }},
        {"the 16th pending message is dropped",
         [](Script& s) { s.events.rows[kEventCarHit].priority = 5; },
         [] {
             // The two events alternate so that none repeats the last one, and prepare gives them
             // equal priority so that none is dropped for that. Only the full ring can refuse a
             // message here.
             std::vector<Step> st;
             for (int i = 0; i < 16; ++i)
                 st.push_back({kAward, i % 2 ? kEventCarHit : kEventTrafficHit});
             return st;
         }(),
         [](Script& s) {
             // Of 16 slots at most 15 are used, so slot 15 keeps its 0. The refused award is the
             // last car hit; the eight traffic hits fall on the even turns.
             EXPECT_EQ(s.events.messagePending, 15);
             for (int i = 0; i < 15; ++i) EXPECT_EQ(s.events.messages[i], i % 2 ? 653 : 662) << i;
             EXPECT_EQ(s.events.messages[15], 0);
             EXPECT_EQ(s.player->score.eventCounts[kEventTrafficHit], 8);
         }},
        {"exactly the threshold raises the level",
         [](Script& s) { s.player->score.wantedPoints = 90; },
         {{kAward, kEventTrafficHit}},
         [](Script& s) {
             // 90 + 10 = 100 meets the first threshold, and meeting it is enough. The next case
             // starts at 89, ends at 99 and stays at level 0.
             EXPECT_EQ(s.player->score.wantedPoints, 100);
             EXPECT_EQ(s.player->score.wantedLevel, 1);
         }},
        {"one point short raises nothing",
         [](Script& s) { s.player->score.wantedPoints = 89; },
         {{kAward, kEventTrafficHit}},
         [](Script& s) { EXPECT_EQ(s.player->score.wantedLevel, 0); }},
        {"points past several thresholds raise one level per award",
         [](Script& s) { s.events.rows[kEventTrafficHit].wantedPoints = 350; },
         {{kAward, kEventTrafficHit},
          {kAward, kEventCarHit},
          {kAward, kEventCarHit},
          {kAward, kEventCarHit}},
         [](Script& s) {
             // 350 points pass the thresholds 100, 200 and 300, but an award raises one level at
             // most: the traffic hit gives level 1, the next two car hits 2 and 3. The fourth
             // award finds 400 out of reach. Car hits bring no points, so the level is checked on
             // awards without any too.
             EXPECT_EQ(s.player->score.wantedPoints, 350);
             EXPECT_EQ(s.player->score.wantedLevel, 3);
         }},
        {"the wanted level stops at 6",
         [](Script& s) {
             // Six thresholds are set, indexes 0 to 5, so at level 6 there is no next one to
             // compare with, however many points there are.
             s.player->score.wantedLevel = 6;
             s.player->score.wantedPoints = 5000;
         },
         {{kAward, kEventTrafficHit}},
         [](Script& s) { EXPECT_EQ(s.player->score.wantedLevel, 6); }},
        {"the player's police car gains no wanted points",
         [](Script& s) { s.player->police = 1; },
         {{kAward, kEventTrafficHit}},
         [](Script& s) {
             // Only the wanted points are withheld from a police car; the money is paid as usual.
             EXPECT_EQ(s.player->score.wantedPoints, 0);
             EXPECT_EQ(s.player->score.money, 100);
         }},
        {"nobody gains wanted points in race type 22",
         [](Script& s) { s.race.type = 22; },
         {{kAward, kEventTrafficHit, O}, {kAward, kEventTrafficHit}},
         [](Script& s) {
             // The fake race's default type is 20, in which both cars would gain 10 points each.
             EXPECT_EQ(s.opponent->score.wantedPoints, 0);
             EXPECT_EQ(s.player->score.wantedPoints, 0);
         }},
        {"crash and police-mode hit texts alternate by the previous award's time",
         [](Script& s) { s.events.rows[kEventPoliceModeCarHit].priority = 9; },
         {{kTime, 0x100000},
          {kAward, kEventTrafficHit},
          {kTime, 0},
          {kAward, kEventCrash},
          {kAward, kEventPoliceModeCarHit},
          {kAward, kEventCrash}},
         [](Script& s) {
             // The text depends on bit 0x100000 of lastEventTime, read before the current award
             // stores its own time. The traffic hit stores it set, so the first crash shows 660
             // and then stores time 0, which gives the later awards their other texts. The
             // priority raised to 9 keeps the police-mode hit from being dropped behind the crash.
             EXPECT_EQ(s.events.messagePending, 4);
             EXPECT_EQ(s.events.messages[1], 660);  // the bit of the first award's time
             EXPECT_EQ(s.events.messages[2], 677);  // the crash's time had it clear
             EXPECT_EQ(s.events.messages[3], 659);
         }},
        {"police-mode hit text with the bit set",
         [](Script& s) { s.events.lastEventTime = 0x100000; },
         {{kAward, kEventPoliceModeCarHit}},
         [](Script& s) { expectShown(s, 1, 678); }},
        {"takedown text with the bit set",
         [](Script& s) { s.events.lastEventTime = 0x1FFFFF; },
         {{kAward, kEventTakedown}},
         [](Script& s) { expectShown(s, 1, 651); }},
        {"takedown text while the player boosts, whatever the bit",
         [](Script& s) { s.player->boostTimer = 5; },
         {{kAward, kEventTakedown},
          {kTime, 0x100000},
          {kAward, kEventCarHit},
          {kAward, kEventTakedown}},
         [](Script& s) {
             // The car hit is needed between the takedowns: it becomes the last event, so the
             // second takedown is no repeat, and it stores a time with the bit set, which would
             // give 651 without the boost.
             EXPECT_EQ(s.events.messagePending, 2);  // the car hit's lower priority is dropped
             EXPECT_EQ(s.events.messages[0], 664);
             EXPECT_EQ(s.events.messages[1], 664);
         }},
        {"plain takedown text",
         nothing,
         {{kAward, kEventTakedown}},
         [](Script& s) { expectShown(s, 1, 650); }},
        {"a waiting message cuts in after 12 frames",
         [](Script& s) {
             // Starting at slot 15 makes the next message wrap round to slot 0.
             s.events.messagePending = 2;
             s.events.messageHead = 15;
         },
         {{kAge, 12}, {kAdvance}, {kAge, 13}, {kAdvance}},
         [](Script& s) {
             // The cut-in needs an age above 12, and the message that takes over starts at age 5,
             // not 0. That 5 also shows that the first advance did nothing: had it cut in at 12,
             // the second would have met a lone message of age 13, which is not over yet.
             EXPECT_EQ(s.events.messageHead, 0);
             EXPECT_EQ(s.events.messagePending, 1);
             EXPECT_EQ(s.events.messageAge, 5u);
         }},
        {"a lone message is over after 30 frames",
         [](Script& s) {
             s.events.messagePending = 1;
             s.events.lastEvent = kEventCarHit;
         },
         {{kAge, 30}, {kAdvance}},
         [](Script& s) {
             // Age 30 is still within the limit, so the first advance leaves both the message and
             // lastEvent alone.
             EXPECT_EQ(s.events.messagePending, 1);
             EXPECT_EQ(s.events.lastEvent, kEventCarHit);
             // The check goes one frame further itself, to see both sides of the limit. Ending the
             // last message clears lastEvent, which lets the same event show again, and the head
             // stays where it was.
             s.events.messageAge = 31;
             s.events.advanceMessages();
             EXPECT_EQ(s.events.messagePending, 0);
             EXPECT_EQ(s.events.lastEvent, RaceEvents::kNoEvent);
             EXPECT_EQ(s.events.messageHead, 0);
         }},
        {"ids outside 0..36 do nothing",
         nothing,
         {{kAward, -1}, {kAward, 37}, {kAward, INT32_MIN}, {kAward, INT32_MAX}},
         [](Script& s) {
             // Both neighbours of the range and both extremes of the type are tried. 768 is the
             // test car's untouched nitro reserve.
             EXPECT_EQ(s.events.lastEvent, RaceEvents::kNoEvent);
             EXPECT_EQ(s.player->nitroReserve, 768);
             for (int32_t c : s.player->score.eventCounts) EXPECT_EQ(c, 0);
         }},
        {"money, money lost and wanted points saturate",
         [](Script& s) {
             // Each value is put so close to its limit that one award would overflow it: the drift
             // adds 32767 * 2 to a score 100 below the maximum, the wrong way takes 20 from 10
             // above the minimum, and the traffic hit adds 10 wanted points where 1 fits.
             s.events.moneyMultiplier = 2;
             s.player->score.money = INT32_MAX - 100;
             s.opponent->score.moneyLost = INT32_MIN + 10;
             s.opponent->score.wantedPoints = INT32_MAX - 1;
         },
         {{kAward, kEventDrift}, {kAward, kEventWrongWay, O}, {kAward, kEventTrafficHit, O}},
         [](Script& s) {
             EXPECT_EQ(s.player->score.money, INT32_MAX);
             EXPECT_EQ(s.opponent->score.moneyLost, INT32_MIN);
             EXPECT_EQ(s.opponent->score.wantedPoints, INT32_MAX);
         }},
        {"nitro is a floor division and stays within 0..2304",
         [](Script& s) {
             // Nitro is the row's amount times the rate over 256. Rounding towards zero would make
             // -255 / 256 nothing and leave the reserve at 768, so 767 tells the two roundings
             // apart.
             s.player->nitroRate = 255;
             s.events.rows[kEventCarHit].nitro = -1;
             s.events.rows[kEventDriftMedium].nitro = 1;
             s.opponent->nitroReserve = 100;
             s.events.rows[kEventTrafficHit].nitro = -32768;
         },
         {{kAward, kEventCarHit}, {kAward, kEventDriftMedium}, {kAward, kEventTrafficHit, O}},
         [](Script& s) {
             EXPECT_EQ(s.player->nitroReserve, 767);  // -255 / 256 floors to -1, 255 / 256 to 0
             // The row takes far more than the 100 in reserve, and the result stops at 0.
             EXPECT_EQ(s.opponent->nitroReserve, 0);
         }},
        {"a nitro pickup adds nitro up to 2304 and starts the icon",
         [](Script& s) { s.player->nitroReserve = 2200; },
         {{kAward, kEventNitroPickup}},
         [](Script& s) {
             // Only 104 more fit between 2200 and the cap, so the rest of the pickup is lost.
             EXPECT_EQ(s.player->nitroReserve, 2304);
             EXPECT_EQ(s.race.nitroIcons, 1);
         }},
        {"the poster awards while the race runs",
         nothing,
         {{kPost, kEventTrafficHit}},
         [](Script& s) {
             EXPECT_EQ(s.player->score.money, 100);
             expectShown(s, 1, 662);
         }},
        {"the doubled poster doubles one award and restores the multiplier",
         [](Script& s) { s.events.moneyMultiplier = 3; },
         {{kPostDoubled, kEventDriftOneLane}, {kPost, kEventTrafficHit}},
         [](Script& s) {
             // Doubling replaces the multiplier rather than stacking on it: with 3 set, the first
             // award pays 100 * 2, not 100 * 6. The plain post after it pays 100 * 3, so the 3 is
             // back in force.
             EXPECT_EQ(s.events.moneyMultiplier, 3);
             EXPECT_EQ(s.player->score.money, 200 + 300);
             EXPECT_EQ(s.race.popups, (Popups{{100, 2}, {100, 3}}));
         }},
        {"nothing is posted while the race is over",
         [](Script& s) { s.race.over = true; },
         {{kPost, kEventTrafficHit}, {kPostDoubled, kEventDriftOneLane}, {kPost, kEventCrash}},
         [](Script& s) {
             // The check on a finished race comes before any row is looked at, so the crash, which
             // has no money, is held back as well. The doubled post leaves the multiplier at 1.
             EXPECT_EQ(s.player->score.money, 0);
             EXPECT_EQ(s.player->score.eventCounts[kEventCrash], 0);
             EXPECT_EQ(s.events.moneyMultiplier, 1);
             expectShown(s, 0, 0);
         }},
        {"the award time is the race's frame time",
         nothing,
         {{kTime, 0x7EADBEEF}, {kAward, kEventCarHit, O}},
         [](Script& s) { EXPECT_EQ(s.events.lastEventTime, 0x7EADBEEFu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case gives it fresh events, cars and active race, so the cases do
        // not depend on their order.
        Script s;
        c.prepare(s);
        run(s, c.steps);
        c.check(s);
    }
}

TEST(RaceEventsAward, NothingIsPostedWithoutARace) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    // The test means nothing while some race is still installed, so it stops here if an earlier
    // one was left active.
    ASSERT_EQ(RaceView::active(), nullptr);
    auto player = testcar::make(kCarPlayer);
    postRaceEvent(*player, kEventTrafficHit);
    player->startCrashAnimation(nullptr);  // the crash start posts through the car
    EXPECT_EQ(player->score.eventCounts[kEventCrash], 0);
    EXPECT_EQ(player->score.eventCounts[kEventTrafficHit], 0);
}

TEST(RaceEventsAward, TheCrashStartPostsThroughTheRace) {
    Script s;
    // The event has to get through although the car is now crashing, which works because its row
    // has no money.
    s.player->startCrashAnimation(nullptr);
    EXPECT_EQ(s.player->score.eventCounts[kEventCrash], 1);
    expectShown(s, 1, 659);
    // The same call once the race is over: the opponent's crash starts, but no event is counted
    // for it.
    s.race.over = true;
    s.opponent->startCrashAnimation(nullptr);
    EXPECT_EQ(s.opponent->score.eventCounts[kEventCrash], 0);
}

}  // namespace
