// Menu images: loading and sharing through the registries, release order, each
// draw against hand-checked pixels, and malformed files.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/AppContext.h"
#include "gfx/Image.h"
#include "gfx/ImagePaletted.h"
#include "gfx/ImageRegistry.h"
#include "gfx/ImageTga.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tests/gfx/SurfaceTestCanvas.h"
#include "tools/ImageWriter.h"

namespace {

// Takes the edges alone and derives the two size fields, so the cases cannot disagree with
// themselves. Inverted edges are accepted and give negative sizes: rect(5, 5, 1, 1) has width and
// height -4.
ClipRect rect(int x0, int y0, int x1, int y1) {
    // Widths of the widest rectangles do not fit 32 bits; they are only carried along.
    const auto w = static_cast<int32_t>(int64_t{x1} - x0);
    const auto h = static_cast<int32_t>(int64_t{y1} - y0);
    return {x0, y0, x1, y1, w, h};
}

// A 4 x 3 8-bit picture whose pixel (x, y) has index 1 + x + 4y, palette entry i
// drawn as colour 0x0100 + i (set directly after loading, so the draws can be read).
std::vector<uint8_t> numberedBmp(uint8_t bits = 8, int w = 4, int h = 3) {
    // The index formula generalises to 1 + x + w * y, taken modulo the palette size. The 8 x 3
    // picture used below ends at index 24, under 32, so its indices stay distinct and a drawn
    // colour names its source pixel.
    BmpImageData d;
    d.bits = bits;
    d.width = w;
    d.height = h;
    // The entries are placeholders with a valid size; loadNumbered overwrites their converted
    // colours.
    d.palette.assign(bits == 8 ? 32 : 16, 0x0FFF);
    for (int i = 0; i < w * h; ++i)
        d.indices.push_back(static_cast<uint8_t>((1 + i) % (bits == 8 ? 32 : 16)));
    return writeBmpImage(d);
}

// The caller owns the result, and a failed load passes through as null for the caller to assert
// on. Writing to the palette after the load bypasses the colour conversion, so index 5 draws
// exactly 0x0105.
PalettedImage* loadNumbered(const std::vector<uint8_t>& bytes) {
    PalettedImage* image = PalettedImage::loadFromBytes(bytes.data(), bytes.size());
    if (image)
        for (size_t i = 0; i < image->palette.size(); ++i)
            image->palette[i] = static_cast<uint16_t>(0x0100 + i);
    return image;
}

// `px` holds w * h words row by row from the top, each with its opacity in the top four bits and a
// 4-bit red, green and blue below.
std::vector<uint8_t> tgaOf(int w, int h, std::vector<uint16_t> px) {
    TgaImageData d{w, h, std::move(px)};
    return writeTgaImage(d);
}

// Gives each test a temporary set of files and no application context, so registries are created
// empty on first use and no image or count carries over from the test before.
class ImageFiles : public ArchiveTestFolder {
  protected:
    void SetUp() override {
        ArchiveTestFolder::SetUp();
        AppContext::destroy();
    }
    void TearDown() override {
        // The context goes before the folder, the reverse of the order in which SetUp prepares
        // them.
        AppContext::destroy();
        ArchiveTestFolder::TearDown();
    }
};

}  // namespace

// An empty overlap has to come back as six zeros, not as inverted edges, which is why the sizes
// are compared along with the corners.
TEST(ImageRects, IntersectRectsKeepsTheOverlapOrGivesAllZero) {
    struct Case {
        ClipRect a, b, want;
    } cases[] = {
        {rect(0, 0, 10, 10), rect(5, 3, 20, 8), rect(5, 3, 10, 8)},
        {rect(0, 0, 10, 10), rect(2, 2, 4, 4), rect(2, 2, 4, 4)},
        {rect(0, 0, 10, 10), rect(10, 0, 20, 10), ClipRect{}},  // touching edges: no pixel shared
        {rect(0, 0, 10, 10), rect(-5, 20, 5, 30), ClipRect{}},
        {rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), rect(-3, -3, 3, 3), rect(-3, -3, 3, 3)},
    };
    for (const Case& c : cases) {
        ClipRect r = intersectRects(c.a, c.b);
        EXPECT_EQ(r.x0, c.want.x0);
        EXPECT_EQ(r.y0, c.want.y0);
        EXPECT_EQ(r.x1, c.want.x1);
        EXPECT_EQ(r.y1, c.want.y1);
        // The size must be computed from the resulting edges, not from the inputs' sizes: in the
        // last case the first rectangle carries width -1 (2^32 - 1 cut to 32 bits), while the
        // overlap is 6 wide.
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
    }
}

// Follows one name through load, sharing, removal and a second load. Rewriting the file with a
// different width in between shows which requests really read it.
TEST_F(ImageFiles, TwoRequestsShareOneLoadAndTheLastReleaseLeavesTheRegistry) {
    put("ui/menu/a.bmp", numberedBmp());
    Image* first = getBmpImage("ui\\menu\\a.bmp");
    ASSERT_NE(first, nullptr);
    // The count of 1 belongs to the caller. The registry's own entry is not counted, otherwise the
    // last release could not empty it.
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(first->name, "ui\\menu\\a.bmp");
    // No reload while it lives, even when the file changes.
    put("ui/menu/a.bmp", numberedBmp(8, 2, 2));
    Image* second = getBmpImage("ui\\menu\\a.bmp");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(first->width, 4);
    ImageRegistry* registry = AppContext::bmpImageRegistry();
    // The typed getter and the numbered slot must give the same object, since callers may reach
    // the registry either way.
    EXPECT_EQ(AppContext::service(kSlotBmpImages), registry);
    EXPECT_EQ(registry->size(), 1u);
    // Drops the count from 2 to 1, so the entry has to stay for the other holder.
    first->release();
    EXPECT_EQ(registry->find("ui\\menu\\a.bmp"), second);
    // The count reaches 0 here. `first` and `second` name the same object, so neither may be used
    // from now on.
    second->release();
    EXPECT_EQ(registry->size(), 0u);
    // Gone: the next request reads the file again.
    Image* third = getBmpImage("ui\\menu\\a.bmp");
    ASSERT_NE(third, nullptr);
    // Width 2 comes from the rewritten file; a leftover entry would still give 4.
    EXPECT_EQ(third->width, 2);
    EXPECT_EQ(third->refCount, 1);
    third->release();
}

// The two getters differ on failure: a BMP caller must check for null, while a TGA caller gets a 0
// x 0 image that it has to release like a real one.
TEST_F(ImageFiles, MissingFilesGiveNullForBmpAndAnEmptyRegisteredImageForTga) {
    EXPECT_EQ(getBmpImage("ui\\menu\\none.bmp"), nullptr);
    // A failed load must leave no entry behind, or a later request would find a name without an
    // image.
    EXPECT_EQ(AppContext::bmpImageRegistry()->size(), 0u);
    // A 1 x 1 picture whose first byte, the bit depth, is 5: the file exists but its contents are
    // refused, with the same result as a missing file.
    put("ui/menu/bad.bmp", {5, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0});
    EXPECT_EQ(getBmpImage("ui\\menu\\bad.bmp"), nullptr);

    Image* t = getTgaImage("ui\\menu\\none.tga");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
    EXPECT_EQ(AppContext::tgaImageRegistry()->find("ui\\menu\\none.tga"), t);
    // The empty image is shared by name as well, so the second request raises its count to 2 and
    // two releases are needed to remove it.
    Image* again = getTgaImage("ui\\menu\\none.tga");
    EXPECT_EQ(again, t);
    EXPECT_EQ(t->refCount, 2);
    t->release();
    again->release();
    EXPECT_EQ(AppContext::tgaImageRegistry()->size(), 0u);
}

TEST_F(ImageFiles, TheTwoRegistriesKeepTheirOwnNamesInTheirOwnSlots) {
    put("ui/menu/x.bmp", numberedBmp());
    // Two pixels wide against the BMP's four, so the width tells which loader produced the image.
    put("ui/menu/x.tga", tgaOf(2, 1, {0xF123, 0xF456}));
    Image* b = getBmpImage("ui\\menu\\x.bmp");
    Image* t = getTgaImage("ui\\menu\\x.tga");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(AppContext::service(kSlotTgaImages), AppContext::tgaImageRegistry());
    EXPECT_NE(AppContext::bmpImageRegistry(), AppContext::tgaImageRegistry());
    EXPECT_EQ(AppContext::bmpImageRegistry()->find("ui\\menu\\x.tga"), nullptr);
    // Releasing the TGA must touch its own registry alone; the BMP entry is looked up afterwards
    // to show it survived.
    t->release();
    EXPECT_EQ(AppContext::bmpImageRegistry()->find("ui\\menu\\x.bmp"), b);
    b->release();
}

// assign adds a reference of its own, while adopt takes over one that the caller already holds.
// The counts below include the references held by the raw pointers `a` and `b`, one each at the
// start.
TEST_F(ImageFiles, ImageRefCountsAssignmentsAndReleasesOnDestruction) {
    put("ui/menu/a.bmp", numberedBmp());
    put("ui/menu/b.bmp", numberedBmp());
    Image* a = getBmpImage("ui\\menu\\a.bmp");
    Image* b = getBmpImage("ui\\menu\\b.bmp");
    {
        ImageRef ref;
        ref.assign(a);
        EXPECT_EQ(a->refCount, 2);
        // Assigning the held image again must balance out: one reference gained, one dropped.
        ref.assign(a);  // the image already held
        EXPECT_EQ(a->refCount, 2);
        // Lets go of a (2 to 1) and adds a reference to b (1 to 2).
        ref.assign(b);
        EXPECT_EQ(a->refCount, 1);
        EXPECT_EQ(b->refCount, 2);
        ImageRef copy = ref;
        EXPECT_EQ(b->refCount, 3);
        // The request raises b to 4, then adopt drops the reference `copy` held before, back to 3.
        // Keeping both would leak one.
        copy.adopt(getBmpImage("ui\\menu\\b.bmp"));  // a second reference to the one held
        EXPECT_EQ(b->refCount, 3);
        // b falls from 3 to 2, and a stays at 1 because its reference changes hands without being
        // counted again. The raw pointer is cleared since it no longer owns anything.
        ref.adopt(a);  // takes over our reference to a
        a = nullptr;
        EXPECT_EQ(b->refCount, 2);
    }
    // Both refs are gone: a died with its last reference, b keeps ours.
    EXPECT_EQ(AppContext::bmpImageRegistry()->find("ui\\menu\\a.bmp"), nullptr);
    // Leaving the block destroyed `copy`, which took b from 2 to 1.
    EXPECT_EQ(b->refCount, 1);
    b->release();
    EXPECT_EQ(AppContext::bmpImageRegistry()->size(), 0u);
}

// A last release normally takes the name out of its registry, but the registry getters create the
// context on demand. A release this late must therefore look at the existing context without
// asking for one.
TEST_F(ImageFiles, AnImageReleasedAfterShutdownDoesNotMakeTheContextAgain) {
    put("ui/menu/a.bmp", numberedBmp());
    put("ui/menu/a.tga", tgaOf(1, 1, {0xFFFF}));
    ImageRef bmp, tga;
    bmp.adopt(getBmpImage("ui\\menu\\a.bmp"));
    tga.adopt(getTgaImage("ui\\menu\\a.tga"));
    AppContext::destroy();  // deletes the registries, not the images
    // Establishes the starting point; without it the final check could not tell a context made
    // again from one that was never destroyed.
    ASSERT_EQ(appContext, nullptr);
    bmp.reset();
    tga.reset();
    EXPECT_EQ(appContext, nullptr);
}

// Each 4-bit channel widens to its 565 field with a zero low bit: 0x0FFF gives red 30, green 60,
// blue 30, which packs to 0xF79E. Two entries are special: 0x0F0F becomes 0, and black becomes 1
// instead of 0, so the two stay distinct.
TEST(ImagePalette, EntriesConvertOnceIgnoringAlpha) {
    struct Case {
        uint16_t entry, colour;
    } cases[] = {{0x0F0F, 0},      {0xAF0F, 0},      {0x0000, 1},      {0xF000, 1},
                 {0x0FFF, 0xF79E}, {0x0F00, 0xF000}, {0x00F0, 0x0780}, {0x000F, 0x001E}};
    BmpImageData d;
    d.width = 1;
    d.height = 1;
    // One pixel is enough, as only the palette is examined.
    d.indices = {0};
    for (const Case& c : cases) {
        EXPECT_EQ(bmpimage::paletteColour(c.entry), c.colour) << std::hex << c.entry;
        d.palette.push_back(c.entry);
    }
    auto bytes = writeBmpImage(d);
    std::unique_ptr<PalettedImage> image(PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->paletteCount, std::size(cases));
    // The loaded palette must already hold converted colours in file order, so drawing can copy
    // them without converting again.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(image->palette[i], cases[i].colour);
}

TEST(ImageDraw, FourBitIndicesRunOnAcrossRowEnds) {
    // Width 3: pixel 3 (row 1, column 0) is the low nibble of byte 1, pixel 4 the high
    // nibble of byte 2.
    std::vector<uint8_t> bytes = numberedBmp(4, 3, 2);
    // The indices follow the header and 16 two-byte palette entries. Six 4-bit indices take 3
    // bytes; rows padded to whole bytes would take 4.
    const size_t body = bmpimage::kHeaderSize + 2 * 16;
    ASSERT_EQ(bytes.size(), body + 3);
    bytes[body + 0] = 0x12;
    bytes[body + 1] = 0x34;
    bytes[body + 2] = 0x56;
    std::unique_ptr<PalettedImage> image(loadNumbered(bytes));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bitsPerPixel(), 4);
    EXPECT_EQ(image->dataSize(), 3);
    // Pixel number 1 * 3 + 0 = 3 is odd, so it is the low nibble of byte 1 (0x34), which is 4. The
    // next pixel starts byte 2 (0x56) with 5.
    EXPECT_EQ(image->indexAt(0, 1), 4);
    EXPECT_EQ(image->indexAt(1, 1), 5);
    GuardedCanvas c(3, 2);
    Surface s(c.pixels(), 3, 2);
    image->draw(rect(0, 0, 3, 2), rect(0, 0, 3, 2), &s);
    const uint16_t want[] = {0x101, 0x102, 0x103, 0x104, 0x105, 0x106};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.pixels()[i], want[i]) << i;
}

TEST(ImageDraw, PalettedDrawCutsToTheClipRectangleAndMovesTheSource) {
    std::unique_ptr<PalettedImage> image(loadNumbered(numberedBmp(8, 8, 3)));
    ASSERT_TRUE(image);
    GuardedCanvas c(12, 5);
    Surface s(c.pixels(), 12, 5);
    // The clip covers columns 6..9 and rows 1..2, and dst covers columns 1..7 and rows 0..2, so
    // columns 6..7 of rows 1..2 are left to draw.
    s.clipStack.push_back(rect(6, 1, 10, 3));
    // dst starts 5 pixels left of the clip rectangle: columns from src.x0 + 5.
    image->draw(rect(1, 0, 8, 3), rect(1, 0, 8, 3), &s);
    EXPECT_EQ(c.art(0), (std::vector<std::string>{
                            "............",
                            "......##....",
                            "......##....",
                            "............",
                            "............",
                        }));
    // Image column 6 (= 1 + 5) lands on surface column 6; row 1 on row 1.
    EXPECT_EQ(c.at(6, 1), 0x100 + 1 + 6 + 8);
    // Index 1 + 7 + 2 * 8 = 24, hence colour 0x118: cutting rows off the top moves the source down
    // just as cutting columns moves it right.
    EXPECT_EQ(c.at(7, 2), 0x100 + 1 + 7 + 16);
    EXPECT_TRUE(c.guardsIntact());
}

TEST(ImageDraw, PalettedDrawSkipsTheTransparentIndexAndIndicesBeyondThePalette) {
    BmpImageData d;
    d.width = 4;
    d.height = 1;
    d.palette = {0x0F00, 0x00F0, 0x000F};
    d.transparentIndex = 1;
    d.indices = {0, 1, 2, 0};
    auto bytes = writeBmpImage(d);
    // The indices end the file, so the last byte is pixel 3. The load still succeeds with it,
    // which leaves the draw to check each index against the palette size.
    bytes.back() = 9;  // index 9 of a 3-entry palette
    std::unique_ptr<PalettedImage> image(PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
    ASSERT_TRUE(image);
    // The fill colour is none of the palette's colours, so a skipped pixel can be told from one
    // drawn.
    GuardedCanvas c(4, 1, 0x1234);
    Surface s(c.pixels(), 4, 1);
    image->draw(rect(0, 0, 4, 1), rect(0, 0, 4, 1), &s);
    EXPECT_EQ(c.at(0, 0), 0xF000);
    EXPECT_EQ(c.at(1, 0), 0x1234);
    EXPECT_EQ(c.at(2, 0), 0x001E);
    EXPECT_EQ(c.at(3, 0), 0x1234);
}

// Opacity 0..15 turns into a weight out of 16, with levels above 8 raised by one so that 15
// reaches a full copy. Each channel is mixed and truncated on its own: at opacity 9, red is 30 x
// 10 / 16 = 18 and blue 31 x 6 / 16 = 11.
TEST(ImageDraw, PalettedBlendUsesTheOpacityWeight) {
    BmpImageData d;
    d.width = 1;
    d.height = 1;
    d.palette = {0x0F00};  // 0xF000: red 30
    d.indices = {0};
    auto bytes = writeBmpImage(d);
    std::unique_ptr<PalettedImage> image(PalettedImage::loadFromBytes(bytes.data(), bytes.size()));
    ASSERT_TRUE(image);
    struct Case {
        int opacity;
        uint16_t want;  // over 0x001F (blue 31)
    } cases[] = {
        {0, 0x001F},    // weight 0: untouched
        {8, 0x780F},    // red 30 x 8 / 16 = 15, blue 31 x 8 / 16 = 15
        {9, 0x900B},    // weight 10: red 18, blue 11
        {15, 0xF000},   // weight 16: a copy
        {-1, 0xF000},   // taken as the byte 255, held at 15
        {264, 0x780F},  // the byte 8
    };
    for (const Case& k : cases) {
        // Set afresh for each case, because the blend reads the pixel it overwrites.
        uint16_t px = 0x001F;
        Surface s(&px, 1, 1);
        image->drawBlended(rect(0, 0, 1, 1), rect(0, 0, 1, 1), k.opacity, &s);
        EXPECT_EQ(px, k.want) << k.opacity;
    }
}

TEST(ImageDraw, TgaPixelsBlendWithTheirOwnOpacityTimesTheDrawOpacity) {
    // Pixel words: opacity nibble 8, 15 and 15, red 15 (0xF000 widened: red 30).
    auto bytes = tgaOf(3, 1, {0x8F00, 0xFF00, 0x0F00});
    TgaImage image;
    ASSERT_TRUE(image.loadFromBytes(bytes.data(), bytes.size()));
    // The level is (pixel opacity x draw opacity) >> 4, so even an opaque pixel at opacity 15
    // reaches only 14, weight 15, and is not a plain copy. The third word has opacity nibble 0, so
    // its level is 0 in every case and the surface keeps its 0.
    struct Case {
        int opacity;
        uint16_t want[3];
    } cases[] = {
        {15, {0x6800, 0xE000, 0}},  // k = 7: weight 7 (30 x 7 / 16 = 13); k = 14: weight 15 (28)
        {1, {0, 0, 0}},             // k = (8 x 1) >> 4 = 0: nothing, and (15 x 1) >> 4 = 0
        {0, {0, 0, 0}},
        {8, {0x3800, 0x6800, 0}},  // k = 4: weight 4 (7); k = 7: weight 7 (13)
    };
    for (const Case& k : cases) {
        uint16_t px[3] = {0, 0, 0};
        Surface s(px, 3, 1);
        // The all-zero source rectangle does not stop the draw: the picture is placed by dst
        // alone.
        image.drawBlended(ClipRect{}, rect(0, 0, 3, 1), k.opacity, &s);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(px[i], k.want[i]) << k.opacity << " " << i;
    }
}

TEST(ImageDraw, TgaBlendsOfLongRunsMatchThePerPixelBlend) {
    // Runs long enough for the eight-pixel steps and their tails, every opacity, over
    // a varied picture: each pixel as blend565::blend gives it.
    const int w = 29, h = 3;
    std::vector<uint16_t> words(w * h);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 40503u + 7);
    words[5] = 0;  // an empty pixel leaves the surface as it is
    auto bytes = tgaOf(w, h, words);
    TgaImage image;
    ASSERT_TRUE(image.loadFromBytes(bytes.data(), bytes.size()));
    // Opacity 15 returns after 9 and 4 on the same image, so anything kept from an earlier opacity
    // would show as a difference.
    for (int opacity : {15, 9, 4, 15}) {
        SCOPED_TRACE(opacity);
        // The 29 x 3 picture goes to (2, 1) on a 32 x 4 surface. Columns 0, 1 and 31 and row 0
        // stay outside it, and comparing the whole buffer catches a step that writes past the end
        // of a run.
        std::vector<uint16_t> px(32 * 4), want;
        for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(i * 2654435761u >> 11);
        want = px;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint16_t word = words[y * w + x];
                const int level = ((word >> 12) * opacity) >> 4;
                // A product below 16 shifts down to level 0, and such a pixel must leave the
                // surface alone just like an empty word. Pixel opacity 3 at draw opacity 4 gives
                // 12 >> 4 = 0.
                if (word == 0 || level == 0) continue;
                uint16_t& d = want[(y + 1) * 32 + x + 2];
                d = blend565::blend(blend565::widen4444(word), d, blend565::weightOf(level));
            }
        }
        Surface s(px.data(), 32, 4);
        image.drawBlended(ClipRect{}, rect(2, 1, 2 + w, 1 + h), opacity, &s);
        EXPECT_EQ(px, want);
    }
}

TEST(ImageDraw, TgaRunsLandAtTheirRowAndColumnCutToDstAndClip) {
    // A 6 x 5 picture with its only pixels at rows 1..3 (firstRow 1).
    std::vector<uint16_t> px(30, 0);
    // Row 1 has one pixel, row 2 has two with a gap between them, and row 3 has one in the last
    // column; rows 0 and 4 stay empty.
    px[1 * 6 + 2] = 0xFFFF;
    px[2 * 6 + 1] = 0xFFFF;
    px[2 * 6 + 4] = 0xFFFF;
    px[3 * 6 + 5] = 0xFFFF;
    auto bytes = tgaOf(6, 5, px);
    TgaImage image;
    ASSERT_TRUE(image.loadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(image.file.header.firstRow, 1);
    EXPECT_EQ(image.file.header.rowCount, 3);
    // Row 2's run spans columns 1..4, so the two clear pixels in its gap are stored too. They have
    // to be skipped when drawing, as the picture below shows.
    EXPECT_EQ(image.file.header.pixelCount, 1 + 4 + 1);
    // Run 0 belongs to row `firstRow`, not to row 0 of the picture.
    EXPECT_EQ(image.file.run(0).x, 2);

    GuardedCanvas c(10, 8);
    Surface s(c.pixels(), 10, 8);
    image.drawBlended(ClipRect{}, rect(3, 2, 9, 7), 15, &s);
    EXPECT_EQ(c.art(0), (std::vector<std::string>{
                            "..........",
                            "..........",
                            "..........",
                            ".....#....",  // (dst.x0 + run.x, dst.y0 + firstRow)
                            "....#..#..",
                            "........#.",
                            "..........",
                            "..........",
                        }));
    // Cut by dst (x1 = 8) and by the clip rectangle (rows from 4).
    GuardedCanvas d(10, 8);
    Surface t(d.pixels(), 10, 8);
    t.clipStack.push_back(rect(0, 4, 10, 8));
    // dst now ends before column 8, which drops row 3's pixel at 3 + 5 = 8. The clip rectangle
    // drops surface row 3, so the two pixels of surface row 4 are all that remains.
    image.drawBlended(ClipRect{}, rect(3, 2, 8, 7), 15, &t);
    EXPECT_EQ(d.art(0)[3], "..........");
    EXPECT_EQ(d.art(0)[4], "....#..#..");
    EXPECT_EQ(d.art(0)[5], "..........");
    EXPECT_TRUE(d.guardsIntact());
}

// Pairs each rectangle with each other one as source and destination, including empty, inverted,
// off-surface and 32-bit-wide ones. Just the guards are checked, not what was drawn.
TEST(ImageDraw, NoRectangleWritesOutsideTheBuffer) {
    std::unique_ptr<PalettedImage> bmp(loadNumbered(numberedBmp(8, 4, 3)));
    std::vector<uint16_t> px(16, 0xFFFF);
    auto tgaBytes = tgaOf(4, 4, px);
    TgaImage tga;
    ASSERT_TRUE(tga.loadFromBytes(tgaBytes.data(), tgaBytes.size()));
    const ClipRect rects[] = {
        rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX),
        rect(-2, -2, 2, 2),
        rect(3, 3, 40, 40),
        rect(-10, 0, -2, 3),
        rect(0, 0, 0, 0),
        rect(5, 5, 1, 1),
        rect(-3, -3, 100, 1),
    };
    for (const ClipRect& src : rects)
        for (const ClipRect& dst : rects) {
            GuardedCanvas c(5, 4);
            Surface s(c.pixels(), 5, 4);
            // With a clip rectangle this large, clipping to the stack is not enough; the draws
            // must cut to the surface's own size as well.
            s.clipStack.push_back(rect(-100, -100, 100, 100));  // wider than the buffer
            bmp->draw(src, dst, &s);
            bmp->drawBlended(src, dst, 7, &s);
            tga.drawBlended(src, dst, 15, &s);
            EXPECT_TRUE(c.guardsIntact());
        }
}

TEST(ImageLoad, MalformedBmpFilesGiveNoImage) {
    const std::vector<uint8_t> good = numberedBmp(8, 4, 3);
    // The unmodified file must load, so that each failure below comes from the bytes its case
    // changed.
    ASSERT_NE(
        std::unique_ptr<PalettedImage>(PalettedImage::loadFromBytes(good.data(), good.size())),
        nullptr);
    // Overwrites bytes in a copy of the good file. The header starts with the depth at byte 0, the
    // width at 1, the height at 5 and the palette count at 9, the numbers little-endian and
    // unaligned.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> v = good;
        for (size_t i = 0; i < bytes.size(); ++i) v[at + i] = bytes[i];
        return v;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"bits 5", with(0, {5})},
        {"bits 16", with(0, {16})},
        {"negative width", with(1, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"negative height", with(5, {0xFE, 0xFF, 0xFF, 0xFF})},
        {"oversized width", with(1, {0x00, 0x80, 0x00, 0x00})},
        {"overflowing size", with(1, {0xFF, 0x7F, 0, 0, 0xFF, 0x7F})},
        {"palette beyond the file", with(9, {0xFF, 0xFF})},
        {"indices cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PalettedImage> image(
            PalettedImage::loadFromBytes(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(image, nullptr) << c.what;
    }
}

TEST(ImageLoad, MalformedTgaFilesLoadNothing) {
    std::vector<uint16_t> px(12, 0);
    px[1] = 0xF111;
    px[6] = 0xF222;
    px[7] = 0xF333;
    // Row 0 has one pixel at column 1 and row 1 has two from column 2, so the file holds 3 pixels
    // and the second run starts at pixel 1 with length 2.
    const std::vector<uint8_t> good = tgaOf(4, 3, px);  // runs at rows 0 and 1
    {
        TgaImage image;
        ASSERT_TRUE(image.loadFromBytes(good.data(), good.size()));
        ASSERT_EQ(image.file.header.rowCount, 2);
        ASSERT_EQ(image.file.header.pixelCount, 3);
    }
    // Writes `value` little-endian over `width` bytes. It is made unsigned before the shift so
    // that negative values give their two's complement bytes.
    auto with = [&](size_t at, int32_t value, size_t width = 4) {
        std::vector<uint8_t> v = good;
        for (size_t i = 0; i < width; ++i)
            v[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return v;
    };
    // Offset of the second run record, which has its first pixel in bytes 0..3 and its length in
    // bytes 6..7. Length 3 gives 1 + 3 = 4, and first pixel 2 gives 2 + 2 = 4, both past the 3
    // stored. With INT_MAX the sum itself would overflow 32 bits, so the check cannot be a plain
    // int addition.
    const size_t run1 = tgaimage::kHeaderSize + tgaimage::kRunSize;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"tag 99", with(0, 99)},
        {"negative width", with(4, -4)},
        {"negative height", with(8, -1)},
        {"oversized width", with(4, 1 << 20)},
        {"negative row count", with(16, -2)},
        {"row count beyond the file", with(16, 1 << 28)},
        {"negative pixel count", with(20, -3)},
        {"pixel count beyond the file", with(20, 4)},
        {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"run beyond the pixels", with(run1 + 6, 3, 2)},
        {"run starting beyond the pixels", with(run1, 2)},
        {"negative first pixel", with(run1, -1)},
        {"first pixel overflowing", with(run1, INT_MAX)},
    };
    for (const Case& c : cases) {
        TgaImage image;
        EXPECT_FALSE(image.loadFromBytes(c.bytes.data(), c.bytes.size())) << c.what;
        // A refused file leaves the object 0 x 0, and it can still be drawn: the surface keeps its
        // 0x5555.
        EXPECT_EQ(image.width, 0) << c.what;
        EXPECT_EQ(image.height, 0) << c.what;
        uint16_t out = 0x5555;
        Surface s(&out, 1, 1);
        image.drawBlended(ClipRect{}, rect(0, 0, 1, 1), 15, &s);
        EXPECT_EQ(out, 0x5555) << c.what;
    }
    // An empty row's run may carry any first pixel: it reads nothing.
    std::vector<uint16_t> gap(12, 0);
    // Pixels in rows 0 and 2 only. Row 1 lies between them, so it still gets a run record, with
    // length 0.
    gap[0] = 0xF111;
    gap[8] = 0xF222;
    std::vector<uint8_t> bytes = tgaOf(4, 3, gap);
    // Makes the empty run's first pixel 0x7F7F7F7F, far beyond the stored pixels. The range check
    // must let it pass because the length is 0.
    for (int i = 0; i < 4; ++i) bytes[run1 + i] = 0x7F;
    TgaImage image;
    EXPECT_TRUE(image.loadFromBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(image.file.run(1).length, 0);
}
