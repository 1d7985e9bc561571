// The builder's menu images: each loads through the game's loaders with the size the
// menus lay out with, and a mock-up of them placed together on 240 x 320 screens is
// written as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "core/ArchiveIndex.h"
#include "gfx/Font.h"
#include "gfx/ImagePaletted.h"
#include "gfx/ImageRegistry.h"
#include "gfx/ImageTga.h"
#include "gfx/Surface.h"
#include "platform/HostFiles.h"
#include "platform/PngWriter.h"
#include "tests/gfx/TestPng.h"
#include "tools/DataRegistry.h"

namespace {

// Runs the generator registered under this name and returns its files in memory, keyed by path. An
// unknown name gives an empty map, and a path written twice keeps the later bytes.
std::map<std::string, std::vector<uint8_t>> built(const char* generator) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name != generator) continue;
        DataSink sink;
        gen(sink);
        for (auto& f : sink.files()) files[f.path] = f.bytes;
    }
    return files;
}

// ClipRect stores the far edges as well as the size, so both are derived here from one set of
// numbers. The right and bottom edges are exclusive: rect(4, 1, 236, 15) ends at x 240 and y 16.
ClipRect rect(int x, int y, int w, int h) {
    return {x, y, x + w, y + h, w, h};
}

// Owns the decoded images under their bare file names. The two formats are kept in separate maps
// because put draws them through different calls.
struct MenuArt {
    std::map<std::string, std::unique_ptr<PalettedImage>> bmp;
    std::map<std::string, std::unique_ptr<TgaImage>> tga;

    MenuArt() {
        for (auto& [path, bytes] : built("menuImages")) {
            // The folder prefix is cut off by its length and not compared, so the generator's
            // paths have to start with it.
            const std::string name = path.substr(std::string("ui\\menu\\").size());
            if (path.size() > 3 && path.compare(path.size() - 3, 3, "tga") == 0) {
                auto t = std::make_unique<TgaImage>();
                // An image that fails to load is left out of the maps, so it shows up later as a
                // wrong total or a null from get.
                if (t->loadFromBytes(bytes.data(), bytes.size())) tga[name] = std::move(t);
            } else if (auto* b = PalettedImage::loadFromBytes(bytes.data(), bytes.size())) {
                bmp[name].reset(b);
            }
        }
    }
    // Whole image with its top-left corner at (x, y).
    void put(Surface& s, const std::string& name, int x, int y, int opacity = 15) {
        // A name in neither map draws nothing and reports nothing, so the mock-up cannot reveal a
        // missing image; the size test does that. The opacity is passed on for TGA images only.
        if (bmp.count(name)) {
            Image* i = bmp[name].get();
            i->draw(rect(0, 0, i->width, i->height), rect(x, y, i->width, i->height), &s);
        } else if (tga.count(name)) {
            Image* i = tga[name].get();
            i->drawBlended(ClipRect{}, rect(x, y, i->width, i->height), opacity, &s);
        }
    }
    // The returned pointer stays owned by this object and is null for an unknown name.
    Image* get(const std::string& name) {
        if (bmp.count(name)) return bmp[name].get();
        return tga.count(name) ? tga[name].get() : nullptr;
    }
};

// A race picture to lay the menus over: sky, city band and a road with lane marks.
void racePicture(uint16_t* px) {
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            uint16_t c;
            if (y < 120) {
                // Packs red, green and blue into 5, 6 and 5 bits. From y 0 to 119 red goes from 6
                // to 15, green from 20 to 43 and blue from 20 to 29, so no channel spills into its
                // neighbour.
                c = static_cast<uint16_t>(((6 + y / 12) << 11) | ((20 + y / 5) << 5) |
                                          (20 + y / 12));
            } else if (y < 150) {
                // Every third strip of 14 columns is a lighter building. Its top edge is jagged
                // because the start row changes with each x, between 125 and 144.
                c = ((x / 14) % 3 == 0 && y > 125 + (x * 7) % 20) ? 0x4208 : 0x2945;
            } else {
                // Half the road's width grows from 30 at y 150 to 139 at y 319, which is more than
                // half the screen, so the road fills the bottom rows.
                const int half = 30 + (y - 150) * 110 / 170;
                const int d = x - 120;
                c = (d > -half && d < half) ? 0x3186 : 0x2A04;
                // The centre line is 3 pixels wide at the horizon and 11 at the bottom, switched
                // on and off every 12 rows.
                if (std::abs(d) < 2 + (y - 150) / 40 && (y / 12) % 2 == 0) c = 0xE71C;
            }
            px[y * 240 + x] = c;
        }
}

}  // namespace

TEST(MenuImages, EveryImageLoadsWithTheSizeTheMenusLayOut) {
    MenuArt art;
    struct Want {
        const char* name;
        int width, height, bits;  // bits 0: run-coded
    } wants[] = {
        {"toptitlebar.bmp", 240, 16, 8},       {"submenubar_nml.tga", 176, 16, 0},
        {"submenubar_sel.tga", 176, 16, 0},    {"arrow_up.bmp", 188, 8, 4},
        {"arrow_down.bmp", 188, 8, 4},         {"scroll_up_normal.bmp", 9, 6, 4},
        {"scroll_down_normal.bmp", 9, 6, 4},   {"scroll_up_selected.bmp", 9, 6, 4},
        {"scroll_down_selected.bmp", 9, 6, 4}, {"popup_sel_off.bmp", 161, 13, 8},
        {"popup_sel_on.bmp", 161, 13, 8},      {"skey_left.bmp", 11, 11, 4},
        {"skey_right.bmp", 11, 11, 4},         {"skey_top_left.bmp", 11, 11, 4},
        {"skey_bottom_left.bmp", 11, 11, 4},   {"skey_top_right.bmp", 11, 11, 4},
        {"skey_bottom_right.bmp", 11, 11, 4},
    };
    // Together with the null check in the loop, the equal totals rule out both missing and
    // additional images.
    EXPECT_EQ(art.bmp.size() + art.tga.size(), std::size(wants));
    for (const Want& w : wants) {
        SCOPED_TRACE(w.name);
        Image* image = art.get(w.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, w.width);
        EXPECT_EQ(image->height, w.height);
        // The guard matters: looking up a TGA name in bmp with [] would insert a null entry and
        // then dereference it.
        if (w.bits) {
            EXPECT_EQ(art.bmp[w.name]->bitsPerPixel(), w.bits);
        }
    }
    // The bars cover every row; the selected one is the bright, warm one.
    for (const char* bar : {"submenubar_nml.tga", "submenubar_sel.tga"}) {
        const TgaImage& t = *art.tga[bar];
        EXPECT_EQ(t.file.header.firstRow, 0);
        EXPECT_EQ(t.file.header.rowCount, 16);
    }
    // Returns the image's centre pixel by drawing onto a surface of a single pixel. A 176 x 16 bar
    // is placed at (-88, -8), so its texel (88, 8) lands on (0, 0). Both drawing calls are made
    // for either format.
    auto middle = [&](const char* name) {
        uint16_t px = 0;
        Surface s(&px, 1, 1);
        Image* i = art.get(name);
        i->drawBlended(ClipRect{}, rect(-i->width / 2, -i->height / 2, i->width, i->height), 15,
                       &s);
        i->draw(rect(i->width / 2, i->height / 2, 1, 1), rect(0, 0, 1, 1), &s);
        return px;
    };
    // Shifting by 11 leaves the five red bits, 0 to 31, so these limits separate a strongly red
    // centre from a dark one.
    EXPECT_GT(middle("submenubar_sel.tga") >> 11, 20);
    EXPECT_LT(middle("submenubar_nml.tga") >> 11, 10);
    EXPECT_GT(middle("popup_sel_on.bmp") >> 11, 20);
    EXPECT_LT(middle("popup_sel_off.bmp") >> 11, 10);
    // Rounded choices: the corners are the transparent index.
    const PalettedImage& choice = *art.bmp["popup_sel_off.bmp"];
    EXPECT_EQ(choice.indexAt(0, 0), choice.transparentIndex);
    // Column 80 is the middle of the 161 pixel wide top edge. It must be opaque, which shows that
    // the whole first row is not transparent.
    EXPECT_NE(choice.indexAt(80, 0), choice.transparentIndex);
}

TEST(MenuImages, TheBuiltDataSetServesThemThroughTheRegistries) {
    AppContext::destroy();
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    // The index is discarded around each change of the data root, so that one read from one folder
    // does not serve another.
    ArchiveIndex::discard();
    ImageRef title, bar;
    title.adopt(getBmpImage("ui\\menu\\toptitlebar.bmp"));
    bar.adopt(getTgaImage("ui\\menu\\submenubar_sel.tga"));
    ArchiveIndex::discard();
    // The root is restored before the first ASSERT, since a failing ASSERT leaves the function at
    // once and later tests would otherwise inherit the build's data folder.
    host::setDataRoot("");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->width, 240);
    EXPECT_EQ(bar->width, 176);
    EXPECT_EQ(bar->height, 16);
    // The references are released by hand because their destructors would run at the end of the
    // scope, after AppContext::destroy.
    title.reset();
    bar.reset();
    AppContext::destroy();
}

TEST(MenuImages, MockUpScreensShowThemTogether) {
    MenuArt art;
    auto fonts = built("glyphSheetFonts");
    // Three screens side by side: a list page, a pause pop-up, and every image alone.
    const int W = 240 * 3, H = 320;
    std::vector<uint16_t> sheet(W * H, 0);
    // One screen buffer is reused for all three panels. Each is finished and copied out with
    // copyTo before the next one is drawn over it.
    std::vector<uint16_t> screen(240 * 320);
    Surface s(screen.data(), 240, 320);
    // Builds a font straight from the generator's bytes, without the data set. A missing file
    // gives an empty vector through [], and the hasGlyphs checks below stop the test before a font
    // without glyphs is used.
    auto loadFont = [&](const char* name, int mode) {
        auto f = std::make_unique<Font>(nullptr, &s, mode);
        const auto& raw = fonts["fonts\\" + std::string(name) + ".raw"];
        const auto& chars = fonts["fonts\\" + std::string(name) + ".string"];
        f->loadFromBytes(raw.data(), raw.size(), chars.data(), chars.size());
        f->setSurface(&s);
        f->clipBox = rect(0, 0, 240, 320);
        return f;
    };
    auto menufont = loadFont("menufont", kFontSheet);
    auto submenu = loadFont("submenufont", kFontTwoColours);
    ASSERT_TRUE(menufont->hasGlyphs());
    ASSERT_TRUE(submenu->hasGlyphs());
    // Sets colours, alignment and spacing on each call, because the font keeps them and would
    // carry them over from the previous text.
    auto text = [&](Font& f, const ClipRect& box, const char* t, int h, int v, uint16_t fg,
                    int spacing) {
        f.setColours(fg, 0xF000, false);
        f.hAlign = h;
        f.vAlign = v;
        f.letterSpacing = spacing;
        f.drawInBox(box, t);
    };
    auto copyTo = [&](int panelIndex) {
        // Copies row by row because the sheet is three screens wide: row y of panel 2 starts at y
        // * 720 + 480.
        for (int y = 0; y < 320; ++y)
            std::copy_n(&screen[y * 240], 240, &sheet[y * W + panelIndex * 240]);
    };

    // 1: a list page over the darkened race: title bar, centred list with arrows and
    // scroll marks, soft keys in the bottom corners.
    racePicture(screen.data());
    // Box and text colours have four bits each for alpha, red, green and blue, unlike the 5-6-5
    // pixels of the surface. 0xB000 is black at 11/15, and 0xFFA0 further down is opaque amber.
    s.drawBoxArgb(0, 0, 240, 320, 0xB000, 0xB000);
    art.put(s, "toptitlebar.bmp", 0, 0);
    text(*menufont, rect(4, 1, 236, 15), "OPTIONS", 0, 0, 0xFFFF, 1);
    const char* items[] = {"Sound volume", "Language", "Controls", "Help", "About", "Reset career"};
    art.put(s, "arrow_up.bmp", 26, 30);
    for (int i = 0; i < 6; ++i) {
        // Bars 16 high at a step of 18 leave 2 pixels between them. The up arrow ends at y 38,
        // where the first bar starts, and the down arrow follows at 38 + 6 * 18 = 146.
        const int y = 38 + i * 18;
        const bool sel = i == 1, disabled = i == 5;
        art.put(s, sel ? "submenubar_sel.tga" : "submenubar_nml.tga", 32, y);
        text(*submenu, rect(32 + (sel ? 4 : 2), y, 170, 16), items[i], 0, 1,
             disabled ? 0xF999
             : sel    ? 0xFFFF
                      : 0xFFFB,
             -1);
    }
    art.put(s, "arrow_down.bmp", 26, 38 + 6 * 18);
    art.put(s, "scroll_up_normal.bmp", 240 - 9 - 1, 31);
    art.put(s, "scroll_down_selected.bmp", 240 - 9 - 1, 38 + 6 * 18 + 1);
    art.put(s, "skey_left.bmp", 2, 320 - 11 - 2);
    art.put(s, "skey_right.bmp", 240 - 11 - 2, 320 - 11 - 2);
    // Both labels share one box and differ only in hAlign. It starts at 2 + 11 + 2 = 15, clear of
    // the left key, and ends at 225, two pixels before the right key.
    text(*submenu, rect(15, 309, 225 - 15, 11), "Select", 0, 2, 0xFFFF, -1);
    text(*submenu, rect(15, 309, 225 - 15, 11), "Back", 1, 2, 0xFFFF, -1);
    copyTo(0);

    // 2: the pause pop-up: dimmed race, the amber-rimmed box, its choices and the
    // corner keys of a pop-up frame.
    racePicture(screen.data());
    s.drawBoxArgb(0, 0, 240, 320, 0x8011, 0x8011);
    const int a = (240 - 173) / 2;
    // The height adds up the top margin, title, four choices, gap and bottom margin: 10 + 18 + 52
    // + 6 + 10 = 96. The choices run from y 134 to 186, which leaves the last 10 free. Keep this
    // sum in step with y in the loop below.
    const int boxTop = 100, boxH = 10 + 18 + 4 * 13 + 6 + 10;
    s.drawBoxArgb(a, boxTop, 173, boxH, 0xD000, 0xFFA0);
    text(*menufont, rect(a, boxTop + 10, 173, 18), "PAUSE", 2, 1, 0xFFFF, 1);
    const char* choices[] = {"Continue", "Options", "Restart", "Quit race"};
    for (int i = 0; i < 4; ++i) {
        const int y = boxTop + 10 + 18 + 6 + i * 13;
        art.put(s, i == 0 ? "popup_sel_on.bmp" : "popup_sel_off.bmp", (240 - 161) / 2, y);
        text(*submenu, rect((240 - 161) / 2, y, 161, 13), choices[i], 2, 0, 0xFFFF, -1);
    }
    art.put(s, "skey_bottom_left.bmp", 1, 320 - 11 - 1);
    art.put(s, "skey_bottom_right.bmp", 240 - 11 - 1, 320 - 11 - 1);
    art.put(s, "skey_top_left.bmp", 1, 1);
    art.put(s, "skey_top_right.bmp", 240 - 11 - 1, 1);
    // This box reaches from y -2 to 321, past both screen edges; the clipBox set in loadFont is
    // the screen itself.
    text(*submenu, rect(13, -2, 240 - 26, 323), "Select", 0, 2, 0xFFFF, -1);
    text(*submenu, rect(13, -2, 240 - 26, 323), "Back", 1, 2, 0xFFFF, -1);
    copyTo(1);

    // 3: every image alone, over mid grey and over black.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) screen[y * 240 + x] = y < 160 ? 0x7BEF : 0x0000;
    // Each half is 160 rows high. The lowest images end at top + 141, which is 145 and 305, so
    // neither set runs out of its background.
    for (int half = 0; half < 2; ++half) {
        const int top = half * 160 + 4;
        art.put(s, "toptitlebar.bmp", 0, top);
        art.put(s, "submenubar_nml.tga", 4, top + 20);
        art.put(s, "submenubar_sel.tga", 4, top + 38);
        art.put(s, "popup_sel_off.bmp", 4, top + 56);
        art.put(s, "popup_sel_on.bmp", 4, top + 74);
        art.put(s, "arrow_up.bmp", 4, top + 94);
        art.put(s, "arrow_down.bmp", 4, top + 104);
        int x = 4;
        for (const char* mark : {"scroll_up_normal.bmp", "scroll_down_normal.bmp",
                                 "scroll_up_selected.bmp", "scroll_down_selected.bmp"}) {
            art.put(s, mark, x, top + 118);
            x += 14;
        }
        x = 4;
        for (const char* key :
             {"skey_left.bmp", "skey_right.bmp", "skey_top_left.bmp", "skey_top_right.bmp",
              "skey_bottom_left.bmp", "skey_bottom_right.bmp"}) {
            art.put(s, key, x, top + 130);
            x += 16;
        }
    }
    copyTo(2);
    const std::string path = ::testing::TempDir() + "korvane-menu-images.png";
    EXPECT_TRUE(host::writePng565(path, sheet.data(), W, H));
    // The upper half of the third screen, four times enlarged, for the pixels themselves.
    std::vector<uint16_t> alone(240 * 160);
    // Column 480 is where the third panel starts. Only its first 160 rows are taken, the set on
    // grey.
    for (int y = 0; y < 160; ++y) std::copy_n(&sheet[y * W + 480], 240, &alone[y * 240]);
    EXPECT_TRUE(testpng::write565(::testing::TempDir() + "korvane-menu-images-x4.png", alone.data(),
                                  240, 160, 4));
}
