// The frame recorder: the capture's bytes, its name, and when the recorder writes
// through RaceScene::recordFrame on a Game of its own (in a folder of its own,
// since captures go to the current folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Game.h"
#include "core/AppContext.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "race/FrameCaptureFormat.h"
#include "race/RaceScene.h"
#include "tests/support/TestDataFolder.h"

namespace fs = std::filesystem;

TEST(FrameCapture, PixelBytesBlueGreenRed) {
    struct Case {
        uint16_t pixel;
        uint8_t b, g, r;
    } cases[] = {{0xFFFF, 0xF8, 0xFC, 0xF8},
                 {0xF800, 0x00, 0x00, 0xF8},
                 {0x07E0, 0x00, 0xFC, 0x00},
                 {0x001F, 0xF8, 0x00, 0x00},
                 {0x0000, 0x00, 0x00, 0x00}};
    for (const Case& c : cases) {
        uint8_t out[3] = {1, 1, 1};
        framecapture::writePixel(out, c.pixel);
        EXPECT_EQ(out[0], c.b) << std::hex << c.pixel;
        EXPECT_EQ(out[1], c.g) << std::hex << c.pixel;
        EXPECT_EQ(out[2], c.r) << std::hex << c.pixel;
    }
}

TEST(FrameCapture, HeaderAndBottomRowFirst) {
    std::vector<uint16_t> px(240 * 320, 0);
    for (int x = 0; x < 240; ++x) px[319 * 240 + x] = 0xF800;  // the bottom row red
    px[0] = 0x001F;                                            // the top-left pixel blue
    std::vector<uint8_t> file(framecapture::fileSize(240, 320));
    ASSERT_EQ(file.size(), 230418u);
    framecapture::encode(px.data(), 240, 320, file.data());
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 240, 0, 64, 1, 24, 0};
    EXPECT_TRUE(std::equal(header, header + 18, file.begin()));
    EXPECT_EQ(file[18 + 2], 0xF8);  // the first pixel written is the bottom row's
    EXPECT_EQ(file[18 + 0], 0x00);
    const size_t topLeft = 18 + static_cast<size_t>(319) * 240 * 3;
    EXPECT_EQ(file[topLeft], 0xF8);
    EXPECT_EQ(file[topLeft + 2], 0x00);
}

TEST(FrameCapture, FileNames) {
    char name[framecapture::kNameSize];
    framecapture::fileName(3, 0, name);
    EXPECT_STREQ(name, "T03C000000.TGA");
    framecapture::fileName(3, 12, name);
    EXPECT_STREQ(name, "T03C000012.TGA");
    framecapture::fileName(-1, 1234567, name);  // reduced into the fields, never longer
    EXPECT_EQ(std::string(name).size(), 14u);
}

namespace {

class FrameRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppContext::destroy();
        gPlatform = Platform();
        gPlatform.backBuffer = backBuffer_.data();
        game_ = new Game(gPlatform);
        gPlatform.game = game_;
        game_->raceLoadTrack = 3;
        race_ = std::make_unique<RaceScene>(*game_);
        // Captures land in the current folder: make it one of the test's own.
        std::string pattern = ::testing::TempDir() + "korvane-captures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(folder_);
        race_.reset();
        AppContext::destroy();
        gPlatform.game = nullptr;
    }
    // One rendered frame's recorder; press: S newly down in a new key drain.
    void frame(bool press = false, bool newDrain = true) {
        KeyState& k = gPlatform.keys;
        if (newDrain) {
            ++race_->stepsRun;
            k.prevDown = k.down;
            k.down = press ? (1u << kKeyS) : 0;
        }
        race_->recordFrame(&scene_, *game_);
    }
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<uint16_t> backBuffer_ = std::vector<uint16_t>(240 * 320);
    TestDataFolder data_;
    Game* game_ = nullptr;
    std::unique_ptr<RaceScene> race_;
    Scene scene_;
    fs::path folder_, previous_;
};

}  // namespace

TEST_F(FrameRecorderTest, FirstSwitchOnWritesAtOnceThenEveryFortiethFrame) {
    scene_.rasterizer->colourBuffer[0] = 0x07E0;
    frame(true);
    ASSERT_EQ(files(), std::vector<std::string>{"T03C000000.TGA"});
    std::ifstream in(folder_ / "T03C000000.TGA", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 230418u);
    const size_t topLeft = 18 + static_cast<size_t>(319) * 240 * 3;
    EXPECT_EQ(static_cast<uint8_t>(bytes[topLeft + 1]), 0xFC);
    for (int i = 0; i < 39; ++i) frame();
    EXPECT_EQ(files().size(), 1u);
    frame();
    EXPECT_EQ(files().size(), 2u);
    EXPECT_EQ(game_->frameRecorderWritten, 2);
}

TEST_F(FrameRecorderTest, CountdownPausesWhileOff) {
    frame(true);  // capture 0
    for (int i = 0; i < 10; ++i) frame();
    frame(true);  // off
    for (int i = 0; i < 100; ++i) frame();
    frame(true);  // on again: this frame counts as the first
    for (int i = 0; i < 28; ++i) frame();
    EXPECT_EQ(files().size(), 1u);
    frame();  // the 30th frame since switching on
    EXPECT_EQ(files(), (std::vector<std::string>{"T03C000000.TGA", "T03C000001.TGA"}));
}

TEST_F(FrameRecorderTest, OnePressInSlowMotionSwitchesOnce) {
    frame(true);
    frame(false, false);  // a frame without a key drain sees the same masks
    frame(false, false);
    EXPECT_EQ(game_->frameRecorderOn, 1);
    frame();
    EXPECT_EQ(game_->frameRecorderOn, 1);
}

TEST_F(FrameRecorderTest, AFileThatCannotOpenUsesUpItsNumber) {
    fs::create_directory(folder_ / "T03C000000.TGA");  // in the way of the first capture
    frame(true);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_TRUE(fs::is_regular_file(folder_ / "T03C000001.TGA"));
    EXPECT_EQ(game_->frameRecorderFileCounter, 2);
    EXPECT_EQ(game_->frameRecorderWritten, 1);
}
