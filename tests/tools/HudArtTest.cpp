// The builder's HUD art, loaded from the built data set by the game's own loaders and
// drawn by the game's own calls: every file loads with the size its draw call expects,
// and a contact sheet shows each piece at its place over day, dusk, night and snow
// backdrops, and every file alone, for a person to look at.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveIndex.h"
#include "gfx/FixedMath.h"
#include "gfx/RawImage.h"
#include "gfx/SmallFont.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "platform/HostFiles.h"
#include "platform/PngWriter.h"
#include "race/Minimap.h"
#include "race/MoneyPopupQueue.h"
#include "tests/gfx/TestPng.h"
#include "tests/race/HudBackdrop.h"
#include "tests/support/TestDataFolder.h"

namespace {

using hudtest::Backdrop;
using hudtest::kH;
using hudtest::kW;

// The built data set, read through a data folder of the test's own.
class HudArtFiles : public ::testing::Test {
  protected:
    // Constructed before the test body and destroyed after it, so the folder is in place when a
    // HudArt loads its files.
    TestDataFolder data_;
};

const std::string kHud = "textures\\interf\\hud\\";
const std::string kRaceTxt = "textures\\interf\\RaceTxt\\";
// Clockwise from straight up, so index 4 is the arrow pointing down, which mockRace picks by
// number.
const char* const kArrows[8] = {"copup",   "copupright",  "copright", "copdownright",
                                "copdown", "copdownleft", "copleft",  "copupleft"};

// Keeps a texture together with an image wrapped around its pixels, so the pixels last as long as
// the image that the blits take. The lists hold these by pointer, so a Tex stays where it is when
// its list grows.
struct Tex {
    std::unique_ptr<Texture> t;
    RawImage image;
    explicit Tex(const std::string& path) : t(std::make_unique<Texture>(path.c_str(), false)) {
        image.wrap(t->pixels, t->width, t->height);
    }
};

// Loads every HUD file once, for all the drawing functions to share. The banks keep their current
// palette, font sprite and letter spacing between calls, so each drawer has to set what it relies
// on before it draws text.
struct HudArt {
    SpriteBank rpm{"textures\\rpm.bsp"}, pos{"textures\\font_pos.bsp"},
        yellow{"textures\\font_ingame_yellow.bsp"}, nitro{"textures\\nitro.bsp"},
        wanted{"textures\\wanted.bsp"}, crash{"textures\\beatemall_icon.bsp"},
        reporter{"textures\\reporter.bsp"};
    Tex bend{kHud + "vir_g.rle"}, hairpin{kHud + "eping_g.rle"}, copChase{kHud + "copchase.rle"},
        camera{kHud + "camera.rle"}, softKey{kHud + "igm_softkey.rle"},
        dot{kHud + "minimapdot.rle"};
    std::vector<std::unique_ptr<Tex>> arrows, wantedIcons, nitroIcons, raceIcons, n2o;
    // The number is how many equal frames the picture is cut into. The size test repeats these
    // counts and must be changed along with them.
    StripImage money{(kHud + "moneyfontsmall.rle").c_str(), 17};
    StripImage bigMoney{(kHud + "moneyfont.rle").c_str(), 11};
    StripImage actionWords{(kHud + "font_actionwords.rle").c_str(), 40};
    StripImage chaseText{(kHud + "font_chasehudtext.rle").c_str(), 28};
    StripImage markers{"textures\\interf\\1st2nd3rd_ingame.rle", 10};

    HudArt() {
        for (const char* a : kArrows) arrows.push_back(std::make_unique<Tex>(kHud + a + ".rle"));
        for (const char* w :
             {"wantedgrey", "wantedblue", "wantedviolet", "wantedred", "wantedflare"})
            wantedIcons.push_back(std::make_unique<Tex>(kHud + w + ".rle"));
        // The icons lie level by level with three frames each, so level l, frame f is at (l - 1) *
        // 3 + f - 1. Level 2, frame 3 is at index 5.
        for (int l = 1; l <= 3; ++l)
            for (int f = 1; f <= 3; ++f)
                nitroIcons.push_back(std::make_unique<Tex>(kHud + "nitro" + std::to_string(l) +
                                                           "_0" + std::to_string(f) + ".rle"));
        for (const char* r : {"icon_exclaim01", "icon_exclaim02", "icon_skull01", "icon_skull02"})
            raceIcons.push_back(std::make_unique<Tex>(kRaceTxt + r + ".rle"));
        for (int f = 1; f <= 3; ++f)
            n2o.push_back(std::make_unique<Tex>(kRaceTxt + "n2o_0" + std::to_string(f) + ".rle"));
    }
};

// Paints one race screen over a backdrop that is already in px, which must hold kW by kH pixels.
// Later pieces lie over earlier ones, so the order of the calls matters where they overlap.
void mockRace(HudArt& a, uint16_t* px) {
    // Two views of the same pixels: the sprite banks draw through the surface, the strips and
    // single pictures through the raw image.
    Surface s(px, kW, kH);
    RawImage screen(px, kW, kH);
    // Wanted bar at level 2 and a bit.
    a.wanted.drawSprite(s, 74, 18, 0);
    // Sprite 2 goes exactly over sprite 0, but the clip lets only its left 66 of 139 columns
    // through, which makes the bar look partly filled.
    s.spriteClip = {74, 18, 66, 25};
    a.wanted.drawSprite(s, 74, 18, 2);
    // Ends the clip, since the sprites that follow lie outside that box and would be cut away.
    s.spriteClip.x = -1;
    // Place 3 of 8 and lap 2 of 3.
    for (int side = 0; side < 2; ++side) {
        // Both readouts share one layout around X: the current value ends at X, aligned to the
        // right, and the total starts just after it. Side 0 shows 3 of 8 and side 1 shows 2 of 3.
        const int X = side ? kW - 29 : 39;
        a.pos.fontSprite = 0;
        a.pos.drawNumber(s, X, 5, side ? 2 : 3, kSpriteRight);
        a.pos.drawSprite(s, X, 5, side ? 4 : 3);
        a.pos.drawSprite(s, X - 6, 4, 2);
        // The font sprite chooses which sprite of the bank supplies the digits, so it is switched
        // between the current value and the total.
        a.pos.fontSprite = 1;
        a.pos.drawNumber(s, X + 1, 4, side ? 3 : 8, 0);
    }
    // The minimap's box, frame and dot (no road).
    Minimap map(a.dot.image);
    // Pure red in RGB565, with all five red bits set and no green or blue.
    map.dotColour = 0xF800;
    map.draw(screen, Vec3(), 0, 0);
    // The hairpin sign, markers over two cars, a pursuer arrow and its icon.
    screen.blitKeyed(a.hairpin.image, (kW - 48) / 2, 58);
    // A marker is 40 wide and at most 42 high, so taking off 20 and 42 centres it over the point
    // (150, 190) and keeps it above that row.
    a.markers.drawFrameBlended(screen, 1, 150 - 20, 190 - 42, 5);
    a.markers.drawFrameBlended(screen, 2, 100 - 20, 205 - 42, 7);
    const RawImage& down = a.arrows[4]->image;
    // Half the width and height are taken off so that the arrow is centred on (120, 244). The
    // pursuer icon is centred the same way, 18 rows higher.
    screen.blitKeyedFlippedV(down, 120 - down.width / 2, 244 - down.height / 2);
    const RawImage& chase = a.copChase.image;
    screen.blitBlendFlippedV(chase, 120 - chase.width / 2, 244 - 18 - chase.height / 2, -1, -1, 12);
    // Boost icon (level 2) and the nitro pick-up.
    const RawImage& boost = a.nitroIcons[5]->image;
    screen.blitBlendFlippedV(boost, kW - 10 - boost.width, kH - 60 - boost.height, -1, -1, 15);
    const RawImage& pick = a.n2o[2]->image;
    screen.blitBlendFlippedV(pick, 0, kH - 30 - pick.height, -1, -1, 15);
    // Money pop-ups, one shining.
    MoneyPopup gain, loss;
    // The two pop-ups are drawn at rows 75 and 84, which is why the size test allows the money
    // font no more than 9 rows. Only the gain gets a band position, and only its call passes true
    // for the shine.
    gain.amount = 1250, gain.multiplier = 1, gain.bandX = kW - 74 + 6 * 8;
    loss.amount = -500, loss.multiplier = 2;
    gain.drawGlyphs(screen, a.money, nullptr, 75, 7, true);
    loss.drawGlyphs(screen, a.money, nullptr, 84, 7, false);
    // A message.
    a.yellow.currentPalette = 1;
    a.yellow.letterSpacing = -3;
    a.yellow.drawText(s, kW - 6, 42, "TAKEDOWN!", kSpriteRight);
    // Nitro bar half full, rev counter at 6000 rpm, 187 km/h, soft-key marker.
    a.nitro.drawSprite(s, 0, kH - 5, 0);
    // Fills the bar by sliding the full strip in from the left. 1152 of 2304 is half, so a strip
    // 100 wide is drawn at 50 - 100 = -50 and its right half shows. Multiplying before dividing
    // keeps the integer result from dropping to zero.
    a.nitro.drawSprite(s, 1152 * a.nitro.frames[0].width / 2304 - a.nitro.frames[1].width, kH - 5,
                       3);
    a.rpm.drawSprite(s, kW, kH, 0);
    // The needle angle starts at 900 and grows by 1395 over 10000 rpm, so 6000 rpm gives 837 + 900
    // = 1737.
    const int32_t ang = 6000 * 1395 / 10000 + 900;
    // The sine and cosine are scaled so that 16384 stands for one, which puts the tip 19 pixels
    // from the hub at (211, 296).
    const int tipX = 211 + static_cast<int16_t>(fixCos(ang)) * 19 / 16384;
    const int tipY = 296 + static_cast<int16_t>(fixSin(ang)) * 19 / 16384;
    s.drawClippedLine(tipX, tipY, 211, 296, 0xF000);
    a.rpm.fontSprite = 2;
    a.rpm.letterSpacing = -2;
    a.rpm.drawNumber(s, kW - 30, kH - 17, 187, kSpriteRight);
    const SpriteFrame& key = a.rpm.frames[15];
    // Frame 15 is drawn mirrored in the lower left corner, one pixel in from the side and one row
    // up from the bottom.
    a.rpm.drawFrame(s, 1, kH - key.height - 1, 15, bsp::kPartMirrorX);
}

// Paints the other moments of a race over the backdrop in px. The column, 0 to 3, chooses among
// variants, so that the four cells of a row together show more sprites than one screen could.
void mockMoments(HudArt& a, uint16_t* px, int column) {
    Surface s(px, kW, kH);
    // The reporter's top bar at rest with the signal lit, and its bottom plate.
    s.drawRect(0, 0, kW, 40, 0, kNoColour);
    s.drawRect(0, kH - 40, kW, 40, 0, kNoColour);
    a.reporter.drawSprite(s, kW / 2, 0, 9);
    a.reporter.drawSprite(s, kW / 2, 0, column & 1 ? 11 : 12);
    a.reporter.drawSprite(s, kW / 2, kH - 38, 24);
    a.yellow.currentPalette = 1;
    a.yellow.letterSpacing = -1;
    a.yellow.drawText(s, kW / 2, kH - 40, "LIVE FROM", kSpriteCentreX);
    a.yellow.drawText(s, kW / 2, kH - 25, column == 3 ? "ST PETERSBURG" : "HONOLULU",
                      kSpriteCentreX);
    // Countdown, start sign, medal and plaque, the warnings.
    a.yellow.currentPalette = 0;
    a.yellow.drawText(s, kW / 2, 46, column == 0 ? "GET READY" : "WRONG WAY!", kSpriteCentreX);
    a.pos.fontSprite = 5;
    // Columns 0 to 3 count 3, 2, 1 and then 3 again.
    a.pos.drawNumber(s, 60, 80, 3 - column % 3, kSpriteCentreX);
    a.pos.drawSprite(s, 180, 76, 6);
    // Columns 0 to 3 reach sprites 7 to 10 here and 11 to 14 on the next line. The last of these
    // is why the bank needs 15 sprites.
    a.pos.drawSprite(s, 60, 178, 7 + column);
    a.pos.drawSprite(s, 180, 178, 11 + column);
    a.crash.drawSprite(s, 28, 88 + 60, 0);
    // Font sprite 1 is needed for both texts below, as it has the slash, the dollar sign and the
    // comma besides the digits.
    a.pos.fontSprite = 1;
    a.pos.letterSpacing = -3;
    a.pos.drawTextAlt(s, 28, 93 + 60 + a.crash.frames[0].height, "3/8", 0x21);
    a.pos.drawTextAlt(s, kW / 2, 238, "$12,500", kSpriteCentreX);
    // The bank is shared by the next column, whose countdown digit is drawn without setting the
    // spacing again.
    a.pos.letterSpacing = 0;
}

// Every file alone, at its own size, over a strip of each backdrop.
void everyFile(HudArt& a, uint16_t* px, int W, int H) {
    // Goes through the loaded pictures in turn and packs them into rows from the top left. The
    // function only draws, so the caller has to fill px with a background first.
    RawImage screen(px, W, H);
    Surface s(px, W, H);
    int x = 4, y = 4, rowH = 0;
    // Reserves a cell and returns its left edge, starting a new row when the cell would cross the
    // right margin. With W at 960 and x at 930, a cell 48 wide ends at 978, past 956, so it goes
    // to x = 4 below the tallest cell of the old row. Because y may change in here, callers must
    // call this before they read y.
    auto place = [&](int w, int h) {
        if (x + w > W - 4) x = 4, y += rowH + 6, rowH = 0;
        const int at = x;
        x += w + 6;
        rowH = std::max(rowH, h);
        return at;
    };
    // The turn signs are copied with a colour key, without blending, the way mockRace draws the
    // hairpin.
    for (Tex* t : {&a.bend, &a.hairpin}) {
        const int at = place(48, t->image.height);
        screen.blitKeyed(t->image, at, y);
    }
    {
        const int at = place(48, a.bend.image.height);
        // The hairpin once more, mirrored, so that the same picture is also seen turning the other
        // way.
        screen.blitKeyedMirrored(a.hairpin.image, at, y);
    }
    for (Tex* t : {&a.copChase, &a.camera, &a.softKey}) {
        const int at = place(t->image.width, t->image.height);
        screen.blitBlendFlippedV(t->image, at, y, -1, -1, 15);
    }
    for (auto& t : a.arrows) {
        const int at = place(t->image.width, t->image.height);
        screen.blitKeyedFlippedV(t->image, at, y);
    }
    for (auto* list : {&a.wantedIcons, &a.raceIcons, &a.nitroIcons, &a.n2o})
        for (auto& t : *list) {
            const int at = place(t->image.width, t->image.height);
            screen.blitBlendFlippedV(t->image, at, y, -1, -1, 15);
        }
    {
        // The dot as the minimap lays it, at the map's own place.
        Minimap map(a.dot.image);
        // The map draws at its own fixed place, so it gets a small mid-grey image of its own,
        // which is then copied into a cell like any other picture.
        std::vector<uint16_t> box(60 * 90, 0x7BEF);
        RawImage boxImage(box.data(), 60, 90);
        map.draw(boxImage, Vec3(), 0, 0);
        const int at = place(60, 90);
        screen.blitKeyed(boxImage, at, y);
    }
    for (int f = 0; f < 10; ++f) {
        const int at = place(a.markers.frameWidth, a.markers.height);
        a.markers.drawFrameBlended(screen, f, at, y, 7);
    }
    for (StripImage* strip : {&a.money, &a.bigMoney, &a.chaseText, &a.actionWords}) {
        // The lower bound of 1 avoids a division by zero when a strip has no frame width.
        const int n = strip->image.width / std::max(1, strip->frameWidth);
        // Each strip starts a row of its own. The height goes back to zero so that the new row is
        // measured by its own cells only.
        x = 4, y += rowH + 8, rowH = 0;
        for (int f = 0; f < n; ++f) {
            const int at = place(strip->frameWidth, strip->height);
            strip->drawFrameBlended(screen, f, at, y, 7);
        }
    }
    // The banks' sprites one after another.
    x = 4, y += rowH + 8, rowH = 0;
    for (SpriteBank* b : {&a.wanted}) {
        for (int sp = 0; sp < b->spriteCount; ++sp) {
            // The cell is the size of the whole wanted bar, 139 by 25, which the size test checks
            // against the bank's first frame.
            const int at = place(139, 25);
            b->drawSprite(s, at, y, sp);
        }
    }
    x = 4, y += rowH + 8, rowH = 0;
    for (int sp = 0; sp < a.nitro.spriteCount; ++sp) {
        const int at = place(160, 5);
        a.nitro.drawSprite(s, at, y, sp);
    }
    x = 4, y += rowH + 8, rowH = 0;
    // The font has two palettes, so plain characters are shown in the first and accented ones in
    // the second, 18 rows lower.
    a.yellow.currentPalette = 0;
    a.yellow.letterSpacing = -1;
    a.yellow.drawText(
        s, 4, y, "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !?'.,:-", 0);
    a.yellow.currentPalette = 1;
    a.yellow.drawText(
        s, 4, y + 18,
        "\xC0\xC2\xC4\xC7\xC8\xC9\xCA\xCB\xCE\xCF\xD4\xD6\xD9\xDB\xDC\xD1\xDF "
        "\xE0\xE2\xE4\xE7\xE8\xE9\xEA\xEB\xEE\xEF\xF4\xF6\xF9\xFB\xFC\xF1\xE1\xED\xF3\xFA"
        "\xEC\xF2\xA1\xBF",
        0);
}

}  // namespace

TEST_F(HudArtFiles, EachFileHasTheSizeItsDrawExpects) {
    HudArt a;
    // Pictures: the turn signs 48 wide, the strips cut into whole frames, the pop-up
    // font no higher than the 9 rows between pop-ups, the markers within the 42 rows
    // above their car, the pick-up frames one size, the pursuer icon small enough to
    // leave room for the arrows.
    EXPECT_EQ(a.bend.image.width, 48);
    EXPECT_EQ(a.hairpin.image.width, 48);
    EXPECT_EQ(a.dot.image.width, 8);
    EXPECT_EQ(a.dot.image.height, 8);
    const struct {
        StripImage* strip;
        int frames, maxHeight;
    } strips[] = {{&a.money, 17, 9},
                  {&a.bigMoney, 11, 32},
                  {&a.actionWords, 40, 40},
                  {&a.chaseText, 28, 32},
                  {&a.markers, 10, 42}};
    for (const auto& st : strips) {
        // Must be checked before the product below, since an empty strip of width 0 would
        // otherwise pass as frames * 0. The product itself catches a width that does not divide
        // evenly: 172 pixels in 17 frames of 10 come to only 170.
        ASSERT_GT(st.strip->frameWidth, 0);
        EXPECT_EQ(st.strip->image.width, st.frames * st.strip->frameWidth);
        EXPECT_LE(st.strip->height, st.maxHeight);
    }
    // Twice the 20 pixels mockRace takes off to centre a marker over its car.
    EXPECT_EQ(a.markers.frameWidth, 40);
    // All frames are compared with the third, which is the one mockRace places by its size.
    for (auto& t : a.n2o) {
        EXPECT_EQ(t->image.width, a.n2o[2]->image.width);
        EXPECT_EQ(t->image.height, a.n2o[2]->image.height);
    }
    EXPECT_LT(a.copChase.image.width, 120);
    EXPECT_LT(a.copChase.image.height, 87);
    for (auto* list : {&a.arrows, &a.wantedIcons, &a.nitroIcons, &a.raceIcons})
        for (auto& t : *list) EXPECT_FALSE(t->image.empty());
    EXPECT_FALSE(a.camera.image.empty());
    EXPECT_FALSE(a.softKey.image.empty());
    // Banks: the sprites the HUD draws exist, the fonts have their parts.
    EXPECT_GE(a.rpm.frameCount, 16);  // frame 15 the soft-key marker
    EXPECT_EQ(a.rpm.spriteCount, 3);
    EXPECT_EQ(a.rpm.sprites[2].partCount, 11);
    // The highest sprite used is 14, the plaque of the last column in mockMoments.
    EXPECT_EQ(a.pos.spriteCount, 15);
    EXPECT_EQ(a.pos.sprites[0].partCount, 11);
    EXPECT_EQ(a.pos.sprites[1].partCount, 15);  // digits and ". , $ /"
    EXPECT_EQ(a.pos.sprites[5].partCount, 11);
    EXPECT_EQ(a.wanted.spriteCount, 6);
    EXPECT_EQ(a.wanted.frames[0].width, 139);
    EXPECT_EQ(a.wanted.frames[0].height, 25);
    EXPECT_EQ(a.nitro.spriteCount, 9);
    // mockRace works out the filled part from frame 0 and the shift from frame 1, so the half-full
    // bar comes out right only if both have the same width.
    EXPECT_EQ(a.nitro.frames[0].width, a.nitro.frames[1].width);
    EXPECT_EQ(a.crash.spriteCount, 1);
    // Sprite 24, the bottom plate in mockMoments, is the highest one used.
    EXPECT_GE(a.reporter.spriteCount, 25);
    EXPECT_EQ(a.yellow.paletteCount, 2);
    EXPECT_GE(a.yellow.sprites[0].partCount, 178);
}

// Writes pictures for a person to judge. Only the saving of the two large sheets is checked, not
// what they show.
TEST_F(HudArtFiles, ContactSheet) {
    HudArt a;
    const Backdrop looks[4] = {Backdrop::Day, Backdrop::Dusk, Backdrop::Night, Backdrop::Snow};
    const int W = 4 * kW, H = 2 * kH;
    std::vector<uint16_t> sheet(static_cast<size_t>(W) * H);
    std::vector<uint16_t> screen(kW * kH);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            // The screen buffer is used again for every cell, so the backdrop has to be painted
            // anew to cover the previous mock.
            hudtest::drawBackdrop(screen.data(), looks[col]);
            if (row == 0)
                mockRace(a, screen.data());
            else
                mockMoments(a, screen.data(), col);
            // Copies the finished screen row by row into its cell of the sheet. Screen row 0 of
            // the cell at row 1, column 2 starts at kH * W + 2 * kW.
            for (int y = 0; y < kH; ++y)
                std::copy_n(&screen[y * kW], kW, &sheet[(row * kH + y) * W + col * kW]);
            if (col == 0 || col == 3)  // enlarged, for the pixels themselves
                testpng::write565(::testing::TempDir() + "korvane-hud-art-" + std::to_string(row) +
                                      hudtest::backdropName(looks[col]) + "-x3.png",
                                  screen.data(), kW, kH, 3);
        }
    EXPECT_TRUE(
        host::writePng565(::testing::TempDir() + "korvane-hud-art.png", sheet.data(), W, H));

    // Every file alone over a band of each backdrop.
    const int FW = 960, FH = 420;
    std::vector<uint16_t> files(static_cast<size_t>(FW) * FH);
    // Lays the four backdrops side by side as bands kW wide. Their kH rows are stretched over FH
    // by repeating some, so sheet row 210 of 420 takes the row at kH / 2.
    for (int col = 0; col < 4; ++col) {
        hudtest::drawBackdrop(screen.data(), looks[col]);
        for (int y = 0; y < FH; ++y)
            std::copy_n(&screen[(y * kH / FH) * kW], kW, &files[y * FW + col * kW]);
    }
    everyFile(a, files.data(), FW, FH);
    EXPECT_TRUE(
        host::writePng565(::testing::TempDir() + "korvane-hud-files.png", files.data(), FW, FH));
}
