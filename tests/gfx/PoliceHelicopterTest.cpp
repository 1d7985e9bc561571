// The ".vobj" meshes and the police helicopter: the reader's checks and texture
// scaling, the rotor's two drawing forms and its spin, and the built helicopter
// rendered through the scene from several angles into PNGs for a person to look at.
#include "gfx/PoliceHelicopter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ArchiveIndex.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "gfx/VectorMesh.h"
#include "platform/HostFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tests/gfx/RasterTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tools/BarWriter.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"

namespace {

vobj::File triangleFile(int32_t u, int32_t badIndex = -1) {
    vobj::File f;
    f.coords = {-100, 0, -7, 100, 0, -7, 0, 200, -7};
    f.corners = {{0, u, 32}, {1, 48, 64}, {2, -16, 4096}};
    if (badIndex >= 0) {
        f.corners.push_back({0, 0, 0});
        f.corners.push_back({badIndex, 0, 0});
        f.corners.push_back({1, 0, 0});
    }
    return f;
}

std::vector<uint8_t> plainRle(int w, int h, uint16_t colour) {
    return writeRleTexels(std::vector<uint16_t>(static_cast<size_t>(w) * h, colour), w, h);
}

class VectorMeshFiles : public ArchiveTestFolder {};

// The built data set for the tests that draw the real helicopter.
class BuiltData : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = host::dataRoot();
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
    }
    void TearDown() override {
        host::setDataRoot(previous);
        ArchiveIndex::discard();
    }
    std::string previous;
};

// Heading and pitch that look from eye at target (heading 0 looks down -z).
void lookAt(Scene& scene, Vec3 eye, Vec3 target) {
    const double dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    const double turn = 2048 / (2 * 3.14159265358979);
    const int32_t heading = static_cast<int32_t>(std::lround(std::atan2(-dx, -dz) * turn)) & 2047;
    const int32_t pitch =
        static_cast<int32_t>(std::lround(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * turn)) &
        2047;
    scene.beginFrame(eye, pitch, heading, 0);
}

struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
};
Box changedBox(const uint16_t* px, uint16_t background) {
    Box b;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            if (px[y * 240 + x] != background) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                ++b.count;
            }
    return b;
}

}  // namespace

TEST(VobjFormat, RoundTripAndSizeChecks) {
    const vobj::File f = triangleFile(256, 5);
    const std::vector<uint8_t> bytes = writeVobj(f);
    ASSERT_EQ(bytes.size(), 12 + 36 + 12 + 4 + 96u);
    vobj::File back;
    ASSERT_TRUE(vobj::parse(ByteReader(bytes), back));
    EXPECT_EQ(back.coords, f.coords);
    ASSERT_EQ(back.corners.size(), 6u);
    EXPECT_EQ(back.corners[2].v, 4096);
    EXPECT_EQ(back.corners[4].index, 5);
    // Counts the bytes cannot hold, and negative counts, fail.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(vobj::parse(ByteReader(cut), back));
    std::vector<uint8_t> huge = bytes;
    huge[11] = 0x7f;  // V = 0x7f000003
    EXPECT_FALSE(vobj::parse(ByteReader(huge), back));
    std::vector<uint8_t> negative = bytes;
    negative[12 + 36 + 12 + 3] = 0xff;
    EXPECT_FALSE(vobj::parse(ByteReader(negative), back));
}

TEST_F(VectorMeshFiles, LoadScalesTextureCoordinatesAndDropsBadFaces) {
    put("main.bar", writeBar({{"objects\\tri.vobj", writeVobj(triangleFile(256, 9))},
                              {"objects\\t64.rle", plainRle(64, 64, 0x1111)},
                              {"objects\\t256.rle", plainRle(256, 4, 0x2222)},
                              {"objects\\t512.rle", plainRle(512, 2, 0x3333)}}));
    TexturedMesh narrow("objects\\tri.vobj", "objects\\t64.rle", 1);
    ASSERT_EQ(narrow.faceCount, 1);  // the face naming vertex 9 is dropped
    EXPECT_EQ(narrow.doubleSided, 1);
    EXPECT_EQ(narrow.faces[0].corners[0].u, 64);  // 16 texels of 256 are 4 of 64
    EXPECT_EQ(narrow.faces[0].corners[2].u, -4);  // arithmetic shift
    EXPECT_EQ(narrow.faces[0].corners[1].vertex, &narrow.vertices[1]);
    EXPECT_EQ(narrow.vertices[0].objectX, -50);
    EXPECT_EQ(narrow.vertices[0].objectZ, -4);
    EXPECT_EQ(narrow.faces[0].texture, narrow.texture.get());
    EXPECT_TRUE(narrow.ownCorners);  // its one kept face names its own vertices

    TexturedMesh line("objects\\tri.vobj", "objects\\t256.rle", 5);
    EXPECT_EQ(line.faces[0].corners[0].u, 256);
    EXPECT_EQ(line.faces[0].corners[2].v, 4096);
    EXPECT_EQ(line.vertices[2].objectY, 6);

    // Too wide, or missing: no mesh.
    TexturedMesh wide("objects\\tri.vobj", "objects\\t512.rle", 1);
    EXPECT_EQ(wide.faceCount, 0);
    TexturedMesh missing("objects\\tri.vobj", "objects\\none.rle", 1);
    EXPECT_EQ(missing.vertexCount, 0);
    TexturedMesh noFile("objects\\none.vobj", "objects\\t64.rle", 1);
    EXPECT_EQ(noFile.faceCount, 0);

    Texture shared("objects\\t64.rle", true);
    auto part = MeshPart::create("objects\\tri.vobj", &shared);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->doubleSided, 0);
    EXPECT_EQ(part->vertices[1].objectX, 50);
    EXPECT_FALSE(MeshPart::create("objects\\tri.vobj", nullptr));
    Texture none("objects\\none.rle", true);
    EXPECT_FALSE(MeshPart::create("objects\\tri.vobj", &none));
}

TEST_F(VectorMeshFiles, HelicopterRotorFormsSpinAndNearRejection) {
    std::vector<BarInput> files = {
        {"objects\\police_helico_body.vobj", writeVobj(triangleFile(0))},
        {"objects\\police_helico_trotor.vobj", writeVobj(triangleFile(0))},
        {"objects\\police_helico_mrotor.vobj", writeVobj(triangleFile(0))},
        {"objects\\police_helico.rle", plainRle(64, 64, 0x0842)},
        {"Textures\\rotor.rle", plainRle(16, 16, 0x0841)},
    };
    put("main.bar", writeBar(files));
    PoliceHelicopter glowing(128, false);
    ASSERT_TRUE(glowing.body && glowing.mainRotor && glowing.tailRotor);
    EXPECT_EQ(glowing.mainRotor->faces[0].flags, FaceFlag::kAdditive);
    PoliceHelicopter dark(129, false);
    EXPECT_EQ(dark.mainRotor->faces[0].flags, FaceFlag::kShadow);
    // No night texture in this folder: no parts, nothing drawn.
    PoliceHelicopter night(0, true);
    EXPECT_FALSE(night.body);

    Scene scene;
    scene.beginFrame(Vec3(), 0, 0, 0);
    night.draw(scene);
    EXPECT_EQ(night.rotorAngle, 0);

    // In front of the camera the rotor is filed directly.
    glowing.rotorAngle = 2040;
    scene.queue->top().translateLocal(0, 0, -600);
    glowing.draw(scene);
    EXPECT_EQ(glowing.rotorAngle, 22);
    EXPECT_EQ(scene.queue->depth(), 1);
    EXPECT_EQ(glowing.mainRotor->faces[0].filedFrame, scene.queue->frame);
    EXPECT_EQ(glowing.mainRotor->faces[0].flags, FaceFlag::kAdditive);

    // One rotor vertex nearer than the near limit: none of the rotor this frame.
    scene.beginFrame(Vec3(), 0, 0, 0);
    scene.queue->top().translateLocal(0, 0, -600);
    glowing.mainRotor->vertices[2].objectZ = -560;  // turned round: z = +560 nearer
    glowing.draw(scene);
    EXPECT_NE(glowing.mainRotor->faces[0].filedFrame, scene.queue->frame);
}

TEST_F(BuiltData, HelicopterLooksRightFromSeveralAngles) {
    struct View {
        const char* name;
        Vec3 eye;
        Vec3 heli;
        int light;
        bool night;
        uint16_t sky;
        uint64_t lookedAt;  // hash of the frame a person looked at
    } views[] = {
        // The chase: seen from behind and below the pursued car.
        {"chase", Vec3(0, 40, 0), Vec3(40, 330, -800), 200, false, 0x867D, 0x9ed0a52dc7f3409ull},
        {"side", Vec3(600, 120, 0), Vec3(0, 0, 0), 200, false, 0x867D, 0xf6d71334cc348331ull},
        {"above", Vec3(-420, 380, -520), Vec3(0, 0, 0), 200, false, 0x5D2A, 0x5e2e4c9f94b420acull},
        {"night", Vec3(0, 40, 0), Vec3(-60, 300, -700), 60, true, 0x0843, 0x9597e206ed6bc156ull},
        {"front", Vec3(100, 60, -650), Vec3(0, 40, 0), 200, false, 0x867D, 0x5d11fb6b68c83585ull},
        {"below", Vec3(0, -700, 10), Vec3(0, 0, 0), 200, false, 0x867D, 0xecd5b7c4aedcdf5cull},
    };
    for (const View& v : views) {
        PoliceHelicopter heli(v.light, v.night);
        ASSERT_TRUE(heli.body && heli.mainRotor && heli.tailRotor) << v.name;
        Scene scene;
        scene.rasterizer->clear(v.sky);
        scene.rasterizer->clearShadowMarks();
        lookAt(scene, v.eye, v.heli);
        scene.queue->pushMatrix();
        scene.queue->top().translateLocal(v.heli.x, v.heli.y, v.heli.z);
        heli.draw(scene);
        scene.queue->popMatrix();
        scene.flush();
        const uint16_t* px = scene.rasterizer->colourBuffer;
        testpng::write565(std::string(KORVANE_BINARY_DIR) + "/helicopter_" + v.name + ".png", px,
                          240, 320, 2);
        // Drawn near the middle of the screen, at a size a player can read.
        const Box b = changedBox(px, v.sky);
        EXPECT_GT(b.count, 1500) << v.name;
        EXPECT_LT(b.x0, 120) << v.name;
        EXPECT_GT(b.x1, 120) << v.name;
        EXPECT_GT(b.x1 - b.x0, 60) << v.name;
        EXPECT_EQ(rastertest::frameHash(*scene.rasterizer), v.lookedAt)
            << "see helicopter_" << v.name << ".png";
    }
}
