// The real start-up, headless, over the built data set: the maker's logo is shown
// centred on a black screen from the first frame for three seconds, and then gives
// way to the front end. The logo frame goes to PNG for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Shell.h"
#include "core/ArchiveIndex.h"
#include "core/Platform.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"

namespace {

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

// The box of the pixels that are not black.
Box litBox(const std::vector<uint16_t>& frame, int w, int h) {
    Box b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (frame[y * w + x] != 0) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

}  // namespace

TEST(LogoScreen, HeadlessStartShowsTheLogoCentredForThreeSeconds) {
    HeadlessHost h;
    TestDataFolder data;
    host::setCurrent(&h);
    int code = 0;
    ASSERT_EQ(shellStartup(code), StartupResult::Run);
    const int w = kScreenWidth, hgt = kScreenHeight;

    shellPass();
    const uint32_t shownAt = h.time();
    ASSERT_FALSE(h.frames().empty());
    const std::vector<uint16_t> first = h.frames().back();
    ASSERT_TRUE(testpng::write565(std::string(KORVANE_BINARY_DIR) + "/logo_headless_3x.png",
                                  first.data(), w, hgt, 3));
    const Box b = litBox(first, w, hgt);
    ASSERT_GE(b.x1, 0) << "the logo frame is all black";
    EXPECT_LE(std::abs((b.x0 + b.x1) - (w - 1)), 3);
    EXPECT_LE(std::abs((b.y0 + b.y1) - (hgt - 1)), 3);
    EXPECT_GT(b.x1 - b.x0, 100);  // a logo, not a speck

    // Every frame of the first three seconds is that same logo frame.
    int frames = 0;
    while (h.time() - shownAt < 2990 && !gPlatform.quitRequested) {
        shellPass();
        ++frames;
        ASSERT_EQ(h.frames().back(), first) << "after " << h.time() - shownAt << " ms";
    }
    EXPECT_GT(frames, 1000);
    // Soon after, the front end takes over.
    while (h.time() - shownAt < 3600 && !gPlatform.quitRequested) shellPass();
    EXPECT_NE(h.frames().back(), first);
    testpng::write565(std::string(KORVANE_BINARY_DIR) + "/after_logo_headless_3x.png",
                      h.frames().back().data(), w, hgt, 3);
    EXPECT_EQ(gPlatform.game->logo, nullptr);

    shellShutdown();
    host::setCurrent(nullptr);
}
