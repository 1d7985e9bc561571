#pragma once
// The desktop backend: one SDL2 window showing the 240 x 320 picture at an
// integer scale, keys as virtual-key codes, the left mouse button as the
// stylus, and a per-user lock so that a second start raises the first window.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/Host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class SdlHost : public host::Host {
public:
    SdlHost();
    ~SdlHost() override;

    bool activateExistingWindow(const char* className, const char* title) override;
    bool registerWindowClass(const char* className, host::WindowProc proc) override;
    bool desktopSize(int& width, int& height) override;
    bool createWindow(const char* className, const char* title, int x, int y, int width,
                      int height) override;
    void setFullScreen() override {}
    void showWindow() override;
    bool windowSize(int& width, int& height) override;
    void moveWindow(int x, int y, int width, int height) override;
    void destroyWindow() override;
    void repaintScreen() override {}
    uint16_t* createFrameBitmap(int width, int height) override;
    void destroyFrameBitmap() override;
    void presentFrameBitmap(bool changed) override;
    void drawWarning(int width, int height, int top, const char* utf8Text) override;
    bool peekMessage(host::Message& out) override;
    intptr_t dispatchMessage(const host::Message& message) override;
    uint32_t tickCount() override;
    void sleep(uint32_t ms) override;
    uint32_t frameIntervalMs() override { return frameIntervalMs_; }
    bool waitMessage(uint32_t ms) override;
    void screenMetrics(int& width, int& height) override;

private:
    bool initVideo();
    // Runs on its own thread: answers later starts as they connect and wakes the loop.
    void listenForInstances();
    void stopListening();
    void raiseIfAsked();
    void draw();
    void renderWarning();

    bool videoReady_ = false;
    host::WindowProc proc_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int bitmapW_ = 0, bitmapH_ = 0;
    std::vector<uint16_t> bitmap_;  // what the texture holds, once uploaded
    std::vector<uint32_t> wide_;    // the bitmap widened, for a 32-bit texture
    uint32_t textureFormat_ = 0;    // an SDL pixel format
    bool mustRedraw_ = true;
    uint32_t frameIntervalMs_ = 16;  // the display's refresh, 60 Hz when it tells none
    bool eventsWake_ = true;         // the video driver can wait for events (not the dummy one)
    bool warningShown_ = false;  // the warning fills the window until the next frame
    std::string warningText_;
    int warningTopFromMiddle_ = -30;  // where its first line starts, kept across resizes

    // Single instance: a lock file held while we run, and a socket on which a
    // second start asks us to come to the front.
    int lockFd_ = -1;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::string socketPath_;
    std::thread listener_;
    std::atomic<bool> raiseRequested_{false};
    std::atomic<uint32_t> wakeEvent_{0};  // an SDL user event type, once SDL runs
};
