// The real game, headless, in its front-end state with a test front end built from
// the menu toolkit: a titled list whose items open a confirmation and a message,
// a disabled item, an over-long name, a volume bar and a save. Walked with the
// arrow keys and stylus taps on the soft-key corners; a PNG at each stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "app/Shell.h"
#include "core/Platform.h"
#include "frontend/ConfirmPage.h"
#include "frontend/RootFrame.h"
#include "frontend/Slider.h"
#include "frontend/TitledListPage.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/frontend/WidgetTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tests/support/TestDataFolder.h"

namespace {

struct WalkLog {
    std::vector<std::pair<int32_t, int32_t>> answers;
    std::vector<bool> pauses;
};

enum WalkItem { kStart = 1, kNews, kLocked, kLong, kVolume, kSave };

class WalkPage : public TitledListPage, public ConfirmHandler {
  public:
    WalkPage(RootFrame& f, WalkLog& log) : TitledListPage(&f), log_(log) {
        titleLabel->setText("TEST GARAGE", false);
        const std::pair<const char*, int> items[] = {
            {"Start a race", kStart},
            {"Race news", kNews},
            {"Locked car", kLocked},
            {"A car name far too long to be shown whole on the list", kLong},
            {"Volume", kVolume},
            {"Save", kSave}};
        for (auto [text, itemId] : items) {
            Widget* item = list->addItem(text);
            item->id = itemId;
            if (itemId == kLocked) item->setEnabled(false);
            if (itemId == kVolume) {
                const ClipRect at = clipRectOf(90, 4, 170, 12);
                bar = new LevelBar(item, &at);
                bar->fullStartColour = 0xF0A0;
                bar->fullEndColour = 0xFFA0;
                bar->emptyStartColour = 0xF333;
                bar->emptyEndColour = 0xF444;
                bar->value = 50;
            }
        }
        list->items->select(list->items->children[0]);
        f.setLeftLabel(getText(605));
        f.setRightLabel(getText(551));
    }

    int onSelect() override {
        Widget* item = list->items->focusedChild();
        MenuFrame* f = frame();
        if (!item || !f) return 0;
        switch (item->id) {
            case kStart:
                f->pushPage(new ConfirmPage("Start the race now?", f, this, 41), true);
                return 1;
            case kNews: {
                PopupPage* news =
                    new PopupPage("A new city is open: the harbour district waits for you.", f);
                news->addChoice("OK", 1);
                news->select(news->choices[0]);
                f->pushPage(news, true);
                return 1;
            }
            case kSave:
                game->saveProfile(true);
                return 1;
            default:
                return 0;
        }
    }
    int onLeft() override { return moveBar(-10); }
    int onRight() override { return moveBar(10); }
    int onPause(bool paused) override {
        log_.pauses.push_back(paused);
        return 1;
    }
    void onConfirmed(int32_t kind, int32_t choice) override {
        log_.answers.push_back({kind, choice});
    }
    // A pop-up over the list leaves it in view.
    void onTransition(bool animated, bool pageFlag, bool isPush, bool show) override {
        if (animated && !pageFlag) return;
        TitledListPage::onTransition(animated, pageFlag, isPush, show);
    }

    LevelBar* bar = nullptr;

  private:
    int moveBar(int by) {
        Widget* item = list->items->focusedChild();
        if (!item || item->id != kVolume) return 0;
        bar->value += by;
        return 1;
    }
    WalkLog& log_;
};

class FrontEndWalk : public ::testing::Test {
  protected:
    void SetUp() override {
        host::setCurrent(&host_);
        int code = 0;
        ASSERT_EQ(shellStartup(code), StartupResult::Run);
        game_ = gPlatform.game;
        game_->attractPending = 0;  // straight to the front end
        game_->frontEndPageFactory = [this](RootFrame& f) {
            page_ = new WalkPage(f, log_);
            return page_;
        };
        for (int i = 0; i < 10000 && !(game_->state == kStateMenu && game_->rootFrame); ++i)
            shellPass();
        ASSERT_EQ(game_->state, kStateMenu);
        ASSERT_NE(game_->rootFrame, nullptr);
        settle();
    }
    void TearDown() override {
        shellShutdown();
        host::setCurrent(nullptr);
    }
    // Runs until the queued messages are taken and a few ticks more.
    void settle(int ticks = 4) {
        for (int i = 0; i < 100 && host_.hasPendingMessages(); ++i) shellPass();
        for (int i = 0; i < ticks; ++i) shellPass();
    }
    void key(uint32_t vk) {
        host_.postKey(true, vk);
        host_.postKey(false, vk);
        settle();
    }
    void tapLeft() {
        host_.postTap(10, 315);
        settle();
    }
    void tapRight() {
        host_.postTap(230, 315);
        settle();
    }
    int focusedItem() {
        Widget* f = page_->list->items->focusedChild();
        return f ? f->id : -1;
    }
    MenuPage* top() { return game_->rootFrame ? game_->rootFrame->topPage() : nullptr; }
    // Writes the last presented frame and returns its hash.
    uint64_t stop(const char* name) {
        const std::vector<uint16_t>& frame = host_.frames().back();
        testpng::write565(::testing::TempDir() + "korvane-walk-" + name + "-2x.png", frame.data(),
                          240, 320, 2);
        return widgettest::hash565(frame);
    }

    TestDataFolder data_;
    HeadlessHost host_;
    Game* game_ = nullptr;
    WalkPage* page_ = nullptr;
    WalkLog log_;
};

TEST_F(FrontEndWalk, ListConfirmationMessageVolumeSavesAndTheEnd) {
    std::vector<std::pair<std::string, uint64_t>> stops;
    stops.push_back({"list", stop("1-list")});
    EXPECT_EQ(focusedItem(), kStart);
    EXPECT_EQ(game_->rootFrame->leftLabel(), "Select");
    EXPECT_TRUE(game_->rootFrame->rightKeyImage->visible);

    // Down twice: the disabled item is skipped.
    key(host::VkDown);
    EXPECT_EQ(focusedItem(), kNews);
    stops.push_back({"moved", stop("2-moved")});
    key(host::VkDown);
    EXPECT_EQ(focusedItem(), kLong);
    key(host::VkUp);
    EXPECT_EQ(focusedItem(), kNews);

    // The message: a tap on the left soft key opens it, another closes it.
    tapLeft();
    ASSERT_NE(top(), page_);
    EXPECT_TRUE(page_->visible);
    stops.push_back({"message", stop("3-message")});
    tapLeft();
    EXPECT_EQ(top(), page_);

    // The confirmation: Enter opens it on yes; down and select answer no.
    key(host::VkUp);
    key(host::VkReturn);
    ASSERT_NE(dynamic_cast<ConfirmPage*>(top()), nullptr);
    stops.push_back({"confirm", stop("4-confirm")});
    key(host::VkDown);
    key(host::VkReturn);
    key(host::VkReturn);  // open again: yes
    key(host::VkReturn);
    EXPECT_EQ(log_.answers, (std::vector<std::pair<int32_t, int32_t>>{{41, 3}, {41, 2}}));
    EXPECT_EQ(top(), page_);

    // The volume bar moves with left and right.
    for (int i = 0; i < 3; ++i) key(host::VkDown);
    EXPECT_EQ(focusedItem(), kVolume);
    key(host::VkRight);
    key(host::VkRight);
    key(host::VkLeft);
    EXPECT_EQ(page_->bar->shownValue, 60);
    for (int i = 0; i < 8; ++i) key(host::VkRight);
    EXPECT_EQ(page_->bar->shownValue, 100);
    stops.push_back({"volume", stop("5-volume")});

    // Pause and resume reach the top page; right after it a question sits on no.
    host_.postFocus(false);
    settle();
    EXPECT_EQ(game_->state, kStatePaused);
    host_.postFocus(true);
    settle();
    EXPECT_EQ(log_.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(game_->state, kStateMenu);
    for (int i = 0; i < 3; ++i) key(host::VkUp);
    EXPECT_EQ(focusedItem(), kStart);
    host_.postFocus(false);
    settle();
    host_.postFocus(true);
    host_.postKey(true, host::VkReturn);
    host_.postKey(false, host::VkReturn);
    settle();
    ConfirmPage* question = dynamic_cast<ConfirmPage*>(top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->focusedChild()->id, ConfirmPage::kNo);
    key(host::VkPageDown);  // back: closed without an answer
    EXPECT_EQ(log_.answers.size(), 2u);

    // Save with the message, then a save that fails shows the failure page.
    for (int i = 0; i < 4; ++i) key(host::VkDown);
    ASSERT_EQ(focusedItem(), kSave);
    const size_t before = host_.framesPresented();
    host_.postKey(true, host::VkReturn);
    host_.postKey(false, host::VkReturn);
    for (int i = 0; i < 100 && host_.hasPendingMessages(); ++i) shellPass();
    shellPass();  // the save's tick presents the message, then the tick's own frame
    EXPECT_EQ(host_.framesPresented(), before + 2);
    EXPECT_TRUE(data_.exists("user.dat"));
    settle();
    std::filesystem::remove(data_.file("user.dat"));
    std::filesystem::create_directory(data_.file("user.dat"));
    host_.postKey(true, host::VkReturn);
    host_.postKey(false, host::VkReturn);
    for (int i = 0; i < 100 && host_.hasPendingMessages(); ++i) shellPass();
    shellPass();  // the tick of the save: message presented, then the failure page
    const std::vector<uint16_t> saving = host_.frames()[host_.frames().size() - 2];
    testpng::write565(::testing::TempDir() + "korvane-walk-6-saving-2x.png", saving.data(), 240,
                      320, 2);
    stops.push_back({"saving", widgettest::hash565(saving)});
    settle();
    ASSERT_NE(top(), page_);
    stops.push_back({"save-failed", stop("7-save-failed")});
    tapLeft();  // select closes a plain pop-up
    EXPECT_EQ(top(), page_);

    // Back on the last page ends the front end: the attract race begins to load.
    host_.postTap(230, 315);
    for (int i = 0; i < 100 && host_.hasPendingMessages(); ++i) shellPass();
    shellPass();
    EXPECT_EQ(game_->rootFrame, nullptr);
    EXPECT_EQ(game_->attractPending, 1);
    EXPECT_EQ(game_->state, kStateLoading);

    // The hashes of the pictures as they were looked at.
    const std::vector<std::pair<std::string, uint64_t>> looked = {
        {"list", 0x36f23c395266d32full},        {"moved", 0xf9f098d6b0f1483dull},
        {"message", 0x2d60354067df19f5ull},     {"confirm", 0x168779771f7b603full},
        {"volume", 0x1bf5222deb923b5eull},      {"saving", 0x38e7dcab11c872baull},
        {"save-failed", 0xe526d4c2fbfeaea6ull},
    };
    ASSERT_EQ(stops.size(), looked.size());
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_EQ(stops[i].second, looked[i].second)
            << stops[i].first << " " << std::hex << stops[i].second;
}

}  // namespace
