// The builder's sprite textures, loaded by the game from the data set the build
// wrote. Each is also written as a PNG (build folder, "texture-pictures") for a
// person to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "core/ArchiveIndex.h"
#include "gfx/Texture.h"
#include "platform/HostFiles.h"
#include "tools/DataRegistry.h"
#include "tools/PngWriter.h"

namespace {

struct Expected {
    int width, height;
    bool mirrored;
    int litPart = 8;  // at least 1/litPart of the texels are lit
};

const std::map<std::string, Expected> kSprites = {
    {"textures\\light.rle", {32, 32, true}},
    {"textures\\stop.rle", {32, 32, true}},
    {"textures\\gyro.rle", {32, 32, true}},
    {"textures\\green.rle", {64, 64, true, 20}},  // the lamps: a small glow in a large sprite
    {"textures\\spotlight.rle", {32, 64, false}},
    {"textures\\nitro.rle", {64, 64, false}},
    {"textures\\cash500.rle", {64, 64, false}},
    {"textures\\cash1000.rle", {64, 64, false}},
};

}  // namespace

TEST(SpriteTextures, EveryTrackSpriteDecodesWithAGlowOnATransparentBackground) {
    DataSink sink;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name == "trackSpriteTextures") gen(sink);
    }
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    ArchiveIndex::discard();
    const std::string dir = std::string(KORVANE_BINARY_DIR) + "/texture-pictures";
    mkdir(dir.c_str(), 0755);
    size_t found = 0;
    for (const GeneratedFile& file : sink.files()) {
        auto it = kSprites.find(file.path);
        if (it == kSprites.end()) continue;
        ++found;
        const Expected& e = it->second;
        Texture t(file.path.c_str(), true);
        ASSERT_NE(t.pixels, nullptr) << file.path;
        EXPECT_EQ(t.width, e.width) << file.path;
        EXPECT_EQ(t.height, e.height) << file.path;
        // Stored as the upper half when mirrored.
        EXPECT_EQ(file.bytes[4] | file.bytes[5] << 8, e.mirrored ? e.height / 2 : e.height);
        size_t lit = 0;
        for (int i = 0; i < t.width * t.height; ++i) lit += t.pixels[i] != 0;
        const size_t total = static_cast<size_t>(t.width) * t.height;
        EXPECT_GT(lit, total / e.litPart) << file.path;
        EXPECT_LT(lit, total) << file.path;
        EXPECT_EQ(t.texel(0, 0), 0) << file.path;  // corners stay dark
        bool middleLit = false;  // the middle row crosses the glow, the beam or the label
        for (int u = 0; u < t.width; ++u) middleLit |= t.texel(u, t.height / 2) != 0;
        EXPECT_TRUE(middleLit) << file.path;
        std::string png = file.path.substr(file.path.rfind('\\') + 1);
        png = dir + "/" + png.substr(0, png.size() - 4) + ".png";
        writePng(png, t.width, t.height, texelsToRgba8(t.pixels, total));
    }
    EXPECT_EQ(found, kSprites.size());
    ArchiveIndex::discard();
    host::setDataRoot("");
}
