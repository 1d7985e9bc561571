// The HUD over fixed backdrops with hand-set race state, kept as hashes of frames a
// person has looked at: hud-*.png in the build folder show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "tests/race/HudBackdrop.h"
#include "tests/race/HudFixture.h"
#include "world/Track.h"

namespace {

using hudtest::Backdrop;
using hudtest::HudFixture;

// Compares whole HUD frames with stored hashes, so a change to a single pixel shows up as a failed
// expectation. SetUp puts a race in progress into the fixture's view, and each test changes only
// the fields its picture needs. Most frames go through run, which repaints the backdrop, draws the
// HUD and hands the last frame to keep; the reporter and the captions are drawn directly and call
// keep themselves. One HUD and one view serve a whole test, so later pictures start from what
// earlier ones left, and reordering them can change their hashes.
class HudGolden : public HudFixture {
  protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The minimap over the first city's track as the builder made it and the
        // loader reads it, the car on the centre line of a segment, heading along it.
        track = std::make_unique<Track>(0, 8, 1, false);
        // Stops here when the track did not load, before segmentCount is used as a divisor below.
        ASSERT_TRUE(track->loaded());
        std::vector<Minimap::Edges> road;
        for (int32_t i = 0; i < track->segmentCount; ++i)
            road.push_back({track->segments[i].points[0], track->segments[i].points[6]});
        hud->minimap->setRoad(road);
        hud->minimap->dotColour = 0xF800;
        // The modulo keeps the index valid on a track of 30 segments or fewer, and the same wrap
        // below lets the last segment head for the first.
        const int32_t at = kPlayerSegment % track->segmentCount;
        const Vec3& here = track->segments[at].points[4];
        const Vec3& next = track->segments[(at + 1) % track->segmentCount].points[4];
        view.player.position = here;
        // Heading 0 faces -z on the map, hence the half turn added to the angle of the step to the
        // next centre point.
        view.player.heading = angleOf(next.z - here.z, next.x - here.x) + kHalfTurn;
        view.player.segment = at;
        view.player.place = 3;
        view.player.lapsDone = 1;
        view.player.rpm = 6000;
        view.player.speed = 120;
        view.player.topSpeed = 140;
        view.player.shownTopSpeed = 210;
        view.player.nitro = 1152;
        view.player.wantedLevel = 2;
        // 250 lies between the fixture's second and third thresholds, 200 and 300, which fits
        // level 2.
        view.player.wantedPoints = 250;
        view.raceSteps = 400;
    }

    // Frames over the backdrop, the race clock running; the last one is kept.
    uint64_t run(Backdrop backdrop, int frames, const char* name) {
        for (int i = 0; i < frames; ++i) {
            // Repainted for every frame, since the HUD draws into the same pixels and would
            // otherwise pile up on its last frame.
            hudtest::drawBackdrop(pixels.data(), backdrop);
            hud->draw(*surface, view);
            // The clock stays at the step last drawn: 20 frames from step 400 draw 400 to 419 and
            // leave 419.
            if (i + 1 < frames) ++view.raceSteps;
        }
        return keep(name);
    }
    uint64_t keep(const char* name) {
        // Written before the caller compares the hash, so a failing frame can still be looked at.
        writePng(name);
        const uint64_t h = frameHash();
        return h;
    }
    void racersAhead() {
        // Place 3 is left out because SetUp gives it to the player, who holds slot 0; the others
        // fill slots 1 to 3.
        const int32_t places[3] = {1, 2, 4};
        // Negative z is in front of the fixture's camera, which stays at the origin wherever the
        // player's position is.
        const Vec3 at[3] = {Vec3(-60, -40, -700), Vec3(40, -40, -420), Vec3(140, -40, -300)};
        view.playerIndex = 0;
        for (int i = 0; i < 3; ++i) {
            view.racers[i + 1].present = true;
            view.racers[i + 1].place = places[i];
            view.racers[i + 1].position = at[i];
        }
    }
    static constexpr int32_t kPlayerSegment = 30;
    std::unique_ptr<Track> track;

    void message(int id) {
        // Leaves exactly one message of age 0, so a second call replaces the first instead of
        // queueing behind it.
        events.messagePending = 1;
        events.messageHead = 0;
        events.messages[0] = id;
        events.messageAge = 0;
    }
};

TEST_F(HudGolden, CountdownThreeAndTheStartSign) {
    view.raceSteps = 18;
    view.player.place = 8;
    view.player.lapsDone = 0;
    view.player.rpm = 2500;
    view.player.speed = 0;
    view.player.wantedLevel = 0;
    view.player.wantedPoints = 0;
    for (int32_t& t : view.turns) t = 4096;
    EXPECT_EQ(run(Backdrop::Dusk, 1, "countdown-3"), 14273453297634645239u);
    view.raceSteps = 66;
    EXPECT_EQ(run(Backdrop::Dusk, 1, "countdown-start"), 9049808029418219714u);
}

TEST_F(HudGolden, MidRaceInKilometresAndMiles) {
    for (int32_t& t : view.turns) t = -3300;  // a hairpin left ahead
    racersAhead();
    hud->moneyPopups->push(1250, 1);
    message(650);
    EXPECT_EQ(run(Backdrop::Day, 20, "mid-race"), 17418204715845630994u);
    // Continues from the first picture: the racers and turns stay, and the clock runs from 419 to
    // 432.
    hud->moneyPopups->push(500, 2);
    view.milesPerHour = true;
    view.player.boostTimer = 30;
    view.player.boostLevel = 1;
    message(668);
    EXPECT_EQ(run(Backdrop::Snow, 14, "mid-race-mph"), 8422809303641682028u);
}

TEST_F(HudGolden, CountersOfTheCrashAndMoneyRaces) {
    view.raceType = 21;
    view.player.hits = 3;
    view.goldTarget = 8;
    for (int32_t& t : view.turns) t = 4096;
    EXPECT_EQ(run(Backdrop::Night, 3, "counters-21"), 17366149038169157795u);
    view.raceType = 24;
    view.player.money = 12500;
    view.player.lastLapTime = 1234;
    view.lapTimePopup = 90;
    EXPECT_EQ(run(Backdrop::Night, 4, "counters-24"), 11624788458833941093u);
}

TEST_F(HudGolden, PursuerArrowsAndTheWrongWay) {
    for (int32_t& t : view.turns) t = 4096;
    view.player.wantedLevel = 5;
    view.player.wantedPoints = 1650;
    // One behind, one to the left and slightly ahead, one to the right and behind, as seen looking
    // down -z.
    const Vec3 pursuers[3] = {Vec3(0, 0, 900), Vec3(-2500, 0, -300), Vec3(2500, 0, 2500)};
    for (int i = 0; i < 3; ++i) {
        view.pursuers[i + 3].present = true;
        view.pursuers[i + 3].policeUnit = 1;
        view.pursuers[i + 3].position = pursuers[i];
    }
    EXPECT_EQ(run(Backdrop::Dusk, 40, "pursuers"), 11855003124751737507u);
    for (auto& p : view.pursuers) p.present = false;
    view.player.flags = 0x20;
    // Set outright, because the 40 frames before left the clock at 439.
    view.raceSteps = 401;
    EXPECT_EQ(run(Backdrop::Night, 1, "wrong-way"), 5358345144242475678u);
}

TEST_F(HudGolden, WonAndLostResults) {
    view.raceOver = true;
    view.stepsSinceEnd = 8;
    view.player.lastLapTime = 1234;
    view.finalStanding = 1;
    EXPECT_EQ(run(Backdrop::Day, 1, "result-first"), 2115397563798441164u);
    view.finalStanding = 0;
    EXPECT_EQ(run(Backdrop::Dusk, 1, "result-won"), 16972085517460426170u);
    view.finalStanding = -1;
    EXPECT_EQ(run(Backdrop::Night, 1, "result-lost"), 15069804295437923101u);
}

TEST_F(HudGolden, ReporterAndCaptions) {
    for (int32_t t : {5, 17}) {
        hudtest::drawBackdrop(pixels.data(), Backdrop::Day);
        hud->drawReporterOverlay(*surface, texts, 2, t, kW, kH);
        // Both conditionals take any time other than 5 for 17, so a further time needs its own
        // name and hash.
        EXPECT_EQ(keep(t == 5 ? "reporter-5" : "reporter-17"),
                  t == 5 ? 13168632011405415263u : 9321047172274266804u);
    }
    const struct {
        const char* name;
        int text;
        int32_t t, duration;
        bool nitro;
        Backdrop backdrop;
        uint64_t hash;
    } captions[] = {
        {"caption-crash", 659, 20, 34, false, Backdrop::Night, 10453206926381484603u},
        {"caption-busted", 661, 48, 96, false, Backdrop::Snow, 3970116572361309170u},
        {"caption-takedown", 650, 15, 40, true, Backdrop::Dusk, 15667006655212871168u},
    };
    for (const auto& c : captions) {
        hudtest::drawBackdrop(pixels.data(), c.backdrop);
        hud->drawLetterboxCaption(*surface, c.t, c.duration, texts.get(c.text), c.nitro, 1700, 3,
                                  kW, kH);
        EXPECT_EQ(keep(c.name), c.hash);
    }
}

}  // namespace
