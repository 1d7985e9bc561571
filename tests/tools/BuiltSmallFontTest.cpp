// The built small font at start-up: the program entry hands the Game's surface the
// font from the data set, and a text drawn with it is written out as PNG (1x and 3x).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Shell.h"
#include "core/ArchiveIndex.h"
#include "core/Platform.h"
#include "gfx/Surface.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"
#include "tools/BarWriter.h"

namespace {

// Starts the program over a data folder and returns what the surface's font looks like.
struct StartedFont {
    bool present = false;
    bool loaded = false;
};

// Starts the program over the folder that is the data root.
StartedFont startAndLook(std::vector<uint16_t>* picture) {
    HeadlessHost h;
    host::setCurrent(&h);
    StartedFont out;
    int code = 0;
    if (shellStartup(code) == StartupResult::Run) {
        Surface& s = *gPlatform.game->surface;
        out.present = s.font != nullptr;
        out.loaded = out.present && s.font->loaded();
        if (picture && out.loaded) {
            std::vector<uint16_t> px(160 * 40, 0x0000);
            s.setBuffer(px.data(), 160, 40);
            s.drawText(4, 4, "Lap 2/3   1:07.45   $12,500", 0xFFFF, kAlignLeft);
            s.drawText(4, 12, "BEST LAP 0:58.02  x4 NITRO", 0xFFE0, kAlignLeft);
            s.drawText(4, 20,
                       "Pr\xEA"
                       "t? \xC9t\xE9, gr\xFC\xDF"
                       "e, ma\xF1"
                       "ana, citt\xE0",
                       0x07FF, kAlignLeft);
            s.drawText(156, 30, "the quick brown fox.", 0xF81F, kAlignRight);
            *picture = px;
            s.setBuffer(backBuffer, kScreenWidth, kScreenHeight);
        }
        shellShutdown();
    }
    host::setCurrent(nullptr);
    return out;
}

}  // namespace

TEST(BuiltSmallFont, StartUpHandsTheLoadedFontToTheSurface) {
    std::vector<uint16_t> picture;
    TestDataFolder data;
    StartedFont f = startAndLook(&picture);
    EXPECT_TRUE(f.present);
    ASSERT_TRUE(f.loaded);
    ASSERT_EQ(picture.size(), 160u * 40u);
    size_t lit = 0;
    for (uint16_t p : picture) lit += p != 0;
    EXPECT_GT(lit, 400u);
    const std::string dir = KORVANE_BINARY_DIR;
    EXPECT_TRUE(testpng::write565(dir + "/built_small_font_1x.png", picture.data(), 160, 40, 1));
    EXPECT_TRUE(testpng::write565(dir + "/built_small_font_3x.png", picture.data(), 160, 40, 3));
}

TEST(BuiltSmallFont, WithoutTheFileTheSurfaceGetsAnUnloadedFont) {
    TestDataFolder empty(TestDataFolder::kEmpty);
    empty.put("main.bar", writeBar({}));
    StartedFont f = startAndLook(nullptr);
    EXPECT_TRUE(f.present);
    EXPECT_FALSE(f.loaded);
}
