#pragma once
// A HUD over a data folder of the built data set: its resources loaded by the game's
// own load step, the English texts, the registry's fonts, a 240 x 320 surface and a 3D
// scene whose camera stands at the origin looking down -z, and a HudView of a race in
// progress that each test changes. Test helper only.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/LanguageFormat.h"
#include "app/LanguageTexts.h"
#include "core/AppContext.h"
#include "gfx/FontRegistry.h"
#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "platform/PngWriter.h"
#include "race/RaceHud.h"
#include "tests/support/TestDataFolder.h"
#include "world/RaceEvents.h"

namespace hudtest {

class HudFixture : public ::testing::Test {
  protected:
    static constexpr int kW = 240, kH = 320;

    void SetUp() override {
        AppContext::destroy();
        pixels.assign(kW * kH, 0);
        surface = std::make_unique<Surface>(pixels.data(), kW, kH);
        FontRegistry::get()->loadStandardFonts(surface.get(), false);
        ASSERT_TRUE(loadLanguage(kLanguageEnglish, texts));
        hud = std::make_unique<RaceHud>();
        hud->loadResources(surface.get());
        hud->resetPopups(kW, &texts);
        scene = std::make_unique<Scene>(kW, kH);
        scene->beginFrame(Vec3(0, 0, 0), 0, 0, 0);
        for (int i = 0; i < 6; ++i) thresholds[i] = 100 * (i + 1);
        view.scene = scene.get();
        view.texts = &texts;
        view.events = &events;
        view.wantedThresholds = thresholds;
        view.raceSteps = 200;
        view.player.place = 4;
        view.player.topSpeed = view.player.shownTopSpeed = 200;
    }
    void TearDown() override {
        hud.reset();
        AppContext::destroy();
    }

    void fill(uint16_t colour) { pixels.assign(kW * kH, colour); }
    uint16_t at(int x, int y) const { return pixels[y * kW + x]; }
    // Pixels that differ from colour inside a rectangle.
    int changed(int x0, int y0, int x1, int y1, uint16_t colour) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(x, y) != colour;
        return n;
    }
    uint64_t frameHash() const {
        uint64_t h = 1469598103934665603ull;
        for (uint16_t p : pixels) {
            h = (h ^ (p & 0xFF)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
        return h;
    }
    void writePng(const std::string& name) const {
        host::writePng565(std::string(KORVANE_BINARY_DIR) + "/hud-" + name + ".png", pixels.data(),
                          kW, kH);
    }

    TestDataFolder data;
    std::vector<uint16_t> pixels;
    std::unique_ptr<Surface> surface;
    LanguageTexts texts;
    std::unique_ptr<RaceHud> hud;
    std::unique_ptr<Scene> scene;
    RaceEvents events;
    int32_t thresholds[6] = {};
    HudView view;
};

}  // namespace hudtest
