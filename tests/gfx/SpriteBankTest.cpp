// Sprite banks: the file round trip, malformed files, every frame kind and part
// transform against hand-checked pixels, the clip window, alpha and colour effects.
#include "gfx/SpriteBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"
#include "tools/BspWriter.h"

namespace {

// Banks are described in memory as a BspBank, turned into bytes by writeBsp and read back by
// SpriteBank, so the drawing tests go through the file format as well; malformed input is mostly
// spelled out byte by byte. Palette, bank alpha and colour effect are set on the bank after
// loading and before drawing. Draws land on a Canvas filled with one background colour, and the
// tests compare exact RGB565 values. A pixel still equal to the background counts as not drawn, so
// fixture colours must differ from it.
constexpr uint16_t kBg = 0x4208;

// px must stay declared before surface: members are initialised in declaration order, and surface
// takes px.data().
struct Canvas {
    Canvas(int w, int h) : px(w * h, kBg), surface(px.data(), w, h) {}
    // The row stride comes from surface, not from px. Once surface has been given another buffer,
    // at() and rect() no longer describe px, and such a test has to read its own buffer.
    uint16_t at(int x, int y) const { return px[y * surface.width + x]; }
    // Returns the pixels row by row, so an expected list reads like the picture. The rectangle
    // must lie inside the canvas, as nothing is range-checked.
    std::vector<uint16_t> rect(int x0, int y0, int w, int h) const {
        std::vector<uint16_t> v;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) v.push_back(at(x, y));
        return v;
    }
    std::vector<uint16_t> px;
    Surface surface;
};

BspFrame rgbFrame(uint16_t w, uint16_t h, std::vector<uint16_t> pixels) {
    BspFrame f;
    f.width = w;
    f.height = h;
    f.pixels = std::move(pixels);
    return f;
}

// The checks are non-fatal because a function with a return value cannot use ASSERT; a failed load
// still returns a bank, which is then empty. The file bytes die on return, so the bank may not
// refer to them later.
std::unique_ptr<SpriteBank> load(const BspBank& b) {
    std::vector<uint8_t> bytes = writeBsp(b);
    EXPECT_FALSE(bytes.empty());
    auto bank = std::make_unique<SpriteBank>();
    EXPECT_TRUE(bank->loadFromBytes(bytes.data(), bytes.size()));
    return bank;
}

// A bank with one 3 x 2 frame whose pixels are 1..6, and one sprite showing it.
std::unique_ptr<SpriteBank> numberedBank() {
    BspBank b;
    b.frames.push_back(rgbFrame(3, 2, {1, 2, 3, 4, 5, 6}));
    b.sprites.push_back({{{0, 0, 0, 0}}});
    return load(b);
}

// One frame of each storage kind, in this order: plain RGB565, 8-bit indexed, 4-bit indexed with
// alpha, RGB565 with alpha. Other tests rely on these positions and on the exact values, so new
// frames belong at the end.
BspBank mixedBank() {
    BspBank b;
    // Channels are 5 bits each, 0 to 31, green included. The second palette stops at three entries
    // while the 8-bit frame uses index 3, which gives the palette test an index past the end.
    b.palettes.push_back({{{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {31, 31, 31}}});
    b.palettes.push_back({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    b.frames.push_back(rgbFrame(2, 1, {0xF800, 0x001F}));
    BspFrame eight;
    eight.width = 2;
    eight.height = 2;
    eight.flags = bsp::kFrameIndexed;
    eight.indices = {0, 1, 2, 3};
    b.frames.push_back(eight);
    BspFrame four;  // odd pixel count: the last byte holds one nibble
    four.width = 3;
    four.height = 1;
    four.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
    four.indices = {2, 0, 1};
    four.alpha = {15, 0, 8};
    b.frames.push_back(four);
    BspFrame rgba = rgbFrame(1, 3, {0xFFFF, 0x1234, 0x8000});
    rgba.flags = bsp::kFrameAlpha;
    rgba.alpha = {15, 4, 9};
    b.frames.push_back(rgba);
    b.sprites.push_back({{{0, 0, 0, 0}, {1, -5, 7, 3}, {3, 100, -100, 4}}});
    // A sprite without parts is valid and must survive the round trip as a count of 0.
    b.sprites.push_back({});
    b.sprites.push_back({{{2, 1, 1, 1}}});
    return b;
}

}  // namespace

TEST(SpriteBankFile, RoundTripKeepsEveryField) {
    const BspBank b = mixedBank();
    auto bank = load(b);
    // The counts are asserted, not expected, because the lines below index into the arrays.
    ASSERT_EQ(bank->paletteCount, 2);
    ASSERT_EQ(bank->frameCount, 4);
    ASSERT_EQ(bank->spriteCount, 3);
    EXPECT_EQ(bank->palettes[0].count, 4);
    EXPECT_EQ(bank->palettes[0].colours[0], 0xF800);
    EXPECT_EQ(bank->palettes[0].colours[1], 0x07C0);  // green's lowest bit stays clear
    EXPECT_EQ(bank->palettes[0].colours[3], 0xFFDF);
    // A 5-bit green goes into the 6-bit field shifted by 6 instead of 5: 8 becomes 8 << 6.
    EXPECT_EQ(bank->palettes[1].colours[2], (7 << 11) | (8 << 6) | 9);
    for (size_t i = 0; i < b.frames.size(); ++i) {
        SCOPED_TRACE(i);
        const SpriteFrame& f = bank->frames[i];
        EXPECT_EQ(f.width, b.frames[i].width);
        EXPECT_EQ(f.height, b.frames[i].height);
        EXPECT_EQ(f.indexed, (b.frames[i].flags & bsp::kFrameIndexed) ? 1 : 0);
        EXPECT_EQ(f.hasAlpha, (b.frames[i].flags & bsp::kFrameAlpha) ? 1 : 0);
    }
    EXPECT_EQ(bank->frames[0].pixels, (std::vector<uint16_t>{0xF800, 0x001F}));
    EXPECT_EQ(bank->frames[1].indices, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(bank->frames[2].fourBit, 1);
    // Nibbles are packed high half first: indices 2, 0, 1 become 0x20, 0x10, and the unused low
    // half of the last byte is 0. The alpha planes below follow the same order, 15, 0, 8 giving
    // 0xF0, 0x80.
    EXPECT_EQ(bank->frames[2].indices, (std::vector<uint8_t>{0x20, 0x10}));
    EXPECT_EQ(bank->frames[2].alphaPlane, (std::vector<uint8_t>{0xF0, 0x80}));
    EXPECT_EQ(bank->frames[3].alphaPlane, (std::vector<uint8_t>{0xF4, 0x90}));
    ASSERT_EQ(bank->sprites[0].partCount, 3);
    const SpritePart& p = bank->sprites[0].parts[1];
    EXPECT_EQ(p.frame, 1);
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(p.flags, 3);
    EXPECT_EQ(bank->sprites[0].parts[2].y, -100);
    EXPECT_EQ(bank->sprites[1].partCount, 0);
    // Defaults of a freshly loaded bank.
    EXPECT_EQ(bank->kerning, 1);
    EXPECT_EQ(bank->alpha, 15);
    EXPECT_EQ(bank->currentPalette, 0);
    EXPECT_EQ(bank->colourEffect, 0);
}

// Each copy breaks one rule only, so an accepted bank points straight at the missing check. An
// empty result is how writeBsp reports refusal.
TEST(SpriteBankFile, WriterRefusesWhatTheFormatCannotHold) {
    BspBank badPart = mixedBank();
    // There are four frames, so 4 is the first index out of range.
    badPart.sprites[0].parts[0].frame = 4;
    BspBank shortPixels = mixedBank();
    shortPixels.frames[0].pixels.pop_back();
    BspBank wideNibble = mixedBank();
    // 16 is the smallest value that does not fit a nibble; the same holds for the alpha below.
    wideNibble.frames[2].indices[0] = 16;
    BspBank wideAlpha = mixedBank();
    wideAlpha.frames[3].alpha[0] = 16;
    for (const BspBank* b : {&badPart, &shortPixels, &wideNibble, &wideAlpha})
        EXPECT_TRUE(writeBsp(*b).empty());
}

TEST(SpriteBankFile, MalformedFilesGiveAnEmptyBank) {
    const std::vector<uint8_t> good = writeBsp(mixedBank());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Counts and sizes are 16-bit, low byte first: palette count, palettes, frame count, sprite
    // count, frames, sprites. A frame is width, height, a flag byte and its pixels. In "frame
    // pixels past the end" the frame is 4 x 4 RGB565 and needs 32 bytes, but 3 follow. The huge
    // frame asks for 32767 * 32767 = 1073676289 bytes with none left, so the size has to be
    // checked against the input.
    std::vector<Case> cases = {
        {"no bytes", {}},
        {"one byte", {1}},
        {"palette count past the end", {0xFF, 0x7F}},
        {"palette entries past the end", {1, 0, 200, 0, 1, 2, 3}},
        {"frame count past the end", {0, 0, 0x10, 0x00, 0, 0}},
        {"frame pixels past the end", {0, 0, 1, 0, 0, 0, 4, 0, 4, 0, 0, 1, 2, 3}},
        {"frame side above the signed range", {0, 0, 1, 0, 0, 0, 0, 0x80, 1, 0, 0, 0, 0}},
        {"alpha plane past the end", {0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 2, 5, 5}},
        {"sprite parts past the end", {0, 0, 0, 0, 1, 0, 9, 0, 1, 2}},
        {"huge 8-bit frame", {0, 0, 1, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1}},
    };
    // Every strict prefix of a good file is truncated somewhere.
    for (size_t n = 0; n < good.size(); n += 3)
        cases.push_back({"prefix", std::vector<uint8_t>(good.begin(), good.begin() + n)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteBank bank;
        // For the empty cases data() may be null, so a null pointer with size 0 has to be accepted
        // as input.
        EXPECT_FALSE(bank.loadFromBytes(c.bytes.data(), c.bytes.size()));
        // A load that fails midway must also drop what it had already read, such as the palettes
        // of a file cut off in its frames.
        EXPECT_TRUE(bank.empty());
        EXPECT_EQ(bank.frameCount, 0);
        EXPECT_EQ(bank.spriteCount, 0);
        Canvas canvas(8, 8);
        // Every draw call has to notice the missing frame or sprite before indexing, and leave the
        // canvas as it was.
        bank.drawSprite(canvas.surface, 0, 0, 0);
        bank.drawFrame(canvas.surface, 0, 0, 0, 0);
        bank.drawText(canvas.surface, 0, 0, "Abc", 0);
        bank.drawNumber(canvas.surface, 0, 0, 12, 0);
        EXPECT_EQ(canvas.px, std::vector<uint16_t>(64, kBg));
    }
}

TEST(SpriteBankFile, NegativeCountsAreEmptyAndBadPartFramesDrawNothing) {
    // Palette count -1, frames 1 (1 x 1 RGB), sprites 1 with two parts: frame 7 (absent), frame 0.
    std::vector<uint8_t> bytes = {0xFF, 0xFF, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0x34, 0x12, 2, 0, 7,
                                  0,    0,    0, 0, 0, 0, 0, 0, 0, 1, 0, 0,    0,    0, 0};
    SpriteBank bank;
    ASSERT_TRUE(bank.loadFromBytes(bytes.data(), bytes.size()));
    // A count of -1 is taken as 0 and reading goes on with the frame count right behind it.
    EXPECT_EQ(bank.paletteCount, 0);
    ASSERT_EQ(bank.sprites[0].partCount, 2);
    // Frame 7 does not exist in a bank of one frame, so loading replaces it with -1; the part
    // itself stays, and drawing skips it.
    EXPECT_EQ(bank.sprites[0].parts[0].frame, -1);
    Canvas c(4, 4);
    bank.drawSprite(c.surface, 1, 1, 0);
    bank.drawSprite(c.surface, 0, 0, 5);     // no such sprite
    bank.drawFrame(c.surface, 0, 0, -1, 0);  // no such frame
    std::vector<uint16_t> want(16, kBg);
    // The second part has offset (1, 0) and the sprite is drawn at (1, 1), so its single pixel
    // lands at (2, 1).
    want[1 * 4 + 2] = 0x1234;
    EXPECT_EQ(c.px, want);
}

TEST(SpriteBankFile, MissingFileGivesAnEmptyBank) {
    SpriteBank bank("textures\\no_such_bank.bsp");
    EXPECT_TRUE(bank.empty());
}

// The four frames are set side by side, at columns 0, 2, 4 and 7, so that one row shows all kinds.
TEST(SpriteBankDraw, FrameKindsAndPalettes) {
    auto bank = load(mixedBank());
    Canvas c(8, 4);
    bank->drawFrame(c.surface, 0, 0, 0, 0);  // RGB565
    bank->drawFrame(c.surface, 2, 0, 1, 0);  // 8-bit, palette 0
    bank->drawFrame(c.surface, 4, 0, 2, 0);  // 4-bit with alpha 15, 0, 8
    bank->drawFrame(c.surface, 7, 0, 3, 0);  // RGB565 with alpha 15, 4, 9
    // Columns 4 to 6 are the 4-bit frame: index 2 at alpha 15 is copied, index 0 at alpha 0 leaves
    // the background, index 1 at alpha 8 is blended.
    EXPECT_EQ(c.rect(0, 0, 8, 1),
              (std::vector<uint16_t>{0xF800, 0x001F, 0xF800, 0x07C0, 0x001F, kBg,
                                     blend565::blend(0x07C0, kBg, 8), 0xFFFF}));
    EXPECT_EQ(c.rect(2, 1, 2, 1), (std::vector<uint16_t>{0x001F, 0xFFDF}));
    EXPECT_EQ(c.at(7, 1), blend565::blend(0x1234, kBg, 4));
    EXPECT_EQ(c.at(7, 2), blend565::blend(0x8000, kBg, 10));

    bank->currentPalette = 1;
    bank->drawFrame(c.surface, 0, 2, 1, 0);
    // Index 3 lies past the three entries of this palette; it draws as colour 0 and is not
    // skipped.
    EXPECT_EQ(c.rect(0, 2, 2, 2),
              (std::vector<uint16_t>{(1 << 11) | (2 << 6) | 3, (4 << 11) | (5 << 6) | 6,
                                     (7 << 11) | (8 << 6) | 9, 0}));
    // A palette the bank lacks draws no indexed frame at all.
    bank->currentPalette = 2;
    bank->drawFrame(c.surface, 4, 2, 1, 0);
    EXPECT_EQ(c.rect(4, 2, 2, 2), std::vector<uint16_t>(4, kBg));
}

TEST(SpriteBankDraw, PartTransforms) {
    // w and h are the size after the transform; want lists that rectangle row by row.
    struct Case {
        int flags;
        int w, h;
        std::vector<uint16_t> want;
    } cases[] = {
        {0, 3, 2, {1, 2, 3, 4, 5, 6}}, {1, 3, 2, {3, 2, 1, 6, 5, 4}}, {2, 3, 2, {4, 5, 6, 1, 2, 3}},
        {3, 3, 2, {6, 5, 4, 3, 2, 1}}, {4, 2, 3, {4, 1, 5, 2, 6, 3}},  // a quarter turn clockwise
        {5, 2, 3, {6, 3, 5, 2, 4, 1}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},  // rotation already runs the
                                                                       // rows upwards
        {7, 2, 3, {6, 3, 5, 2, 4, 1}},
    };
    // All eight flag combinations are covered. With rotation, source pixel (x, y) goes to (1 - y,
    // x): 4 at (0, 1) lands at (0, 0). Mirroring in x then reverses the turned rows, and flag 2
    // changes nothing more.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        auto bank = numberedBank();
        Canvas c(6, 6);
        bank->drawFrame(c.surface, 1, 2, 0, k.flags);
        // The top left corner stays at the given position even when a turn swaps width and height.
        EXPECT_EQ(c.rect(1, 2, k.w, k.h), k.want);
        // Nothing outside the transformed rectangle.
        int touched = 0;
        // No frame value equals kBg, so six changed pixels together with the matching rectangle
        // prove that nothing was written elsewhere.
        for (uint16_t p : c.px) touched += p != kBg;
        EXPECT_EQ(touched, 6);
    }
    // A sprite places its parts at their offsets with their flags.
    BspBank b;
    b.frames.push_back(rgbFrame(3, 2, {1, 2, 3, 4, 5, 6}));
    b.sprites.push_back({{{0, -3, -1, 0}, {0, 1, 0, 4}}});
    auto bank = load(b);
    Canvas c(8, 6);
    // Offsets add to the sprite position: (3, 2) with (-3, -1) gives (0, 1), and with (1, 0) gives
    // (4, 2).
    bank->drawSprite(c.surface, 3, 2, 0);
    EXPECT_EQ(c.rect(0, 1, 3, 2), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(c.rect(4, 2, 2, 3), (std::vector<uint16_t>{4, 1, 5, 2, 6, 3}));
}

TEST(SpriteBankDraw, ClipWindow) {
    // An unset window becomes the whole surface and stays so when the buffer changes.
    {
        auto bank = numberedBank();
        Canvas c(6, 6);
        // The first draw stores the window in the surface, which is why later draws still use it.
        bank->drawFrame(c.surface, 0, 0, 0, 0);
        EXPECT_EQ(c.surface.spriteClip.x, 0);
        EXPECT_EQ(c.surface.spriteClip.w, 6);
        EXPECT_EQ(c.surface.spriteClip.h, 6);
        std::vector<uint16_t> other(10 * 10, kBg);
        c.surface.setBuffer(other.data(), 10, 10);
        // The frame covers columns 4 to 6 of the new buffer; the window kept from the 6 x 6
        // surface cuts the last one.
        bank->drawFrame(c.surface, 4, 4, 0, 0);
        EXPECT_EQ(c.surface.spriteClip.w, 6);
        EXPECT_EQ(other[4 * 10 + 4], 1);
        EXPECT_EQ(other[4 * 10 + 6], kBg);  // column 6 is outside the window
    }
    // Mirrored at x = -3: the window's left edge shows source column width - 4.
    {
        BspBank b;
        b.frames.push_back(rgbFrame(6, 1, {10, 11, 12, 13, 14, 15}));
        auto bank = load(b);
        Canvas c(6, 2);
        // Surface column 0 is column 3 of the mirrored frame, so it shows source column 5 - 3 = 2,
        // the value 12. Three columns remain visible.
        bank->drawFrame(c.surface, -3, 0, 0, bsp::kPartMirrorX);
        EXPECT_EQ(c.rect(0, 0, 4, 1), (std::vector<uint16_t>{12, 11, 10, kBg}));
    }
    // A set window: only its inside is written, also for rotated frames, which are
    // clipped by their turned rectangle; a window past the surface is cut to it.
    auto bank = numberedBank();
    {
        Canvas c(8, 8);
        c.surface.spriteClip = {2, 1, 3, 3};
        bank->drawFrame(c.surface, 1, 0, 0, 0);
        // Frame covers x 1..3, y 0..1; window x 2..4, y 1..3: pixels 5, 6 at (2,1), (3,1).
        std::vector<uint16_t> want(64, kBg);
        want[1 * 8 + 2] = 5;
        want[1 * 8 + 3] = 6;
        EXPECT_EQ(c.px, want);
    }
    {
        Canvas c(8, 8);
        c.surface.spriteClip = {0, 0, 5, 8};
        bank->drawFrame(c.surface, 4, 5, 0, bsp::kPartRotate);
        // The turned frame covers x 4..5, y 5..7; the window keeps column 4: 4, 5, 6.
        std::vector<uint16_t> want(64, kBg);
        want[5 * 8 + 4] = 4;
        want[6 * 8 + 4] = 5;
        want[7 * 8 + 4] = 6;
        EXPECT_EQ(c.px, want);
    }
    {
        Canvas c(4, 4);
        // This window reaches far beyond all four edges; using it uncut would write outside the 4
        // x 4 buffer.
        c.surface.spriteClip = {-10, -10, 100, 100};
        bank->drawFrame(c.surface, 2, 3, 0, 0);
        // Two columns and one row are cut off, leaving only the last pixel, 6, at the origin.
        bank->drawFrame(c.surface, -2, -1, 0, 0);
        std::vector<uint16_t> want(16, kBg);
        want[3 * 4 + 2] = 1;
        want[3 * 4 + 3] = 2;
        want[0] = 6;
        EXPECT_EQ(c.px, want);
    }
}

// A frame without an alpha plane counts as 15 everywhere. Full bank alpha must copy the colour
// exactly, though the scaling formula would give 15 * 15 >> 4 = 14, so 15 is a case of its own.
// The last case has both an effect and alpha: the colour is inverted first and then blended,
// leaving the background's share uninverted.
TEST(SpriteBankDraw, BankAlphaAndColourEffects) {
    struct Case {
        int effect;
        int alpha;
        uint16_t colour;
        uint16_t want;  // over kBg
    } cases[] = {
        {0, 15, 0x1234, 0x1234},
        {0, 8, 0xFFFF, blend565::blend(0xFFFF, kBg, 7)},  // opacity 15 * 8 >> 4 = 7
        {0, 1, 0xFFFF, kBg},                              // 15 * 1 >> 4 = 0
        {3, 15, 0xFFFF, 0x0000},
        {3, 15, 0x0000, 0xFFDF},
        {4, 15, 0xF800, 0x39C7},
        // Grey: R 31, G 16, B 8 -> (38*31 >> 7) + (14*8 >> 7) + (76*16 >> 7) = 9 + 0 + 9.
        {1, 15, static_cast<uint16_t>((31 << 11) | (16 << 6) | 8),
         static_cast<uint16_t>((18 << 11) | (18 << 6) | 18)},
        // Sepia of R 10, G 20, B 30: (3930+15380+5670)/1351 = 18, (3490+13720+5040)/1203 = 18,
        // (2720+10680+3930)/2140 = 8.
        {2, 15, static_cast<uint16_t>((10 << 11) | (20 << 6) | 30),
         static_cast<uint16_t>((18 << 11) | (18 << 6) | 8)},
        {3, 8, 0xFFFF, blend565::blend(0x0000, kBg, 7)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << k.effect << " alpha " << k.alpha);
        BspBank b;
        b.frames.push_back(rgbFrame(1, 1, {k.colour}));
        auto bank = load(b);
        // Effect and alpha are set after loading, so they have to act at draw time on the stored
        // pixels.
        bank->colourEffect = k.effect;
        bank->alpha = static_cast<int16_t>(k.alpha);
        Canvas c(2, 2);
        bank->drawFrame(c.surface, 0, 0, 0, 0);
        EXPECT_EQ(c.at(0, 0), k.want);
    }
    // The bank alpha scales an alpha-plane pixel too: 9 * 8 >> 4 = 4.
    BspBank b;
    BspFrame f = rgbFrame(1, 1, {0xFFFF});
    f.flags = bsp::kFrameAlpha;
    f.alpha = {9};
    b.frames.push_back(f);
    auto bank = load(b);
    bank->alpha = 8;
    Canvas c(1, 1);
    bank->drawFrame(c.surface, 0, 0, 0, 0);
    EXPECT_EQ(c.at(0, 0), blend565::blend(0xFFFF, kBg, 4));
}
