// The simulation step's rules on races loaded through the harness with car fields
// set by hand: the race types, the standings and the finish order behind, the end
// timeline, the one-hour cap, slow motion and freeze, the duel's message, the
// pause and the player's input bits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/PopupFrame.h"
#include "gfx/Random.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "sound/Mixer.h"
#include "sound/SoundId.h"
#include "tests/race/RaceStepFixture.h"
#include "world/Car.h"
#include "world/Track.h"

namespace {

using racetest::CountingRace;
using racetest::soundPlays;

// GoogleTest builds a new fixture object for each test, so fields set by hand in one test do not
// reach the next. Loops inside a single test share one fixture.
class RaceStep : public racetest::RaceStepFixture {};

// One row holds the player's state handed to applyRaceRules and the outcome expected from it. City
// and event choose the race type, so the same place can win in one row and lose in another.
struct RuleCase {
    const char* name;
    int city, event;
    int32_t place;
    bool finished;
    int32_t takedowns;
    int32_t money;
    int32_t result;  // -1: the race goes on
    // Compared in running rows too. A lost circuit keeps its place, such as 4, while a loss in the
    // other types gives -1. A won duel gives 0.
    int32_t standing;
};

TEST_F(RaceStep, RaceTypeRulesOverHandSetFinishes) {
    // The rows sit on both sides of the limits. With 6 takedowns the race is won before the
    // finish, while 5 and 4 need a finish in the first three: 5 takedowns in 2nd place give
    // standing 2, in 4th place they lose. Money is judged at the finish: 30000 gives 1, 29999
    // gives 2, 20000 gives 3 and 19999 loses.
    const RuleCase cases[] = {
        {"circuit 4th", 0, 0, 4, true, 0, 0, 0, 4},
        {"circuit 3rd", 0, 0, 3, true, 0, 0, 1, 3},
        {"circuit running", 0, 0, 2, false, 0, 0, -1, 2},
        {"takedowns gold early", 0, 1, 5, false, 6, 0, 1, 1},
        {"takedowns past gold in one step", 0, 1, 5, false, 7, 0, 1, 1},
        {"takedowns below gold running", 0, 1, 1, false, 5, 0, -1, 0},
        {"takedowns silver", 0, 1, 2, true, 5, 0, 1, 2},
        {"takedowns bronze", 0, 1, 3, true, 4, 0, 1, 3},
        {"takedowns too few", 0, 1, 1, true, 3, 0, 0, -1},
        {"takedowns 4th", 0, 1, 4, true, 5, 0, 0, -1},
        {"police finishing", 0, 2, 1, true, 0, 0, 0, -1},
        {"police running", 0, 2, 2, false, 0, 0, -1, 0},
        {"duel first", 0, 3, 1, true, 0, 0, 1, 0},
        {"duel second", 0, 3, 2, true, 0, 0, 0, -1},
        {"money gold", 1, 2, 2, true, 0, 30000, 1, 1},
        {"money silver", 1, 2, 3, true, 0, 29999, 1, 2},
        {"money bronze", 1, 2, 1, true, 0, 20000, 1, 3},
        {"money too little", 1, 2, 1, true, 0, 19999, 0, -1},
        {"money 4th", 1, 2, 4, true, 0, 30000, 0, -1},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A row needs a race that has not ended, because an ended race keeps its result, as the
        // last check of this loop shows.
        RaceScene& r = load(c.city, c.event);
        Car& p = *r.playerCar();
        p.racePosition = c.place;
        p.finished = c.finished ? 1 : 0;
        p.takedowns = c.takedowns;
        p.score.money = c.money;
        // The rules are called directly. A whole step would also sort the standings and could
        // replace the place set by hand.
        r.applyRaceRules(p);
        EXPECT_EQ(r.raceOver, c.result >= 0 ? 1 : 0);
        if (c.result >= 0) {
            EXPECT_EQ(r.result, c.result);
        }
        EXPECT_EQ(r.finalStanding, c.standing);
        // Running rows stop here, since the check below is about a race that has already ended.
        if (c.result < 0) continue;
        // Ended once: a later, better finish changes nothing.
        p.racePosition = 1;
        p.takedowns = 99;
        p.score.money = 99999;
        // Asks for the opposite outcome: a won row passes 0 and a lost row passes 1. The stored
        // result has to survive both.
        r.finishRace(1 - c.result);
        EXPECT_EQ(r.result, c.result);
    }
}

TEST_F(RaceStep, DuelEndsWhenTheRivalFinishesFirst) {
    RaceScene& r = load(0, 3);
    // Only the rival is marked as finished. The player's own flag stays as loaded, so the loss
    // must come from the rival's finish.
    r.racers[1]->finished = 1;
    r.playerCar()->racePosition = 2;
    r.applyRaceRules(*r.playerCar());
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.finalStanding, -1);
}

TEST_F(RaceStep, PoliceWinWhenTheLeaderCrashesNearby) {
    struct Case {
        int32_t playerPlace;
        int32_t crashedPlace;
        int32_t segmentsAway;
        bool won;
    };
    // The leader, or the second car while the player leads, within 500 units.
    const Case cases[] = {
        {3, 1, 0, true}, {3, 2, 0, false}, {1, 2, 0, true}, {1, 1, 0, false}, {3, 1, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.playerPlace << " " << c.crashedPlace << " " << c.segmentsAway);
        RaceScene& r = load(0, 2);
        Car& p = *r.playerCar();
        Car& v = *r.racers[2];
        const Track& t = *r.track;
        p.racePosition = c.playerPlace;
        v.racePosition = c.crashedPlace;
        // A crashFrame of 0 marks the car as crashing, while -1 means it is not.
        v.crashFrame = 0;
        // The sum is made in 64 bits and then wrapped, so a player near the end of the circuit
        // still gives a valid segment index.
        v.segment = t.wrapSegment(int64_t{p.segment} + c.segmentsAway);
        // At 0 segments away the car shares the player's position, so the distance is 0. Otherwise
        // it stands on the centre point of its segment, which at 4 segments has to be out of
        // reach.
        v.position = c.segmentsAway ? t.segments[v.segment].points[4] : p.position;
        r.applyRaceRules(p);
        EXPECT_EQ(r.raceOver, c.won ? 1 : 0);
        if (c.won) {
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(r.finalStanding, 0);
        }
    }
}

TEST_F(RaceStep, TakedownGoldWinsThroughTheStepBeforeTheFinish) {
    RaceScene& r = load(0, 1);
    // One past gold, so the win cannot depend on the count being exactly equal to the limit.
    r.playerCar()->takedowns = eventTableRow(0, 1).gold + 1;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.finalStanding, 1);
    // finishRace starts the end counter at 1 and the step that ended the race still adds its own
    // 1, which gives 2.
    EXPECT_EQ(r.stepsSinceEnd, 2);
    EXPECT_TRUE(soundPlays(game(), kSoundMusicWin));
}

// One racer's hand-set standing.
struct Runner {
    bool finished;
    int32_t time;         // finish steps
    int32_t laps, ahead;  // segments past the start
    // Progress inside the segment in 4096ths. It separates cars that share both lap and segment.
    int32_t along;
    uint32_t flags;
    bool crashing;
    // Goes into raceDistance and counts only for a tumbling car. In the second case slot 2 stands
    // 3 segments past the start but has 20 segments cached, so it takes place 1 ahead of the car
    // at 11.
    int64_t cached;
};

TEST_F(RaceStep, StandingsOrderFinishedRunningAndOutCars) {
    struct Case {
        const char* name;
        Runner runners[8];
        int32_t places[8];
    };
    // In the first case the finish times 800 and 900 give places 1 and 2. Slots 2 and 4 are both
    // at 2 laps and 5 segments, and the 100 along the segment puts slot 4 third and slot 2 fourth.
    // In the second case the two cars that are out come last in spite of their greater distance.
    const Case cases[] = {
        {"finished before running, by time",
         {{false, 0, 1, 5, 0, 0, false, 0},
          {true, 900, 3, 0, 0, 0, false, 0},
          {false, 0, 2, 5, 0, 0, false, 0},
          {true, 800, 3, 0, 0, 0, false, 0},
          {false, 0, 2, 5, 100, 0, false, 0},
          {false, 0, 0, 1, 0, 0, false, 0},
          {false, 0, 0, 2, 0, 0, false, 0},
          {false, 0, 0, 3, 0, 0, false, 0}},
         {5, 2, 4, 1, 3, 8, 7, 6}},
        {"wrecked and busted last, tumbling cars by their cached distance",
         {{false, 0, 0, 10, 0, 0, false, 0},
          {false, 0, 2, 0, 0, kCarInactive, false, 0},
          {false, 0, 0, 3, 0, 0, true, int64_t{20} * 4096},
          {false, 0, 1, 0, 0, kCarParkRequest, false, 0},
          {false, 0, 0, 11, 0, 0, false, 0},
          {false, 0, 0, 9, 0, 0, false, 0},
          {false, 0, 0, 8, 0, 0, false, 0},
          {false, 0, 0, 7, 0, 0, false, 0}},
         {3, 7, 1, 8, 2, 4, 5, 6}},
        {"equal keys keep slot order",
         {{false, 0, 0, 4, 0, 0, false, 0},
          {false, 0, 0, 4, 0, 0, false, 0},
          {true, 700, 1, 0, 0, 0, false, 0},
          {true, 700, 1, 0, 0, 0, false, 0},
          {false, 0, 0, 4, 0, 0, false, 0},
          {false, 0, 0, 6, 0, 0, false, 0},
          {false, 0, 0, 4, 0, 0, false, 0},
          {false, 0, 0, 4, 0, 0, false, 0}},
         {4, 5, 1, 2, 6, 3, 7, 8}},
    };
    // One race serves all the cases, so the loop has to set again every field that an earlier case
    // changed.
    RaceScene& r = load(0, 0);
    const Track& t = *r.track;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 8; ++i) {
            Car& car = *r.racers[i];
            const Runner& u = c.runners[i];
            car.finished = u.finished ? 1 : 0;
            car.raceSteps = u.time;
            car.laps = u.laps;
            // Segments are counted from the start segment, which need not be index 0, so the
            // distance is laps, then ahead, then along.
            car.segment = t.wrapSegment(int64_t{t.startSegment} + u.ahead);
            car.alongFraction = u.along;
            car.lapMark = 0;
            // Keeps only the player bit of the old flags. Without this the inactive and park bits
            // of the second case would still hold in the third.
            car.flags = (car.flags & kCarPlayer) | u.flags;
            car.crashFrame = u.crashing ? 0 : -1;
            car.raceDistance = u.cached;
        }
        r.sortPositions();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.racers[i]->racePosition, c.places[i]) << i;
    }
    // A car on its lap's first half-segment before it crossed the line counts from 0.
    Car& c0 = *r.racers[0];
    c0.lapMark = -1;
    c0.laps = 0;
    EXPECT_EQ(r.raceDistanceOf(c0), 0);
    // Once the race is over the places stay.
    r.finishRace(1);
    // 50 laps would put this car ahead of the other running cars if the sort still ran. Place 4 is
    // what slot 0 got in the last case.
    c0.laps = 50;
    r.sortPositions();
    EXPECT_EQ(c0.racePosition, 4);
}

TEST_F(RaceStep, TheCarsBehindFinishByTheirGapToTheCarAhead) {
    RaceScene& r = load(0, 0);
    const Track& t = *r.track;
    // Race distance is measured in 4096ths of a segment, so a lap is the segment count times 4096.
    const int32_t lap = t.segmentCount * 4096;
    struct Behind {
        int32_t place;
        int64_t distance;  // -1 out of the race
        // The winner's time is 1000. A gap of 5120 / 512 adds 10 and gives 1010. The next gap of
        // 100 makes no whole step, is raised to 1 and gives 1011. The car that is out counts at
        // distance -1, hence the + 1 in its gap.
        int32_t expectedTime;
    };
    // The winner stands at 3 laps; each car finishes its gap / 512 steps after the
    // one ahead, at least one step.
    const Behind rows[] = {
        {2, int64_t{3} * lap - 5120, 1010},
        {3, int64_t{3} * lap - 5120 - 100, 1011},
        {4, -1, 1011 + static_cast<int32_t>((int64_t{3} * lap - 5220 + 1) / 512)},
    };
    Car& p = *r.playerCar();
    p.finished = 1;
    p.raceSteps = 1000;
    p.racePosition = 1;
    p.laps = 3;
    p.segment = t.startSegment;
    p.alongFraction = 0;
    p.lapMark = 0;
    for (const Behind& b : rows) {
        Car& c = *r.racers[b.place - 1];
        c.racePosition = b.place;
        c.finished = 0;
        if (b.distance < 0) {
            c.flags |= kCarInactive;
        } else {
            // Splits the distance back into laps, segment and fraction. For 3 laps less 5120 this
            // gives 2 laps, the segment two before the start and a fraction of 3072, since 5120 is
            // two segments of 4096 less 3072.
            c.laps = static_cast<int32_t>(b.distance / lap);
            const int64_t rest = b.distance % lap;
            c.segment = t.wrapSegment(t.startSegment + rest / 4096);
            c.alongFraction = static_cast<int32_t>(rest % 4096);
            c.lapMark = 0;
        }
    }
    // Places 5 to 8 are already finished, with a time that the calculation would not give them, so
    // an overwritten time would show.
    for (int i = 4; i < 8; ++i) {
        r.racers[i]->racePosition = i + 1;
        r.racers[i]->finished = 1;
        r.racers[i]->raceSteps = 5000;
    }
    r.finishRace(1);  // the places stand once the race is over
    r.finishCarsBehind();
    for (const Behind& b : rows) {
        const Car& c = *r.racers[b.place - 1];
        EXPECT_EQ(c.finished, 1) << b.place;
        EXPECT_EQ(c.raceSteps, b.expectedTime) << b.place;
    }
    EXPECT_EQ(r.racers[4]->raceSteps, 5000);  // a finished car keeps its time
}

TEST_F(RaceStep, EndTimelineOfALostRaceUpToTheQuestion) {
    RaceScene& r = load(0, 0);
    Car& p = *r.playerCar();
    // Every other racer finished ahead.
    for (int i = 1; i < 8; ++i) {
        // Times 101 to 107 all beat the player's 500, so the step itself sorts the player into 8th
        // place and a lost race.
        r.racers[i]->finished = 1;
        r.racers[i]->raceSteps = 100 + i;
    }
    p.finished = 1;
    p.raceSteps = 500;
    EXPECT_EQ(step(), 0);
    ASSERT_EQ(r.raceOver, 1);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.finalStanding, 8);
    EXPECT_TRUE(soundPlays(game(), kSoundMusicLose));
    bool voiced = false;
    while (r.stepsSinceEnd < 144) {
        // Holds the end counter before the step, so s + 1 is its value afterwards. The checks
        // below use whichever of the two the event depends on.
        const int32_t s = r.stepsSinceEnd;
        // Boost and nitro are set again before each step, so finding them cleared at 80 proves
        // that this very step cleared them.
        p.boostTimer = 7;
        p.flags |= kCarNitro;
        EXPECT_EQ(step(), 0);
        // The voice comes in the step that starts 32 steps after the end.
        if (s < 32) {
            EXPECT_FALSE(soundPlays(game(), kSoundVoiceLastPlace)) << s;
        }
        // Sampled in this one step only, because the voice need not still be playing later on.
        if (s == 32) voiced = soundPlays(game(), kSoundVoiceLastPlace);
        if (s + 1 == 80) {
            EXPECT_EQ(p.boostTimer, 0);
            EXPECT_FALSE(p.flags & kCarNitro);
            EXPECT_EQ(game().savePending, 1);
        }
        EXPECT_EQ(r.endMenu != nullptr, s + 1 >= 144) << s;
    }
    EXPECT_TRUE(voiced);
    // A lost race waits under the question and does not leave by itself, unlike a won race, which
    // sets leaveRace at the same count.
    EXPECT_EQ(game().leaveRace, 0);
    // Under the question the player's car stands, still the player's.
    p.driveSpeed = p.previousSpeed = p.enginePitch = 50;
    p.flags |= kCarBrakeLights | kCarNitro;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(p.driveSpeed, 0);
    EXPECT_EQ(p.previousSpeed, 0);
    EXPECT_EQ(p.enginePitch, 0);
    // The motorbike bit is masked out, so the check holds whether or not the car has it. Of the
    // other bits only the player's may remain.
    EXPECT_EQ(p.flags & ~static_cast<uint32_t>(kCarMotorbike), kCarPlayer);
}

TEST_F(RaceStep, LastPlaceVoiceOnlyWhenEveryOtherRacerIsAhead) {
    for (bool oneBehind : {false, true}) {
        SCOPED_TRACE(oneBehind ? "one racer behind" : "all ahead");
        RaceScene& r = load(0, 0);
        // The others take places 1 to 7 and the player takes 8. In the second round slot 7 moves
        // to 9, so one racer is behind and the voice must stay silent.
        for (int i = 1; i < 8; ++i) r.racers[i]->racePosition = i;
        r.playerCar()->racePosition = 8;
        if (oneBehind) r.racers[7]->racePosition = 9;
        // Deliberately not the last place: the voice has to follow the racers' places and not this
        // number.
        r.finalStanding = 5;
        r.raceOver = 1;
        r.stepsSinceEnd = 32;
        r.playPlaceVoice(*r.playerCar());
        EXPECT_EQ(soundPlays(game(), kSoundVoiceLastPlace), !oneBehind);
    }
}

TEST_F(RaceStep, AWonRaceOpensTheResultsAt144) {
    RaceScene& r = load(0, 0);
    r.finishRace(1);
    // The counter is moved by hand to one short of 144, so a single step reaches the opening of
    // the results.
    r.stepsSinceEnd = 143;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(game().leaveRace, 1);
    EXPECT_EQ(game().afterRaceState, kStateProgress);
    EXPECT_TRUE(soundPlays(game(), kSoundMusicDebriefing));
    EXPECT_EQ(r.endMenu, nullptr);
}

TEST_F(RaceStep, AnAttractRaceForcedToItsEndLoadsTheNextOneAt80) {
    // No race is loaded here: the test uses the one the harness already runs, and the next line
    // makes sure it is the attract race.
    RaceScene& r = *h->race();
    ASSERT_TRUE(game().attractRace);
    r.introFlyby = 0;
    r.raceSteps = RaceScene::kRaceStepCap - 1;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(r.raceOver, 0);  // the attract race has no cap
    r.finishRace(1);
    int steps = 0;
    while (step() == 0 && steps < 200) ++steps;
    EXPECT_EQ(r.stepsSinceEnd, 80);
    // The step that returns non-zero ends the loop uncounted. So 79 steps ran, taking the counter
    // from 1 to 80, and 78 of them were counted.
    EXPECT_EQ(steps, 78);
}

TEST_F(RaceStep, TheOneHourCapEndsARealRaceLost) {
    RaceScene& r = load(0, 0);
    // One short of the cap, so the next step reaches it.
    r.raceSteps = RaceScene::kRaceStepCap - 1;
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(r.raceSteps, RaceScene::kRaceStepCap);
    EXPECT_EQ(r.raceOver, 1);
    EXPECT_EQ(r.result, 0);
    // The cap gives no place, unlike an ordinary lost circuit, which keeps the place of the
    // finish.
    EXPECT_EQ(r.finalStanding, -1);
    EXPECT_TRUE(soundPlays(game(), kSoundMusicLose));
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(r.raceSteps, RaceScene::kRaceStepCap);
}

// Sets the road at the player's segment to a width.
void setRoadWidth(RaceScene& r, int32_t width) {
    TrackSegment& s = r.track->segments[r.playerCar()->segment];
    // Point 7 is first laid on point 1 and then moved along x alone, so the distance between them
    // is exactly the width whatever way the road runs.
    s.points[7] = s.points[1];
    s.points[7].x += width;
    // The stored line lengths have to follow the moved points, or roadWidth() would still give the
    // old width.
    r.track->storeLineLengths();
}

TEST_F(RaceStep, SlowMotionRequestsByCrashRoadWidthAndAllowance) {
    struct Case {
        bool crashing;
        int32_t width;
        int32_t crashUsed, otherUsed;
        bool taken;
    };
    // A crash may use slow motion twice on a road of any width. Other requests may use it three
    // times and need a width of at least 900, so 800 is refused and 1000 taken. The two allowances
    // are separate: a crash is still served with 3 of the others used.
    const Case cases[] = {
        {true, 600, 0, 0, true},    {true, 600, 1, 3, true},   {true, 2000, 2, 0, false},
        {false, 800, 0, 0, false},  {false, 1000, 0, 0, true}, {false, 2000, 0, 2, true},
        {false, 2000, 0, 3, false},
    };
    RaceScene& r = load(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.crashing << " " << c.width << " " << c.crashUsed << " " << c.otherUsed);
        Car& p = *r.playerCar();
        setRoadWidth(r, c.width);
        p.crashFrame = c.crashing ? 0 : -1;
        r.crashSlowMotions = c.crashUsed;
        r.otherSlowMotions = c.otherUsed;
        // The race is shared by the cases, so a slow motion left from the case before must be
        // cleared or it would mix with the new request.
        r.slowDelay = r.slowDuration = 0;
        r.timeScale = RaceScene::kNormalTimeScale;
        r.camera.slowMotionRequest[0] = 5;
        r.camera.slowMotionRequest[1] = 9;
        EXPECT_EQ(r.roadWidth() >= 900, c.width >= 900);
        step();
        EXPECT_EQ(r.camera.slowMotionRequest[0], 0);
        // The request carries a delay of 5. The same step takes it over and counts it down once,
        // which leaves 4. The request itself is cleared even when refused.
        EXPECT_EQ(r.slowDelay, c.taken ? 4 : 0);
        EXPECT_EQ(r.crashSlowMotions, c.crashUsed + (c.taken && c.crashing ? 1 : 0));
        EXPECT_EQ(r.otherSlowMotions, c.otherUsed + (c.taken && !c.crashing ? 1 : 0));
    }
}

TEST_F(RaceStep, SlowMotionAndFreezeRunTheirDelayAndDuration) {
    RaceScene& r = load(0, 0);
    r.slowDelay = 2;
    r.slowDuration = 3;
    r.camera.freezeRequest[0] = 1;
    r.camera.freezeRequest[1] = 2;
    // The freeze starts in the step its delay runs out and ends when its duration
    // does; the step counter stands while frozen, the race steps do not.
    const int32_t scales[] = {256, 512, 512, 256, 256};
    // The same counting with a delay of 1 and a duration of 2 leaves just the first step frozen.
    const uint8_t frozen[] = {1, 0, 0, 0, 0};
    const int32_t counted[] = {0, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        const int32_t before = r.raceSteps;
        const int32_t count = r.stepCount;
        step();
        EXPECT_EQ(r.timeScale, scales[i]) << i;
        EXPECT_EQ(r.frozen, frozen[i]) << i;
        EXPECT_EQ(r.stepCount - count, counted[i]) << i;
        EXPECT_EQ(r.camera.freezeRequest[0], 0);
        EXPECT_EQ(r.raceSteps, before + 1);
    }
}

TEST_F(RaceStep, TakedownCaptionAndItsSlowMotion) {
    // The second draw decides the slow motion only while the allowance lasts.
    for (int32_t used : {0, 3}) {
        SCOPED_TRACE(used);
        RaceScene& r = load(0, 0);
        // Wide enough that the road cannot be the reason for a refused slow motion, which leaves
        // the draw and the allowance to decide.
        setRoadWidth(r, 2000);
        game().profile.crashCamera = 1;
        Car& p = *r.playerCar();
        Car& v = *r.racers[1];
        v.position = p.position;
        v.position.x += 1000;  // neither too close nor too far for the plain caption
        // A seed whose first draw leaves bit 16 clear and whose second is below 25.
        uint32_t seed = 1;
        // The seed is searched for with the game's own generator step, so the draws come out as
        // needed without a fixed seed.
        while ((Lcg::step(seed) & 0x10000u) || (Lcg::step(Lcg::step(seed)) >> 16) % 100 >= 25)
            ++seed;
        game().rngSeed = seed;
        r.otherSlowMotions = used;
        p.flags |= kCarTakedown;
        // With no car in contact, the victim has to come from lastPartner.
        p.contactPartner = nullptr;
        p.lastPartner = &v;
        r.captionTimer = 0;
        step();
        EXPECT_FALSE(p.flags & kCarTakedown);
        EXPECT_EQ(p.takedownVictim, &v);
        EXPECT_EQ(r.takedownCamera, 0);
        EXPECT_EQ(r.captionTimer, 24);
        EXPECT_EQ(r.slowDelay, used < 3 ? 8 : 0);
        // One is added when the allowance is free. Once 3 are used the lucky draw changes nothing.
        EXPECT_EQ(r.otherSlowMotions, used < 3 ? 1 : 3);
    }
}

TEST_F(RaceStep, DuelMessageEverySecondStepWhileFarBehind) {
    auto& r = load(0, 3);
    Car& p = *r.playerCar();
    Car& rival = *r.racers[1];
    const Track& t = *r.track;
    p.racePosition = 2;
    rival.racePosition = 1;
    // The motion step finds each car's segment from its place.
    auto putRival = [&](int32_t ahead) {
        rival.segment = t.wrapSegment(int64_t{p.segment} + ahead);
        // Half way along the segment, clear of its ends (it ends at its own line).
        const Vec3& a = t.segments[t.wrapSegment(int64_t{rival.segment} - 1)].points[4];
        const Vec3& b = t.segments[rival.segment].points[4];
        rival.position = Vec3(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2);
        // The previous position moves too, so the jump is not seen as distance travelled in one
        // step.
        rival.prevPosition = rival.position;
    };
    putRival(20);
    step();  // the motion step settles both cars on their segments
    ASSERT_EQ(r.duelMessages, 0);
    // 41 segments is the first gap that counts as far, as the 40 tried at the end brings no
    // message.
    putRival(41);
    // The first far step gives a message, the second is skipped and the third gives the next one.
    const int expected[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_EQ(r.duelGap, 41);
        EXPECT_EQ(r.duelMessages, expected[i]) << i;
    }
    // Two steps are run at 40 so that a message due every second step would fall into one of them.
    putRival(40);
    step();
    step();
    EXPECT_EQ(r.duelMessages, 2);
}

TEST_F(RaceStep, PauseOpensOnTheReleaseAndHoldsTheRaceAndTheEnd) {
    RaceScene& r = load(0, 0);
    const uint32_t soft = 1u << kKeySoftLeft;
    keys().prevDown = 0;
    keys().down = soft;
    step();
    EXPECT_EQ(r.overlay, nullptr);
    // The key was down before and is up now, which makes this step the release. The press alone
    // opened nothing.
    keys().prevDown = soft;
    keys().down = 0;
    step();
    ASSERT_NE(r.overlay, nullptr);
    keys().prevDown = keys().down = 0;
    // The race is put 50 steps past its end under the open pause, so three steps can show that
    // neither the race steps nor the end counter moves.
    r.raceOver = 1;
    r.result = 0;
    r.stepsSinceEnd = 50;
    const int32_t steps = r.raceSteps;
    for (int i = 0; i < 3; ++i) step();
    EXPECT_NE(r.overlay, nullptr);
    EXPECT_EQ(r.raceSteps, steps);
    EXPECT_EQ(r.stepsSinceEnd, 50);
}

TEST_F(RaceStep, PlayerInputBitsFromHeldPressedAndDoubleTappedActions) {
    RaceScene& r = load(0, 0);
    Car& p = *r.playerCar();
    // Kept aside because the key state is replaced for each case and the bindings would be lost
    // with it.
    const uint32_t* bind = keys().bindings;
    ASSERT_NE(bind, nullptr);
    const uint32_t up = 1u << kKeyUp, down = 1u << kKeyDown, left = 1u << kKeyLeft,
                   right = 1u << kKeyRight;
    struct Case {
        const char* name;
        // A key counts as pressed when it is in held but not in before, and as merely held when it
        // is in both.
        uint32_t held, before;  // down and prevDown
        int32_t speed;
        bool doubleLeft;
        bool autoThrottle;
        int32_t sinceEnd;
        // The rows show the bits: 0x1 left, 0x2 right, 0x4 throttle, 0x8 brake, 0x20 nitro, 0x40
        // reverse and 0x200 left drift. A double-tapped left gives 0x200 + 0x1 = 0x201.
        int32_t bits;
    };
    const Case cases[] = {
        {"brake moving", down, down, 5, false, false, 0, 0x8},
        {"brake held at rest", down, down, 0, false, false, 0, 0},
        {"brake pressed at rest: reverse", down, 0, 0, false, false, 0, 0x40},
        {"brake backing", down, down, -3, false, false, 0, 0x40},
        {"accelerate pressed: throttle and nitro", up, 0, 0, false, false, 0, 0x24},
        {"accelerate held", up, up, 0, false, false, 0, 0},
        {"accelerate pressed while braking", up | down, down, 5, false, false, 0, 0x8},
        {"left", left, left, 5, false, false, 0, 0x1},
        {"right", right, right, 5, false, false, 0, 0x2},
        {"double-tapped left drifts", left, 0, 5, true, false, 0, 0x201},
        {"auto-throttle moving", 0, 0, 5, false, true, 0, 0x4},
        {"auto-throttle at rest", 0, 0, 0, false, true, 0, 0},
        {"auto-throttle braking", down, down, 5, false, true, 0, 0x8},
        {"after the end only brakes", up | left, 0, 5, false, true, 17, 0x8},
        {"16 steps after the end", left, left, 5, false, false, 16, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full reset also drops the double tap of an earlier case, which would otherwise turn a
        // plain left into a drift.
        keys() = KeyState();
        keys().bindings = bind;
        keys().down = c.held;
        keys().prevDown = c.before;
        if (c.doubleLeft) {
            keys().lastKey = kKeyLeft;
            keys().pressCount = 2;
            keys().drainsSincePress = 0;
        }
        game().profile.autoThrottle = c.autoThrottle ? 1 : 0;
        r.stepsSinceEnd = c.sinceEnd;
        p.driveSpeed = c.speed;
        p.boostTimer = 9;
        int32_t request = -1;
        EXPECT_EQ(r.playerInputBits(game(), p, request), c.bits);
        EXPECT_EQ(request, kCameraRequestNone);
        // Input still counts 16 steps after the end. From 17 on only the brake bit is given and
        // the boost is cleared.
        EXPECT_EQ(p.boostTimer, c.sinceEnd > 16 ? 0 : 9);
    }
    // The drift actions of the bindings, held.
    for (int a : {4, 5}) {
        // An action without a key has an empty mask, so there is nothing to hold down and it is
        // skipped.
        if (!bind[a]) continue;
        keys() = KeyState();
        keys().bindings = bind;
        keys().down = keys().prevDown = bind[a];
        game().profile.autoThrottle = 0;
        r.stepsSinceEnd = 0;
        int32_t request = 0;
        // The mask 0x603 keeps the two steering bits and the two drift bits, so other bits are not
        // compared. Action 4 gives left with its drift, action 5 right with its drift, 0x400 +
        // 0x2.
        EXPECT_EQ(r.playerInputBits(game(), p, request) & 0x603, a == 4 ? 0x201 : 0x402);
    }
}

}  // namespace
