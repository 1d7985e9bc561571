// "game\camera.bin": the writer and the reader over one layout, the files the
// reader refuses or cuts short, the camera's paths from a data folder, the draw
// among the loaded paths, and the five shots of the built data set.
#include "race/CameraPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "race/Camera.h"
#include "tests/race/CameraFixture.h"
#include "tests/support/TestDataFolder.h"
#include "tools/CameraPathWriter.h"
#include "world/CrashAnimation.h"

namespace {

using Keys = std::vector<camerafile::Key>;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Kept paths as plain key lists.
std::vector<Keys> kept(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<CameraPath> paths[camerafile::kMaxPaths];
    const int n = readCameraPaths(ByteReader(bytes), paths);
    std::vector<Keys> out;
    for (int i = 0; i < n; ++i) {
        Keys k;
        for (uint32_t j = 0; j < paths[i]->keyCount; ++j) k.push_back(paths[i]->keys[j]);
        out.push_back(k);
    }
    for (int i = n; i < camerafile::kMaxPaths; ++i) EXPECT_EQ(paths[i], nullptr);
    return out;
}

Keys keysOf(int n, int32_t seed) {
    Keys k;
    for (int i = 0; i < n; ++i)
        k.push_back(
            {seed + i, -(seed / 4) * 3 + i, INT32_MIN + (seed & 0xff) + i, i * 4 + seed % 3});
    return k;
}

TEST(CameraPathFile, WritesAndReadsBackFieldByField) {
    const std::vector<Keys> paths = {keysOf(1, 10), keysOf(7, -20), keysOf(3, 2000000000),
                                     keysOf(64, 5), keysOf(2, 0)};
    const std::vector<uint8_t> bytes = writeCameraPaths(paths);
    ASSERT_EQ(bytes.size(), 4 + 5 * 4 + (1 + 7 + 3 + 64 + 2) * 16u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[4], 1);                               // the first path's key count
    EXPECT_EQ(bytes[8], 10);                              // its x
    EXPECT_EQ(bytes[8 + camerafile::kKeyFrame], 10 % 3);  // its frame
    const std::vector<Keys> back = kept(bytes);
    ASSERT_EQ(back.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(back[i] == paths[i]) << i;
}

TEST(CameraPathFile, MalformedFilesKeepWhatFitsAndNothingAfter) {
    const std::vector<uint8_t> seven =
        writeCameraPaths({keysOf(1, 1), keysOf(2, 2), keysOf(3, 3), keysOf(4, 4), keysOf(5, 5),
                          keysOf(6, 6), keysOf(7, 7)});
    std::vector<uint8_t> shortCount = writeCameraPaths({keysOf(2, 1), keysOf(3, 2)});
    shortCount[0] = 3;  // a third path that is not there
    std::vector<uint8_t> pastEnd = writeCameraPaths({keysOf(2, 1), keysOf(2, 2)});
    pastEnd[4] = 5;  // the first path claims more keys than the whole file holds
    std::vector<uint8_t> cutKey = writeCameraPaths({keysOf(2, 1), keysOf(2, 2)});
    cutKey.pop_back();               // the last key a byte short
    std::vector<uint8_t> hugeCount;  // 2^28 keys: 4 GiB if it were believed
    putU32(hugeCount, 1);
    putU32(hugeCount, 0x10000000u);
    std::vector<uint8_t> manyPaths = writeCameraPaths({keysOf(1, 1)});
    manyPaths[0] = manyPaths[1] = manyPaths[2] = manyPaths[3] = 0xff;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<size_t> keyCounts;  // of the paths kept
    } cases[] = {
        {"empty file", {}, {}},
        {"count cut short", {5, 0}, {}},
        {"no paths", writeCameraPaths({}), {}},
        {"shorter than its count", shortCount, {2, 3}},
        {"key count past the end", pastEnd, {}},
        {"last key cut short", cutKey, {2}},
        {"huge key count", hugeCount, {}},
        {"huge path count", manyPaths, {1}},
        {"paths without keys dropped",
         writeCameraPaths({{}, keysOf(2, 1), {}, keysOf(1, 2)}),
         {2, 1}},
        {"seven paths, five kept", seven, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Keys> back = kept(c.bytes);
        ASSERT_EQ(back.size(), c.keyCounts.size());
        for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].size(), c.keyCounts[i]);
    }
}

TEST(CameraPathFile, TheCameraLoadsFiveBuiltPathsAndNoneWithoutTheFile) {
    {
        TestDataFolder empty(TestDataFolder::kEmpty);
        Camera camera;
        EXPECT_EQ(camera.pathCount, 0);
        // With no path the draw plays nothing and asks for nothing.
        auto car = camerafixture::car();
        camera.pickRandomPath(*car);
        EXPECT_EQ(camera.animators[Camera::kPathAnimator].keysLeft(0), 0);
        EXPECT_EQ(camera.ownSeed, 0u);
    }
    TestDataFolder data;
    Camera camera;
    EXPECT_EQ(camera.pathCount, 5);
}

// The five shots of the default data set read well at the handheld's size: 40 to
// 64 updates, the eye at least 60 above the road and 150 to 600 from the car, and
// easing in and out (the first and last moves shorter than the middle one).
TEST(CameraPathFile, TheBuiltShotsStayInFrameAndEase) {
    TestDataFolder data;
    Camera camera;
    ASSERT_EQ(camera.pathCount, 5);
    for (int p = 0; p < camera.pathCount; ++p) {
        SCOPED_TRACE(p);
        const CameraPath& path = *camera.paths[p];
        ASSERT_GE(path.keyCount, 5u);
        EXPECT_EQ(path.keys[0].frame, 0);
        const int32_t last = path.keys[path.keyCount - 1].frame;
        EXPECT_GE(last, 40);
        EXPECT_LE(last, 64);
        auto step = [&](uint32_t i) {
            const CameraPathKey &a = path.keys[i - 1], &b = path.keys[i];
            const int64_t dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            return (dx * dx + dy * dy + dz * dz) / std::max(1, b.frame - a.frame);
        };
        for (uint32_t i = 0; i < path.keyCount; ++i) {
            const CameraPathKey& k = path.keys[i];
            if (i > 0) {
                EXPECT_GT(k.frame, path.keys[i - 1].frame);
            }
            EXPECT_GE(k.y, 60);
            const int64_t d2 = int64_t{k.x} * k.x + int64_t{k.y} * k.y + int64_t{k.z} * k.z;
            EXPECT_GE(d2, 150 * 150);
            EXPECT_LE(d2, 600 * 600);
        }
        const int64_t middle = step(path.keyCount / 2);
        EXPECT_LT(step(1) * 4, middle);
        EXPECT_LT(step(path.keyCount - 1) * 4, middle);
    }
}

TEST(CameraPathFile, TheDrawPicksAmongTheLoadedPathsAndFastCrashesAskForSlowMotion) {
    Camera camera;
    for (int i = 0; i < 5; ++i) {
        camera.paths[i] = std::make_unique<CameraPath>();
        camera.paths[i]->keyCount = 2;
        camera.paths[i]->keys.reset(
            new CameraPathKey[2]{{100 * (i + 1), 80, 0, 0}, {100 * (i + 1), 80, 0, 6}});
    }
    auto car = camerafixture::car();
    car->crashFrame = 0;  // a tumble runs
    int fast = -1, slow = -1;
    for (int id = 0; id < kCrashAnimationCount; ++id) {
        if (crashAnimationFast[id] && fast < 0) fast = id;
        if (!crashAnimationFast[id] && slow < 0) slow = id;
    }
    ASSERT_GE(fast, 0);
    ASSERT_GE(slow, 0);
    // Seeds worked by hand: the next seed's bits 16.. give the path, mod the paths
    // loaded; the one after gives the slow-motion roll (below 25 of 100).
    struct Case {
        uint32_t seed;
        int paths;
        int crash;
        int32_t speed;
        int32_t expectX;  // the chosen path's x
        bool slowMotion;
        uint32_t seedAfter;
    } cases[] = {
        // 1 -> 1015568748 (path 15496 % 5 = 1), then 1586005467 (24200 % 100 = 0).
        {1, 5, fast, 200, 200, true, 1586005467u},
        {1, 5, fast, 160, 200, false, 1015568748u},  // not above 160: no second draw
        {1, 5, slow, 200, 200, false, 1015568748u},  // not a fast tumble
        {1, 3, fast, 200, 200, true, 1586005467u},   // 15496 % 3 = 1
        // 7 -> 1025555898 (15648 % 5 = 3, % 3 = 0), then 3923423697 (59866 % 100 = 66).
        {7, 5, fast, 200, 400, false, 3923423697u},
        {7, 3, fast, 200, 100, false, 3923423697u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.seed << " " << c.paths << " " << c.crash << " " << c.speed);
        camera.pathCount = c.paths;
        camera.ownSeed = c.seed;
        camera.slowMotionRequest[0] = camera.slowMotionRequest[1] = 0;
        car->crashAnimation = c.crash;
        car->speed = c.speed;
        camera.pickRandomPath(*car);
        CameraAnimator& a = camera.animators[Camera::kPathAnimator];
        a.step();
        EXPECT_EQ(a.value(0), c.expectX);
        EXPECT_EQ(a.endFrame, 6);
        EXPECT_EQ(camera.slowMotionRequest[0], c.slowMotion ? 8 : 0);
        EXPECT_EQ(camera.slowMotionRequest[1], c.slowMotion ? 16 : 0);
        EXPECT_EQ(camera.ownSeed, c.seedAfter);
    }
}

}  // namespace
