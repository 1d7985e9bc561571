// The race HUD's rules: the race clock, the wanted bar, the markers over the cars
// ahead, the pursuer arrows, the lap pop-up, the event message, the turn sign,
// the countdown and what an open end menu leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/SmallFont.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Texture.h"
#include "tests/race/HudFixture.h"

namespace {

using hudtest::HudFixture;

// Checks the HUD by painting into a 16-bit pixel buffer and comparing the result with reference
// images, pixel counts or positions worked out in the test. HudFixture supplies the shared state:
// a view of the race that the tests edit, a loaded HUD, texts, events and the surface over the
// pixel array. A typical test sets view fields, clears the pixels with fill, calls one drawing
// method and reads them back through at, changed or a whole-buffer comparison. The clock and the
// turn sign's rule need no surface and are tested as plain functions. Several HUD methods count
// frames as they run, so the number of calls matters as much as the view.
TEST(RaceTime, FormatsStepsAsTheRaceClock) {
    // Twenty steps make a second, so a step is 5 hundredths: 1234 steps are a minute, a second and
    // 14 steps, shown as 70. The minutes keep only their last two digits: INT32_MAX steps are
    // 1789569 minutes and 847 steps, hence 69:42:35. INT32_MIN has no positive counterpart in
    // int32_t, so its row guards against negating it in that type.
    const struct {
        int32_t steps;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},    {1234, "01:01:70"},      {-20, "-00:01:00"},       {57584, "47:59:20"},
        {1200, "01:00:00"}, {INT32_MAX, "69:42:35"}, {INT32_MIN, "-69:42:40"},
    };
    for (const auto& c : cases) {
        char out[kRaceTimeSize];
        formatRaceTime(c.steps, out);
        EXPECT_STREQ(out, c.text) << c.steps;
    }
}

TEST_F(HudFixture, WantedBarGrowsLateAndFallsAtOnce) {
    view.player.wantedLevel = 0;
    // Level 0 owns the first 35 units of the bar, so half its threshold gives 35 / 2 = 17 in
    // integers.
    view.player.wantedPoints = 50;  // half the first threshold
    for (int i = 0; i < 5; ++i) hud->updateWantedBar(view);
    EXPECT_EQ(hud->wantedBarShown, 17);
    // A rise to 60 (level 2, 55 points past its threshold of 200, span 22 over 300).
    view.player.wantedLevel = 2;
    // Level 2 starts at 56 and is 22 long: 56 + 55 * 22 / 300 = 60, as 1210 / 300 rounds down to
    // 4.
    view.player.wantedPoints = 255;
    // A rise is held back, not eased: fourteen calls keep the old length and the fifteenth jumps
    // straight to 60.
    for (int frame = 1; frame <= 14; ++frame) {
        hud->updateWantedBar(view);
        ASSERT_EQ(hud->wantedBarShown, 17) << frame;
    }
    hud->updateWantedBar(view);
    EXPECT_EQ(hud->wantedBarShown, 60);
    view.player.wantedLevel = 0;
    view.player.wantedPoints = 0;
    hud->updateWantedBar(view);
    EXPECT_EQ(hud->wantedBarShown, 0);
    // The top level fills the bar; a level out of range counts as the nearest.
    view.player.wantedLevel = 9;
    // Forty calls outlast the delay of a rise, so only the final length is judged. Level 9 ends at
    // 139, as level 5 does in the next test.
    for (int i = 0; i < 40; ++i) hud->updateWantedBar(view);
    EXPECT_EQ(hud->wantedBarShown, 139);
}

TEST_F(HudFixture, WantedBarWithoutThresholdsFillsTheLevelWhenThereArePoints) {
    // All-zero thresholds leave no span to scale the points by. A level then shows only its start
    // without points and its full stretch with some: level 3 gives 78 for 0 points and 97 for 5.
    const int32_t zero[6] = {};
    view.wantedThresholds = zero;
    const struct {
        int32_t level, points, fill;
    } cases[] = {{0, 0, 0}, {0, 10, 35}, {3, 5, 97}, {3, 0, 78}, {5, 1, 139}};
    for (const auto& c : cases) {
        // wantedBarShown carries over between calls, and a rise lags where a fall does not, so a
        // new HUD keeps the cases independent.
        RaceHud fresh;
        view.player.wantedLevel = c.level;
        view.player.wantedPoints = c.points;
        for (int i = 0; i < 40; ++i) fresh.updateWantedBar(view);
        EXPECT_EQ(fresh.wantedBarShown, c.fill) << c.level << " " << c.points;
    }
    view.wantedThresholds = nullptr;
    view.player.wantedLevel = 1;
    view.player.wantedPoints = 1;
    hud->updateWantedBar(view);  // no table at all: the same rule, no crash
}

TEST_F(HudFixture, WantedBarShowsTheFillOnlyUpToItsLength) {
    fill(0x0000);
    // The frame sprite alone is the baseline: a pixel that differs from it later must come from
    // the fill.
    hud->wantedBank->drawSprite(*surface, 74, 18, 0);
    const std::vector<uint16_t> frameOnly = pixels;
    fill(0x0000);
    // Setting the shown length directly bypasses updateWantedBar and its delay. The fill may then
    // change nothing from column 74 + 40 = 114 on.
    hud->wantedBarShown = 40;
    view.raceSteps = 1;  // fill sprite 2, no flash
    hud->drawWantedBar(*surface, view);
    int inside = 0;
    for (int y = 18; y < 43; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool same = at(x, y) == frameOnly[y * kW + x];
            if (x >= 74 + 40) {
                ASSERT_TRUE(same) << x << "," << y;
            }
            inside += !same;
        }
    // An empty bar would pass the check on the right-hand columns too, so a real area of fill is
    // required.
    EXPECT_GT(inside, 200);
    // The surface must come back with spriteClip.x at -1, or a clip set for the fill would also
    // cut the sprites drawn after it.
    EXPECT_EQ(surface->spriteClip.x, -1);
}

// Markers: the three cars ahead within three places, best placed first.
TEST_F(HudFixture, MarkersOverTheCarsAheadGetModesThreeFiveSeven) {
    // Two rows repeat places 3 and 2 with a crash or the inactive flag, so it is the state and not
    // the place that must rule them out.
    struct Racer {
        int32_t place, x;
        bool crashing;
        uint32_t flags;
    } racers[8] = {
        {5, 0, false, 0},           // the player
        {4, 100, false, 0},         // just ahead: opaque
        {2, -100, false, 0},        // three ahead: lightest
        {3, 0, false, 0},           // two ahead
        {1, -180, false, 0},        // four ahead: no marker
        {3, 180, true, 0},          // crashing: none
        {6, 60, false, 0},          // behind: none
        {2, 140, false, 0x100000},  // inactive: none
    };
    view.playerIndex = 0;
    view.player.place = 5;
    for (int i = 0; i < 8; ++i) {
        view.racers[i].present = true;
        view.racers[i].place = racers[i].place;
        view.racers[i].crashing = racers[i].crashing;
        view.racers[i].flags = racers[i].flags;
        // Negative z is ahead of the camera. At depth 500 an x of 100 moves 52 columns from the
        // centre, 120, to 172.
        view.racers[i].position = Vec3(racers[i].x, 0, -500);
    }
    fill(0x4208);
    RawImage screen(pixels.data(), kW, kH);
    hud->drawCarMarkers(screen, view);
    std::vector<uint16_t> want(kW * kH, 0x4208);
    RawImage expected(want.data(), kW, kH);
    // x 100, -100 and 0 at depth 500 project to columns 172, 68 and 120, row 160.
    hud->placeMarkers->drawFrameBlended(expected, 1, 68 - 20, 160 - 42, 3);
    // The frame counts the marked cars from the best placed, while the mode follows the gap in
    // places. Place 3 is the second marked car, hence frame 2, and two ahead of place 5, hence
    // mode 5.
    hud->placeMarkers->drawFrameBlended(expected, 2, 120 - 20, 160 - 42, 5);
    hud->placeMarkers->drawFrameBlended(expected, 3, 172 - 20, 160 - 42, 7);
    EXPECT_EQ(pixels, want);
    // In the police race the leader gets the target and others the plain pointer.
    view.raceType = 22;
    fill(0x4208);
    hud->drawCarMarkers(screen, view);
    // Refilled in place because expected was built over this vector's memory.
    std::fill(want.begin(), want.end(), 0x4208);
    hud->placeMarkers->drawFrameBlended(expected, 9, 68 - 20, 160 - 42, 3);
    hud->placeMarkers->drawFrameBlended(expected, 9, 120 - 20, 160 - 42, 5);
    hud->placeMarkers->drawFrameBlended(expected, 9, 172 - 20, 160 - 42, 7);
    EXPECT_EQ(pixels, want);
}

std::unique_ptr<Texture> solid(int w, int h, uint16_t colour) {
    auto t = std::make_unique<Texture>();
    t->allocate(w, h);
    std::fill(t->pixels, t->pixels + w * h, colour);
    return t;
}

TEST_F(HudFixture, PursuerArrowsPointRoundTheScreen) {
    // Each arrow a 4 x 4 block of its own colour, the icon a 6 x 6 block.
    const uint16_t kIcon = 0xFFFF;
    // Arrow i carries i + 1 in the top five bits and nothing below them, so a screen pixel divided
    // by 0x0800, less one, gives the index back. Index 0 points up and the rest follow clockwise.
    for (int i = 0; i < 8; ++i)
        hud->copArrows[i] = solid(4, 4, static_cast<uint16_t>(0x0800 * (i + 1)));
    hud->copChaseImage = solid(6, 6, kIcon);
    struct Case {
        const char* name;
        Vec3 position;
        int arrow;  // -1 none
        int policeUnit, chaseState;
        uint32_t flags;
    } cases[] = {
        {"straight behind", {0, 0, 1000}, 4, 1, 0, 0},
        {"behind and right", {1000, 0, 1000}, 3, 1, 0, 0},
        {"behind and left", {-1000, 0, 1000}, 5, 1, 0, 0},
        {"right, off screen", {3000, 0, -300}, 2, 1, 0, 0},
        {"left, off screen", {-3000, 0, -300}, 6, 1, 0, 0},
        {"above", {0, 3000, -300}, 0, 1, 0, 0},
        {"above and right", {3000, 3000, -300}, 1, 1, 0, 0},
        {"above and left", {-3000, 3000, -300}, 7, 1, 0, 0},
        {"below", {0, -3000, -300}, 4, 1, 0, 0},
        {"on screen", {30, 0, -1000}, -1, 1, 0, 0},
        {"too far", {0, 0, 40000}, -1, 1, 0, 0},
        {"too near", {0, 0, 40}, -1, 1, 0, 0},
        {"the helicopter", {0, 0, 1000}, -1, 4, 0, 0},
        {"given up", {0, 0, 1000}, -1, 1, 6, 0},
        {"inactive", {0, 0, 1000}, -1, 1, 0, 0x100000},
        {"crashed", {0, 0, 1000}, -1, 1, 0, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a default car so that no flag or state of the previous case remains.
        view.pursuers[2] = HudCar{};
        view.pursuers[2].present = true;
        view.pursuers[2].position = c.position;
        view.pursuers[2].policeUnit = c.policeUnit;
        view.pursuers[2].chaseState = c.chaseState;
        view.pursuers[2].flags = c.flags;
        fill(0);
        RawImage screen(pixels.data(), kW, kH);
        hud->drawPursuerArrows(screen, view);
        int arrowPixels = 0, iconPixels = 0, seen = -1;
        int64_t ax = 0, ay = 0, ix = 0, iy = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint16_t p = at(x, y);
                if (p == 0) continue;
                // Arrows are pure reds 1..8; the icon (blended when behind) anything else.
                if ((p & 0x7FF) == 0 && p / 0x0800 >= 1 && p / 0x0800 <= 8) {
                    seen = p / 0x0800 - 1;
                    // These sums, divided by the pixel counts further down, give the centre of
                    // each block.
                    ++arrowPixels, ax += x, ay += y;
                } else {
                    ++iconPixels, ix += x, iy += y;
                }
            }
        if (c.arrow < 0) {
            // The icon goes with its arrow: a pursuer without an arrow must leave no icon either.
            EXPECT_EQ(arrowPixels + iconPixels, 0);
            continue;
        }
        // All 16 pixels of the 4 x 4 block must be there, so the arrow is neither cut by the
        // screen edge nor covered by the icon.
        ASSERT_EQ(arrowPixels, 16);
        EXPECT_EQ(seen, c.arrow);
        ASSERT_GT(iconPixels, 0);
        // The arrow lies on the border the way it points; the icon inward of it.
        const int64_t cx = ax / 16, cy = ay / 16;
        const int64_t icx = ix / iconPixels, icy = iy / iconPixels;
        // Screen directions by arrow index, with y growing downwards: arrow 3 is (1, 1), right and
        // down.
        const int dxs[8] = {0, 1, 1, 1, 0, -1, -1, -1}, dys[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        const bool diagonal = dxs[c.arrow] && dys[c.arrow];
        // A straight arrow must lie far out on its one axis. A diagonal one may be close to the
        // centre line on either axis, so it only has to clear 10 pixels on both.
        if (dxs[c.arrow]) {
            EXPECT_GT(dxs[c.arrow] * (cx - 120), diagonal ? 10 : 80);
        }
        if (dys[c.arrow]) {
            EXPECT_GT(dys[c.arrow] * (cy - 156), diagonal ? 10 : 60);
        }
        EXPECT_LT(std::abs(icx - 120) + std::abs(icy - 156),
                  std::abs(cx - 120) + std::abs(cy - 156));
    }
    // Straight behind: the down arrow near the bottom of the screen.
    view.pursuers[2] = HudCar{};
    view.pursuers[2].present = true;
    view.pursuers[2].position = Vec3(0, 0, 1000);
    fill(0);
    RawImage screen(pixels.data(), kW, kH);
    hud->drawPursuerArrows(screen, view);
    // Row 156 + 84 = 240 must show 0x0800 * 5, the colour of arrow 4.
    EXPECT_EQ(at(120, 156 + 84), 0x0800 * 5);
    // An icon 174 high leaves no room between the centre and the edge: no arrows.
    hud->copChaseImage = solid(6, 174, kIcon);
    fill(0);
    hud->drawPursuerArrows(screen, view);
    EXPECT_EQ(changed(0, 0, kW, kH, 0), 0);
}

// The lap pop-up: the time fades in over 7 frames and out over the last 7; the big
// lap counter blinks while more than 66 frames are left.
TEST_F(HudFixture, LapPopupFadesAndTheLapCounterBlinks) {
    view.player.lastLapTime = 1234;
    view.player.lapsDone = 1;
    // drawLapPopup counts this down itself, once a call, so the hundred calls below use it up.
    view.lapTimePopup = 100;
    Font& font = *hud->submenuFont;
    const int32_t w = font.textWidth("01:01:70"), h = font.textHeight("01:01:70");
    for (int frame = 1; frame <= 100; ++frame) {
        SCOPED_TRACE(frame);
        fill(0x2104);
        hud->drawLapPopup(*surface, view);
        // Read after the call, so frame 1 sees 99 and frame 100 sees 0.
        const int32_t left = view.lapTimePopup;
        // The nearer end of the pop-up's life sets the opacity, in steps of 2 and capped at 7
        // steps. Frame 1 gives min(99, 1, 7) = 1 and opacity 2, frame 7 reaches 14, and frame 94,
        // with 6 left, is down to 12.
        const int32_t n = std::min({left, 100 - left, 7});
        // The same text drawn alone at the opacity the frame should have.
        std::vector<uint16_t> reference(kW * kH, 0x2104);
        Surface s(reference.data(), kW, kH);
        // The HUD draws with this same font, so its surface and opacity are only borrowed and are
        // put back below. The surface s and its pixels end with this iteration.
        font.setSurface(&s);
        font.opacity = 2 * n;
        font.drawInBox(clipRectOf(kW / 2 - w / 2, 60, kW / 2 - w / 2 + w, 60 + h), "01:01:70");
        font.opacity = 15;
        font.setSurface(surface.get());
        // Only the rows round the time are compared, as the lap counter is drawn lower down and is
        // not in the reference.
        for (int y = 55; y < 80; ++y)
            ASSERT_TRUE(std::equal(&pixels[y * kW], &pixels[y * kW] + kW, &reference[y * kW])) << y;
        // Five frames in eight show the counter. With 99 left the low three bits are 3 and it
        // shows; 98, 97 and 96 hide it and 95 brings it back. The last frame to show it has 67
        // left.
        const bool counter = left > 66 && (left & 7) > 2;
        EXPECT_EQ(changed(90, 100, 150, 140, 0x2104) > 0, counter);
    }
    EXPECT_EQ(view.lapTimePopup, 0);
    fill(0x2104);
    hud->drawLapPopup(*surface, view);
    EXPECT_EQ(changed(0, 0, kW, kH, 0x2104), 0);
}

// The message slides in from the right over 5 frames, rests, and slides out after 25.
TEST_F(HudFixture, EventMessageSlidesInRestsAndSlidesOut) {
    SpriteBank& font = *hud->yellowFont->bank;
    events.messagePending = 1;
    events.messages[0] = 650;
    // Draws one frame at the given age and returns the first lit column among rows 30 to 69, or kW
    // if none is lit. The draw itself moves messageAge on, so the age is set anew each time.
    auto leftmost = [&](uint32_t age) {
        events.messageAge = age;
        fill(0);
        events.drawMessage(*surface, font, texts, 0, false);
        for (int x = 0; x < kW; ++x)
            for (int y = 30; y < 70; ++y)
                if (at(x, y) != 0) return x;
        return kW;
    };
    const int rest = leftmost(10);
    font.measureText(texts.get(650), nullptr);
    const int w = font.measuredWidth;
    // The text ends 6 columns short of the right edge; the spare 4 allow for blank columns before
    // the first letter.
    EXPECT_LT(rest, kW - 6 - w + 4);
    EXPECT_EQ(leftmost(0), rest + w);
    // Three of the five frames are done, so two fifths of the width are still to go. On the way
    // out, age 28 is three frames past 25, so three fifths have gone.
    EXPECT_EQ(leftmost(3), rest + w * 2 / 5);
    for (uint32_t age : {5u, 15u, 25u}) EXPECT_EQ(leftmost(age), rest) << age;
    EXPECT_EQ(leftmost(28), rest + w * 3 / 5);
    EXPECT_EQ(events.messageAge, 29u);  // each drawn frame ages it
    events.drawMessage(*surface, font, texts, 0, true);
    EXPECT_EQ(events.messageAge, 29u);  // not while an overlay is open
    // The duel gap is added to its text.
    events.messages[0] = 670;
    // measureText leaves its result in measuredWidth, so the comma operator measures first and
    // reads afterwards.
    const int plain = (font.measureText(texts.get(670), nullptr), font.measuredWidth);
    // The message is set against the right edge, so the added gap makes it start further left than
    // the plain text would.
    EXPECT_LT(leftmost(10), kW - 6 - plain);
    events.messagePending = 0;
    EXPECT_EQ(leftmost(10), kW);
}

// Each turn is a cosine scaled by 4096. F sums 4096 less the size of each turn: up to 1024 gives
// no sign, up to 3192 a bend (1), above that a hairpin (2). Five turns of 3800 make 5 * 296 =
// 1480, a bend; five of 3400 make 3480, a hairpin. The sign of the turns' sum gives the side, and
// driving backwards flips it.
TEST(TurnSign, FiveSegmentsDecideTheSign) {
    auto five = [](int32_t t) { return std::vector<int32_t>(5, t); };
    const struct {
        std::vector<int32_t> turns;
        bool backwards;
        int sign;
    } cases[] = {
        {five(4096), false, 0},
        {five(3800), false, 1},
        {five(3400), false, 2},
        {five(-3800), false, -1},
        {five(-3400), false, -2},
        {five(3400), true, -2},
        {five(-3800), true, 1},
        {{4096, 4096, 4096, 4096, 3072}, false, 0},  // F 1024: none
        {{4096, 4096, 4096, 4096, 3071}, false, 1},
        {{4096, 4096, 2952, 2952, 4096}, false, 1},  // F 2288
        {{2500, 2500, 4096, 4096, 4096}, false, 1},  // F 3192: still a bend
        {{2499, 2500, 4096, 4096, 4096}, false, 2},
        {{-1, 1, -1, 1, -1}, false, -2},  // near-zero cosines both ways: their sum decides
    };
    for (const auto& c : cases) EXPECT_EQ(turnSignOf(c.turns.data(), c.backwards), c.sign);
}

TEST_F(HudFixture, TurnSignIsMirroredForRightTurnsAndHiddenBackwards) {
    // These turns give sign 2, which picks image index 1 and, being positive, draws it mirrored.
    // The -3800 further down gives sign -1: image 0, drawn as stored.
    for (int32_t& t : view.turns) t = 3400;  // a hairpin right
    fill(0x3186);
    RawImage screen(pixels.data(), kW, kH);
    hud->drawTurnSign(screen, view);
    std::vector<uint16_t> want(kW * kH, 0x3186);
    RawImage expected(want.data(), kW, kH);
    expected.blitKeyedMirrored(rawImageOf(hud->turnSigns[1].get()), 96, 58);
    EXPECT_EQ(pixels, want);
    for (int32_t& t : view.turns) t = -3800;  // a bend left
    fill(0x3186);
    hud->drawTurnSign(screen, view);
    std::fill(want.begin(), want.end(), 0x3186);
    expected.blitKeyed(rawImageOf(hud->turnSigns[0].get()), 96, 58);
    EXPECT_EQ(pixels, want);
    // The turns still describe a bend, so only the flag or the finished race can empty the screen.
    // Each is tried without the other.
    for (uint32_t flag : {0x2000u, 0u}) {
        view.player.flags = flag;
        view.raceOver = flag == 0;
        fill(0x3186);
        hud->drawTurnSign(screen, view);
        EXPECT_EQ(changed(0, 0, kW, kH, 0x3186), 0);
    }
}

TEST_F(HudFixture, CountdownAndStartSign) {
    SpriteBank& pos = *hud->fontPosBank;
    auto reference = [&](int what) {
        std::vector<uint16_t> px(kW * kH, 0x39E7);
        Surface s(px.data(), kW, kH);
        if (what >= 1 && what <= 3) {
            // The HUD draws with these same banks, so the sprite of the digits and the palette
            // below are set here, not taken as the last draw left them.
            pos.fontSprite = 5;
            pos.drawNumber(s, kW / 2, 80, what, kSpriteCentreX);
        } else if (what == 'S') {
            pos.drawSprite(s, kW / 2, 80, 6);
        } else if (what == 'G') {
            hud->yellowFont->bank->currentPalette = 0;
            hud->yellowFont->bank->drawText(s, kW / 2, 100, texts.get(289), kSpriteCentreX);
        }
        return px;
    };
    // The phase is steps / 16: 0 shows the text, 1 to 3 count down 3, 2, 1, and 4 shows the start
    // sign; at 80 nothing is left. So 31 / 16 = 1 still shows 3 and 32 / 16 = 2 shows 2. Step 20
    // would show 3 too, but the flyby hides it.
    const struct {
        int32_t steps;
        bool flyby;
        int shows;
    } cases[] = {{0, false, 'G'},  {15, false, 'G'}, {16, false, 3}, {31, false, 3},
                 {32, false, 2},   {48, false, 1},   {63, false, 1}, {64, false, 'S'},
                 {79, false, 'S'}, {80, false, 0},   {20, true, 0}};
    for (const auto& c : cases) {
        view.raceSteps = c.steps;
        view.introFlyby = c.flyby;
        fill(0x39E7);
        hud->drawCountdown(*surface, view);
        EXPECT_EQ(pixels, reference(c.shows)) << c.steps;
    }
}

TEST_F(HudFixture, AnOpenEndMenuLeavesOnlyCountdownWarningAndResults) {
    view.player.nitro = 1000;
    view.player.rpm = 5000;
    view.player.speed = 120;
    struct Region {
        const char* name;
        int x0, y0, x1, y1;
        bool withMenu;
        bool over;  // shown in the finished race (else in the running one)
    } regions[] = {
        {"place", 0, 0, 60, 28, false, false},
        {"lap", 185, 0, 240, 28, false, false},
        {"rev counter", 180, 264, 240, 320, false, false},
        {"nitro bar", 20, 315, 160, 320, false, false},
        {"countdown", 95, 80, 145, 130, true, false},
        {"wrong way", 40, 68, 200, 80, true, false},
        {"result", 96, 140, 144, 160, true, true},
    };
    for (bool over : {false, true})
        for (bool menu : {false, true}) {
            // One step value has to serve two elements: 17 / 16 = 1 lies in the countdown, and 17
            // & 7 = 1 in the lit half of the warning's blink.
            view.raceSteps = 17;       // the countdown shows 3
            view.player.flags = 0x20;  // wrong way, drawn at raceSteps & 7 < 4
            view.raceOver = over;
            view.stepsSinceEnd = 10;
            view.finalStanding = 2;
            view.endMenuOpen = menu;
            // A new HUD for each combination keeps timers and held-back values from the previous
            // draw out of this one.
            RaceHud fresh;
            fresh.loadResources(surface.get());
            fill(0x39E7);
            fresh.draw(*surface, view);
            for (const Region& r : regions) {
                if (r.over != over) continue;
                // The element must be there if the menu is closed or if it outlives the menu, and
                // must be absent otherwise, so both directions are checked.
                EXPECT_EQ(changed(r.x0, r.y0, r.x1, r.y1, 0x39E7) > 0, !menu || r.withMenu)
                    << r.name << (menu ? " with" : " without") << " the end menu";
            }
        }
}

TEST_F(HudFixture, SpeedShownInTheChosenUnit) {
    // With a top speed the reading is scaled to the shown top: 100 * 300 / 200 = 150, or 93 in
    // miles. A top speed of 0 cannot be a divisor, so 100 then reads 144, or 89 in miles. A
    // negative speed reads -1, not a scaled -60.
    const struct {
        int32_t speed, top, shownTop;
        bool mph;
        int32_t shows;
    } cases[] = {
        {100, 200, 300, false, 150}, {100, 200, 300, true, 93},
        {100, 0, 300, false, 144},   {100, 0, 300, true, 89},  // no top speed: the plain rule
        {-40, 200, 300, false, -1},
    };
    for (const auto& c : cases) {
        view.player.speed = c.speed;
        view.player.topSpeed = c.top;
        view.player.shownTopSpeed = c.shownTop;
        view.milesPerHour = c.mph;
        fill(0);
        hud->drawGauges(*surface, view);
        std::vector<uint16_t> want(kW * kH, 0);
        Surface s(want.data(), kW, kH);
        // Dial, needle and number are repeated in this order because a later draw covers an
        // earlier one. The test never sets rpm, so the needle stands at angle 900 in all cases.
        hud->rpmBank->drawSprite(s, kW, kH, c.mph ? 1 : 0);
        s.drawClippedLine(211 + static_cast<int16_t>(fixCos(900)) * 19 / 16384,
                          296 + static_cast<int16_t>(fixSin(900)) * 19 / 16384, 211, 296, 0xF000);
        hud->rpmBank->drawNumber(s, kW - 30, kH - 17, c.shows, kSpriteRight);
        EXPECT_EQ(pixels, want) << c.speed << " " << c.top << " " << c.mph;
    }
}

TEST_F(HudFixture, NitroBarFillEndsAtTheGauge) {
    const int w = hud->nitroBank->frames[0].width;
    // Empty, half and full: 1152 * w / 2304 is half the frame's width.
    for (int32_t gauge : {0, 1152, 2304}) {
        fill(0);
        hud->nitroBank->drawSprite(*surface, 0, kH - 5, 0);
        const std::vector<uint16_t> frameOnly = pixels;
        fill(0);
        hud->drawNitroBar(*surface, gauge, 3, kH);
        const int end = gauge * w / 2304;
        int differs = 0;
        for (int x = 0; x < kW; ++x)
            for (int y = kH - 5; y < kH; ++y) {
                const bool same = at(x, y) == frameOnly[y * kW + x];
                if (x >= end) {
                    ASSERT_TRUE(same) << gauge << ": " << x;
                }
                differs += !same;
            }
        // An empty gauge must leave the bare frame untouched, while the other two must change some
        // of it.
        EXPECT_EQ(differs > 0, gauge > 0) << gauge;
    }
}

}  // namespace
