// The builder's glyph sheets read back through the game's font loader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/RawImage.h"
#include "gfx/SmallFont.h"
#include "platform/HostFiles.h"
#include <algorithm>
#include "gfx/Surface.h"
#include "platform/PngWriter.h"
#include "tools/DataRegistry.h"

namespace {

// Runs only the generator registered as glyphSheetFonts and keeps its output in memory, keyed by
// the path it gave the sink. If no generator has that name the map comes back empty, which the
// test meets as an empty sheet.
std::map<std::string, std::vector<uint8_t>> builtFonts() {
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name != "glyphSheetFonts") continue;
        DataSink sink;
        gen(sink);
        for (auto& f : sink.files()) files[f.path] = f.bytes;
    }
    return files;
}

TEST(GlyphFonts, EveryStandardFontLoadsWithEveryCharacter) {
    auto files = builtFonts();
    struct Spec {
        const char* name;
        int mode;
    } fonts[] = {{"conversation", 0}, {"menu", 0},     {"congratsfont", 3}, {"menucashfont", 3},
                 {"padkeys", 3},      {"menufont", 3}, {"submenufont", 2},  {"menucashfont2", 3},
                 {"radarfont", 2},    {"radarbigfont_red", 3}};
    // The surface draws straight into this vector, so it must keep its size until the picture is
    // written.
    std::vector<uint16_t> px(240 * 320, 0x2104);
    Surface surface(px.data(), 240, 320);
    const char* pangrams[] = {
        "The quick brown fox jumps", "Portez ce vieux whisky \xE0 l'\xE9l\xE8ve",
        "Falsches \xDC" "ben von Xylophonmusik qu\xE4lt", "El ping\xFCino Wenceslao hizo kil\xF3metros",
        "Quel vituperabile xenofobo zelante", "0123456789 $!?.,:;-+()",
    };
    std::vector<std::unique_ptr<Font>> keep;
    int y = 2;
    for (const Spec& s : fonts) {
        SCOPED_TRACE(s.name);
        // Indexing the map inserts an empty vector for a path the builder did not make, so the
        // assertion below also catches a missing file.
        const auto& sheet = files["fonts\\" + std::string(s.name) + ".raw"];
        const auto& chars = files["fonts\\" + std::string(s.name) + ".string"];
        ASSERT_FALSE(sheet.empty());
        auto font = std::make_unique<Font>(nullptr, &surface, s.mode);
        ASSERT_TRUE(font->loadFromBytes(sheet.data(), sheet.size(), chars.data(), chars.size()));
        EXPECT_EQ(font->glyphCount(), static_cast<int>(chars.size()));
        // charMap turns a character code into a glyph index, and the .string file must hold that
        // same character at that index.
        for (int c : {int('A'), int('z'), int('0'), 0xE9, 0xDF, 0xF1}) {
            EXPECT_EQ(chars[font->charMap[c]], static_cast<uint8_t>(c));
        }
        font->setSurface(&surface);
        font->clipBox = {0, 0, 240, 320, 240, 320};
        font->setColours(0x0FF8, 0x0024, true);
        // The number of finished fonts is the index of this one: fonts 0 to 4 take texts 0 to 4,
        // and fonts 5 to 8 take texts 0 to 3 again. The tenth font gets the digits and signs
        // instead.
        const char* p = keep.size() < 5 ? pangrams[keep.size()] : pangrams[keep.size() - 5];
        if (keep.size() == 9) p = pangrams[5];
        font->drawAt(2, y, p);
        y += font->textHeight(p) + 2;
        // The move has to come last, after the final use of font, and it also advances the index
        // used above.
        keep.push_back(std::move(font));
    }
    EXPECT_TRUE(host::writePng565(::testing::TempDir() + "korvane-standard-fonts.png", px.data(), 240, 320));
}

}  // namespace

namespace {

TEST(HudSmallFont, BuiltSheetAndMetricsDrawText) {
    const std::string root = std::string(KORVANE_BINARY_DIR) + "/data";
    host::setDataRoot(root);
    // Constructed between the two root changes, so that its relative path is looked up in the
    // built data folder.
    SmallFont font("textures\\interf\\font_small");
    host::setDataRoot("");
    ASSERT_TRUE(font.ready());
    EXPECT_GT(font.glyphHeight, 6u);
    std::vector<uint16_t> px(120 * 20, 0x0010);
    RawImage target(px.data(), 120, 20);
    font.drawText(target, "LAP 2/3 123km/h", 2, 2);
    // In RGB565, 0xE000 is red 28 of 31, so only strongly red or brighter pixels count. The
    // background 0x0010 never does.
    EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint16_t p) { return p >= 0xE000; }), 20);
    host::writePng565(::testing::TempDir() + "korvane-hud-small-font.png", px.data(), 120, 20);
}

}  // namespace
