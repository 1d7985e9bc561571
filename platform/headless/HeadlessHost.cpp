/*
 * Plays the part of the window system in memory, with a clock the caller moves. Posted messages go
 * straight to a queue, while scheduled ones wait until peekMessage finds their time reached; the
 * shell then passes them to the window procedure through dispatchMessage. registerWindowClass must
 * come before createWindow, which needs the procedure for its Create message. Presented frames and
 * warnings are recorded for later inspection, and a process-wide registry lets one host find
 * another's window.
 */
#include "platform/headless/HeadlessHost.h"

#include <algorithm>
#include <map>

#include "platform/PngWriter.h"

namespace {
// Windows of every headless host in this process, so that a second "start"
// finds the first one.
std::map<std::string, HeadlessHost*>& windows() {
    static std::map<std::string, HeadlessHost*> all;
    return all;
}
}  // namespace

HeadlessHost::HeadlessHost() = default;

// Leaves the registry too, which would otherwise keep a pointer to a dead host.
HeadlessHost::~HeadlessHost() { destroyWindow(); }

void HeadlessHost::postKey(bool down, uint32_t vk) {
    post({down ? host::MessageType::KeyDown : host::MessageType::KeyUp, vk, 0});
}

void HeadlessHost::postTap(int x, int y) {
    post({host::MessageType::StylusDown, 0, host::packPoint(x, y)});
    post({host::MessageType::StylusUp, 0, host::packPoint(x, y)});
}

void HeadlessHost::postFocus(bool gained) {
    post({gained ? host::MessageType::FocusGained : host::MessageType::FocusLost, 0, 0});
}

void HeadlessHost::postAt(uint32_t ms, const host::Message& m) {
    scheduled_.emplace(ms, m);
}

void HeadlessHost::postClose() { post({host::MessageType::Close, 0, 0}); }

void HeadlessHost::postQuit(uint32_t code) { post({host::MessageType::Quit, code, 0}); }

void HeadlessHost::setScreenSize(int width, int height) {
    screenW_ = width;
    screenH_ = height;
}

bool HeadlessHost::activateExistingWindow(const char* className, const char* title) {
    // The newline keeps class and title apart: "ab" with "c" must not match "a" with "bc".
    auto it = windows().find(std::string(className) + "\n" + title);
    if (it == windows().end()) return false;
    // Only counted here; the host that owns the window takes it up in its next peekMessage.
    ++it->second->pendingActivations_;
    return true;
}

bool HeadlessHost::registerWindowClass(const char*, host::WindowProc proc) {
    proc_ = proc;
    return proc != nullptr;
}

bool HeadlessHost::desktopSize(int& width, int& height) {
    width = screenW_;
    height = screenH_;
    return true;
}

bool HeadlessHost::createWindow(const char* className, const char* title, int, int, int, int) {
    if (!proc_ || windowMade_) return false;
    windowKey_ = std::string(className) + "\n" + title;
    windows()[windowKey_] = this;
    // Set before Create is sent, so the procedure can already ask for windowSize.
    windowMade_ = true;
    proc_({host::MessageType::Create, 0, 0});
    return true;
}

bool HeadlessHost::windowSize(int& width, int& height) {
    if (!windowMade_) return false;
    width = screenW_;
    height = screenH_;
    return true;
}

void HeadlessHost::moveWindow(int, int, int, int) {}

void HeadlessHost::destroyWindow() {
    if (!windowMade_) return;
    auto it = windows().find(windowKey_);
    // A later host with the same class and title replaces the entry, so only a host's own entry is
    // erased.
    if (it != windows().end() && it->second == this) windows().erase(it);
    windowMade_ = false;
}

uint16_t* HeadlessHost::createFrameBitmap(int width, int height) {
    bitmapW_ = width;
    bitmapH_ = height;
    // The caller draws through this pointer, which stays good only until bitmap_ is reallocated,
    // as another call here may do.
    bitmap_.assign(static_cast<size_t>(width) * height, 0);
    return bitmap_.data();
}

void HeadlessHost::presentFrameBitmap(bool) {
    ++framesPresented_;
    if (frameHistory == 0) return;
    // Drops the oldest frame first: with a history of 2, the third frame pushes out the first. A
    // history of 0 still counts frames but stores none.
    if (frames_.size() >= frameHistory) frames_.pop_front();
    // Stores a copy, since the shell goes on drawing into the same bitmap.
    frames_.push_back(bitmap_);
}

bool HeadlessHost::writeLastFramePng(const std::string& path) const {
    if (frames_.empty()) return false;
    return host::writePng565(path, frames_.back().data(), bitmapW_, bitmapH_);
}

void HeadlessHost::drawWarning(int, int, int, const char* text) {
    ++warningsDrawn_;
    lastWarning_ = text ? text : "";
}

bool HeadlessHost::peekMessage(host::Message& out) {
    activations_ += pendingActivations_;
    pendingActivations_ = 0;
    // Due messages join behind those already posted. At time 100, entries for 80 and 100 move over
    // and one for 120 stays.
    while (!scheduled_.empty() && scheduled_.begin()->first <= now_) {
        queue_.push_back(scheduled_.begin()->second);
        scheduled_.erase(scheduled_.begin());
    }
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

intptr_t HeadlessHost::dispatchMessage(const host::Message& m) { return proc_ ? proc_(m) : 0; }

void HeadlessHost::sleep(uint32_t ms) {
    slept_ += ms;
    if (sleepAdvancesClock) now_ += ms;
}

// Simulates the wait by moving the clock at once, whatever sleepAdvancesClock says. A message
// already queued, or a pending activation, returns without moving it.
bool HeadlessHost::waitMessage(uint32_t ms) {
    if (!queue_.empty() || pendingActivations_) return true;
    uint32_t until = now_ + ms;
    const bool arrives = !scheduled_.empty() && scheduled_.begin()->first <= until;
    // Stops at the message's time: from 100 with ms 50 and a message at 120, the clock goes to 120
    // and 20 is added to waited_. For an overdue message, max keeps the clock from running
    // backwards.
    if (arrives) until = std::max(now_, scheduled_.begin()->first);
    waited_ += until - now_;
    now_ = until;
    return arrives;
}

void HeadlessHost::screenMetrics(int& width, int& height) {
    width = screenW_;
    height = screenH_;
}
