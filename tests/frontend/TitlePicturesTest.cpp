// The title menu's pages, the loading screens and the sound question as a player
// sees them, drawn with the built data set over the front-end splash; each picture
// goes to PNG and is kept as the hash of the frame a person looked at.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/ConfirmOverlay.h"
#include "frontend/LanguageMenu.h"
#include "frontend/LoadingScreen.h"
#include "tests/frontend/TitleTestSupport.h"

namespace {

using titletest::hash565;
using titletest::TitleGame;

struct Picture {
    std::string name;
    std::vector<uint16_t> pixels;
};

// Every screen of one language, as the player reaches them.
std::vector<Picture> drawScreens(int language) {
    std::vector<Picture> out;
    TitleGame t(language);
    SharedMenu& m = *t.menu;
    Game& g = *t.game;
    auto shot = [&](const std::string& name) { out.push_back({name, t.frame()}); };

    shot("root");
    // The root page slides away after 30 s without a key: halfway, then only the logo.
    g.elapsedMs = 30001;
    m.wasIdle = 1;
    g.attractTimerMs = 2000;
    shot("root-sliding");
    g.attractTimerMs = 4000;
    shot("logo-only");
    g.elapsedMs = 0;
    t.step();  // the menu comes back
    g.attractTimerMs = 0;

    auto open = [&] {
        t.step(kKeyFire);
        for (int i = 0; i < SharedMenu::kBlinkSteps; ++i) t.step();
    };
    t.step(kKeyDown);
    t.step(kKeyDown);
    open();  // options
    shot("options");
    t.step(kKeyDown);
    open();  // settings
    shot("settings");
    t.step(kKeySoftRight);
    t.step(kKeyDown);
    open();  // language
    shot("language");
    t.step(kKeySoftRight);
    t.step(kKeyDown);
    open();  // career reset
    shot("reset");
    t.step(kKeySoftRight);
    t.step(kKeySoftRight);  // back to the root

    t.step(kKeyDown);
    open();  // help
    shot("help");
    t.step(kKeyRight);
    shot("help-page-2");
    t.drawBackground();
    m.drawHelp(*g.surface, true);
    out.push_back({"help-boxed", t.screen()});
    t.step(kKeySoftRight);

    t.step(kKeyDown);
    open();  // about, scrolled 130 pixels
    for (int i = 0; i < 130; ++i) t.step();
    shot("about");
    t.step(kKeySoftRight);

    t.step(kKeySoftRight);  // exit
    shot("exit");
    t.step(kKeySoftRight);

    // The loading screens: the attract race's splash and a chosen race's tip page.
    {
        LoadingScreen plain(0);
        plain.drawStep(*g.surface, 2, 5);
        out.push_back({"loading-splash", t.screen()});
        LoadingScreen tips(1);
        tips.setTipMode(true);
        tips.drawStep(*g.surface, 3, 5);
        out.push_back({"loading-tip", t.screen()});
        tips.drawStep(*g.surface, 7, 5);
        out.push_back({"loading-tip-ready", t.screen()});
    }
    // The sound question over the front-end background.
    g.loadFrontEndArt();
    {
        ConfirmOverlay question;
        question.draw(*g.surface);
        out.push_back({"sound-question", t.screen()});
    }
    return out;
}

TEST(TitlePictures, EveryScreenInEnglishAndFrench) {
    // The hashes of the pictures as they were looked at.
    const std::map<std::string, uint64_t> golden = {
        {"en-root", 0xccccfc3ade950074ull},
        {"en-root-sliding", 0x136f74474805f70full},
        {"en-logo-only", 0x4af154424fcb0260ull},
        {"en-options", 0x3cb7ff41eb2e42a4ull},
        {"en-settings", 0xd7ea679666f8e120ull},
        {"en-language", 0x34267e71ec622424ull},
        {"en-reset", 0x000ef36f47b94d21ull},
        {"en-help", 0x76bbfec38926d99dull},
        {"en-help-page-2", 0xe01206255e63998bull},
        {"en-help-boxed", 0x6b143ea99b8e38d6ull},
        {"en-about", 0x338d39345cf76ad3ull},
        {"en-exit", 0x6732ecfcf11abbb5ull},
        {"en-loading-splash", 0xd344a215d635a27eull},
        {"en-loading-tip", 0xc84478c432e8800eull},
        {"en-loading-tip-ready", 0x8d259f5be83bf4d0ull},
        {"en-sound-question", 0x7456ff25c1ea3e89ull},
        {"fr-root", 0x34e0171a3d73560dull},
        {"fr-root-sliding", 0x897a51ed76835f5aull},
        {"fr-logo-only", 0x4af154424fcb0260ull},
        {"fr-options", 0x0cf34e2148156b4eull},
        {"fr-settings", 0x357442c922519f6dull},
        {"fr-language", 0x3079d06e20abc7faull},
        {"fr-reset", 0x897adb981b67124eull},
        {"fr-help", 0xbc08c66c89b38cccull},
        {"fr-help-page-2", 0xbb75b5c0605dabc9ull},
        {"fr-help-boxed", 0x0dd6a468ce0916c8ull},
        {"fr-about", 0x0f4db15b9f85dee1ull},
        {"fr-exit", 0x2ed16ec3629720f9ull},
        {"fr-loading-splash", 0x061082b4ea9aaf5eull},
        {"fr-loading-tip", 0xdf8b43ef7e26a404ull},
        {"fr-loading-tip-ready", 0x5aa950d48bcffd18ull},
        {"fr-sound-question", 0xed4f96831a6f0aafull},
    };
    for (int language : {0, 1}) {
        for (const Picture& p : drawScreens(language)) {
            const std::string name = std::string(language ? "fr-" : "en-") + p.name;
            TitleGame::writePng(name, p.pixels);
            const auto it = golden.find(name);
            ASSERT_NE(it, golden.end()) << name;
            EXPECT_EQ(hash565(p.pixels), it->second)
                << name << " " << std::hex << hash565(p.pixels) << " in " << ::testing::TempDir();
        }
    }
}

}  // namespace
