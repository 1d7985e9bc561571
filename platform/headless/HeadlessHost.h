#pragma once
// A host without a display: the caller drives the clock, injects messages and
// reads back every presented frame, so tests can run the real game loop.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Host.h"

class HeadlessHost : public host::Host {
public:
    HeadlessHost();
    ~HeadlessHost() override;

    // Test controls.
    void setTime(uint32_t ms) { now_ = ms; }
    void advance(uint32_t ms) { now_ += ms; }
    uint32_t time() const { return now_; }
    // When set, sleeping advances the clock by the time slept (as real time would).
    bool sleepAdvancesClock = true;
    void post(const host::Message& m) { queue_.push_back(m); }
    // A message that arrives when the clock reaches ms (a wait ends there).
    void postAt(uint32_t ms, const host::Message& m);
    void postKey(bool down, uint32_t virtualKey);
    void postTap(int x, int y);  // stylus down and up at one point
    void postFocus(bool gained);
    void postClose();
    void postQuit(uint32_t code);
    void setScreenSize(int width, int height);
    bool hasPendingMessages() const { return !queue_.empty() || !scheduled_.empty(); }
    // The frame period the shell paces itself to; 0 (the default): one tick per pass.
    uint32_t frameInterval = 0;

    // What the host saw.
    size_t framesPresented() const { return framesPresented_; }
    // The most recent frames, oldest first (at most frameHistory of them).
    const std::deque<std::vector<uint16_t>>& frames() const { return frames_; }
    size_t frameHistory = 8;
    bool writeLastFramePng(const std::string& path) const;
    int warningsDrawn() const { return warningsDrawn_; }
    const std::string& lastWarningText() const { return lastWarning_; }
    // Second starts answered by this host's loop (a request is answered in the next pass).
    int activations() const { return activations_; }
    int fullScreenCalls() const { return fullScreenCalls_; }
    bool windowExists() const { return windowMade_; }
    uint32_t totalSlept() const { return slept_; }
    uint32_t totalWaited() const { return waited_; }

    // host::Host
    bool activateExistingWindow(const char* className, const char* title) override;
    bool registerWindowClass(const char* className, host::WindowProc proc) override;
    bool desktopSize(int& width, int& height) override;
    bool createWindow(const char* className, const char* title, int x, int y, int width,
                      int height) override;
    void setFullScreen() override { ++fullScreenCalls_; }
    void showWindow() override {}
    bool windowSize(int& width, int& height) override;
    void moveWindow(int x, int y, int width, int height) override;
    void destroyWindow() override;
    void repaintScreen() override {}
    uint16_t* createFrameBitmap(int width, int height) override;
    void destroyFrameBitmap() override { bitmap_.clear(); }
    void presentFrameBitmap(bool changed) override;
    void drawWarning(int width, int height, int top, const char* utf8Text) override;
    bool peekMessage(host::Message& out) override;
    intptr_t dispatchMessage(const host::Message& message) override;
    uint32_t tickCount() override { return now_; }
    void sleep(uint32_t ms) override;
    uint32_t frameIntervalMs() override { return frameInterval; }
    bool waitMessage(uint32_t ms) override;
    void screenMetrics(int& width, int& height) override;

private:
    uint32_t now_ = 0;
    std::deque<host::Message> queue_;
    host::WindowProc proc_ = nullptr;
    std::string windowKey_;
    bool windowMade_ = false;
    int screenW_ = 240, screenH_ = 320;
    int bitmapW_ = 0, bitmapH_ = 0;
    std::vector<uint16_t> bitmap_;
    std::deque<std::vector<uint16_t>> frames_;
    size_t framesPresented_ = 0;
    int warningsDrawn_ = 0;
    std::string lastWarning_;
    int activations_ = 0;
    int pendingActivations_ = 0;
    std::multimap<uint32_t, host::Message> scheduled_;  // by arrival time
    uint32_t waited_ = 0;
    int fullScreenCalls_ = 0;
    uint32_t slept_ = 0;
};
