// Pictures of the built city tracks for a person to look at, written to the build
// folder: per track an overhead map (city-NN-map.png, reverse city-NN-r-map.png)
// and a sheet of twelve views round the lap at chase-camera height through the
// real renderer (city-NN-views.png). A few views are kept as hashes of pictures
// that were looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/SunFlare.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"
#include "tests/world/CityMap.h"
#include "tests/world/TrackView.h"
#include "world/Track.h"

namespace {

constexpr int kViews = 12;

std::string picturePath(int city, bool reverse, const char* what) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "/city-%d%s-%s.png", city, reverse ? "-r" : "", what);
    return std::string(KORVANE_BINARY_DIR) + buf;
}

// View i of twelve round the lap from the start, at chase-camera height.
void drawView(Track& t, Scene& scene, int i) {
    trackview::Camera c;
    c.segment = (t.startSegment + i * t.segmentCount / kViews) % t.segmentCount;
    c.along = 2048;
    c.height = 110;
    trackview::drawFrame(scene, t, c);
    // The race frame draws the sun flare over the finished picture in the sun's light.
    if ((t.lightingMode == 1 || t.lightingMode == 3) && t.sunFlare) t.sunFlare->draw(scene);
}

// Twelve views round the lap, four to a row, each 240 x 320.
std::vector<uint16_t> viewSheet(Track& t, Scene& scene) {
    const int w = 240, h = 320, cols = 4, rows = kViews / cols;
    std::vector<uint16_t> sheet(static_cast<size_t>(w) * cols * h * rows);
    for (int i = 0; i < kViews; ++i) {
        drawView(t, scene, i);
        const uint16_t* px = scene.rasterizer->colourBuffer;
        const int ox = (i % cols) * w, oy = (i / cols) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet[static_cast<size_t>(oy + y) * w * cols + ox + x] = px[y * w + x];
    }
    return sheet;
}

TEST(CityTrackPictures, MapsAndViewsOfEveryTrack) {
    TestDataFolder data;
    Scene scene;
    for (int city = 0; city < kCityCount; ++city) {
        for (bool reverse : {false, true}) {
            Track t(city, 8, 0, reverse);
            if (!t.loaded()) continue;
            EXPECT_TRUE(citymap::draw(t).writePng(picturePath(city, reverse, "map")));
            const std::vector<uint16_t> sheet = viewSheet(t, scene);
            EXPECT_TRUE(
                testpng::write565(picturePath(city, reverse, "views"), sheet.data(), 960, 960));
        }
    }
}

}  // namespace

namespace {

// Views a person has looked at in the sheets, kept as hashes: the resort's start
// with the sun ahead and a waterfall, the bridge by the bay, the night strip, the
// river at sunset, the snowy avenue's corner with its arrow board, the neon street.
TEST(CityTrackPictures, ViewsAsLookedAt) {
    struct Kept {
        int city;
        int view;
        uint64_t hash;
    };
    const Kept kept[] = {
        {0, 1, 10930405908811880435u},  {0, 7, 16481026803356219005u}, {1, 2, 1280654399539738323u},
        {2, 0, 3236116030965945615u}, {3, 0, 3203782054070965907u}, {4, 1, 17286373050490164406u},
        {5, 0, 11527130530564099419u},
    };
    TestDataFolder data;
    Scene scene;
    for (const Kept& k : kept) {
        Track t(k.city, 8, 0, false);
        ASSERT_TRUE(t.loaded());
        drawView(t, scene, k.view);
        EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), k.hash)
            << "city " << k.city << " view " << k.view;
    }
}

}  // namespace
