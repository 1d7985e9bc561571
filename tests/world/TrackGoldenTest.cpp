// The fixture circuit through the real renderer at chase-camera height: a
// straight with sprites, a bend, the crest, inside the cover and looking back.
// Kept as hashes of frames a person has looked at; track-*.png in the build
// folder show them at twice their size.
#include <gtest/gtest.h>

#include <string>

#include "tests/gfx/RasterTestSupport.h"
#include "tests/world/TrackFixture.h"
#include "tests/world/TrackView.h"

namespace {

struct View {
    const char* name;
    trackview::Camera camera;
    uint64_t hash;
};

TEST(TrackGolden, FiveViewsOfTheFixture) {
    trackfixture::DataFolder data(trackfixture::files(false));
    Track t(0, 8, 0, false);
    ASSERT_TRUE(t.loaded());
    Scene scene;
    const View views[] = {
        {"track-straight", {0, 2048, 90, 0, false}, 5680882725491524890u},
        {"track-bend", {15, 0, 90, 0, false}, 12386837009511909388u},
        {"track-crest", {4, 0, 60, 0, false}, 15101885151908843792u},
        {"track-cover", {21, 2048, 60, 0, false}, 17300074362980832224u},
        {"track-back", {7, 0, 90, 0, true}, 201057416625877611u},
    };
    for (const View& v : views) {
        trackview::drawFrame(scene, t, v.camera);
        rastertest::writePng(*scene.rasterizer,
                             std::string(KORVANE_BINARY_DIR) + "/" + v.name + ".png", 2);
        EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), v.hash) << v.name;
    }
}

}  // namespace
