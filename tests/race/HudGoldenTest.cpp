// The HUD over fixed backdrops with hand-set race state, kept as hashes of frames a
// person has looked at: hud-*.png in the build folder show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "tests/race/HudBackdrop.h"
#include "tests/race/HudFixture.h"

namespace {

using hudtest::Backdrop;
using hudtest::HudFixture;

// A small city circuit for the minimap: a rounded rectangle with a chicane.
std::vector<Minimap::Edges> circuit() {
    std::vector<Vec3> centre;
    auto line = [&](Vec3 from, Vec3 to, int steps) {
        for (int i = 0; i < steps; ++i)
            centre.push_back(
                {from.x + (to.x - from.x) * i / steps, 0, from.z + (to.z - from.z) * i / steps});
    };
    line({0, 0, 6000}, {0, 0, -14000}, 10);
    line({0, 0, -14000}, {3000, 0, -20000}, 3);
    line({3000, 0, -20000}, {16000, 0, -20000}, 6);
    line({16000, 0, -20000}, {18000, 0, 0}, 8);
    line({18000, 0, 0}, {12000, 0, 4000}, 3);
    line({12000, 0, 4000}, {9000, 0, 12000}, 4);
    line({9000, 0, 12000}, {0, 0, 6000}, 5);
    std::vector<Minimap::Edges> edges;
    for (size_t i = 0; i < centre.size(); ++i) {
        const Vec3& c = centre[i];
        const Vec3& n = centre[(i + 1) % centre.size()];
        const int64_t dx = n.x - c.x, dz = n.z - c.z;
        const int32_t len = std::max<int32_t>(1, isqrt(static_cast<uint32_t>(dx * dx + dz * dz)));
        const int32_t sx = static_cast<int32_t>(-dz * 900 / len),
                      sz = static_cast<int32_t>(dx * 900 / len);
        edges.push_back({Vec3(c.x - sx, 0, c.z - sz), Vec3(c.x + sx, 0, c.z + sz)});
    }
    return edges;
}

class HudGolden : public HudFixture {
  protected:
    void SetUp() override {
        HudFixture::SetUp();
        hud->minimap->setRoad(circuit());
        hud->minimap->dotColour = 0xF800;
        view.player.position = Vec3(0, 0, 2000);
        view.player.segment = 1;
        view.player.place = 3;
        view.player.lapsDone = 1;
        view.player.rpm = 6000;
        view.player.speed = 120;
        view.player.topSpeed = 140;
        view.player.shownTopSpeed = 210;
        view.player.nitro = 1152;
        view.player.wantedLevel = 2;
        view.player.wantedPoints = 250;
        view.raceSteps = 400;
    }

    // Frames over the backdrop, the race clock running; the last one is kept.
    uint64_t run(Backdrop backdrop, int frames, const char* name) {
        for (int i = 0; i < frames; ++i) {
            hudtest::drawBackdrop(pixels.data(), backdrop);
            hud->draw(*surface, view);
            if (i + 1 < frames) ++view.raceSteps;
        }
        return keep(name);
    }
    uint64_t keep(const char* name) {
        writePng(name);
        const uint64_t h = frameHash();
        return h;
    }
    void racersAhead() {
        const int32_t places[3] = {1, 2, 4};
        const Vec3 at[3] = {Vec3(-60, -40, -700), Vec3(40, -40, -420), Vec3(140, -40, -300)};
        view.playerIndex = 0;
        for (int i = 0; i < 3; ++i) {
            view.racers[i + 1].present = true;
            view.racers[i + 1].place = places[i];
            view.racers[i + 1].position = at[i];
        }
    }
    void message(int id) {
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
    EXPECT_EQ(run(Backdrop::Dusk, 1, "countdown-3"), 16837526071880432169u);
    view.raceSteps = 66;
    EXPECT_EQ(run(Backdrop::Dusk, 1, "countdown-start"), 17814492844378819744u);
}

TEST_F(HudGolden, MidRaceInKilometresAndMiles) {
    for (int32_t& t : view.turns) t = -3300;  // a hairpin left ahead
    racersAhead();
    hud->moneyPopups->push(1250, 1);
    message(650);
    EXPECT_EQ(run(Backdrop::Day, 20, "mid-race"), 9433772536862093380u);
    hud->moneyPopups->push(500, 2);
    view.milesPerHour = true;
    view.player.boostTimer = 30;
    view.player.boostLevel = 1;
    message(668);
    EXPECT_EQ(run(Backdrop::Snow, 14, "mid-race-mph"), 16719984525416101756u);
}

TEST_F(HudGolden, CountersOfTheCrashAndMoneyRaces) {
    view.raceType = 21;
    view.player.hits = 3;
    view.goldTarget = 8;
    for (int32_t& t : view.turns) t = 4096;
    EXPECT_EQ(run(Backdrop::Night, 3, "counters-21"), 10757344518166700827u);
    view.raceType = 24;
    view.player.money = 12500;
    view.player.lastLapTime = 1234;
    view.lapTimePopup = 90;
    EXPECT_EQ(run(Backdrop::Night, 4, "counters-24"), 13438881767047826385u);
}

TEST_F(HudGolden, PursuerArrowsAndTheWrongWay) {
    for (int32_t& t : view.turns) t = 4096;
    view.player.wantedLevel = 5;
    view.player.wantedPoints = 1650;
    const Vec3 pursuers[3] = {Vec3(0, 0, 900), Vec3(-2500, 0, -300), Vec3(2500, 0, 2500)};
    for (int i = 0; i < 3; ++i) {
        view.pursuers[i + 3].present = true;
        view.pursuers[i + 3].policeUnit = 1;
        view.pursuers[i + 3].position = pursuers[i];
    }
    EXPECT_EQ(run(Backdrop::Dusk, 40, "pursuers"), 14096457365302424469u);
    for (auto& p : view.pursuers) p.present = false;
    view.player.flags = 0x20;
    view.raceSteps = 401;
    EXPECT_EQ(run(Backdrop::Night, 1, "wrong-way"), 2684066763588269290u);
}

TEST_F(HudGolden, WonAndLostResults) {
    view.raceOver = true;
    view.stepsSinceEnd = 8;
    view.player.lastLapTime = 1234;
    view.finalStanding = 1;
    EXPECT_EQ(run(Backdrop::Day, 1, "result-first"), 2330069938513537190u);
    view.finalStanding = 0;
    EXPECT_EQ(run(Backdrop::Dusk, 1, "result-won"), 10602285858023813892u);
    view.finalStanding = -1;
    EXPECT_EQ(run(Backdrop::Night, 1, "result-lost"), 3969532763780772800u);
}

TEST_F(HudGolden, ReporterAndCaptions) {
    for (int32_t t : {5, 17}) {
        hudtest::drawBackdrop(pixels.data(), Backdrop::Day);
        hud->drawReporterOverlay(*surface, texts, 2, t, kW, kH);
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
