#pragma once
// Our stand-in for the handheld's system: the few window, drawing, timing and
// instance services the game's shell expects, in our own names. Two backends
// implement it: platform/sdl (a real desktop window) and platform/headless
// (a caller-driven clock, injected messages and frames kept in memory).
#include <cstdint>
#include <string>

namespace host {

enum class MessageType : uint8_t {
    Create,       // sent to the window procedure while the window is made
    Quit,         // taken by the loop itself, never dispatched
    FocusGained,
    FocusLost,
    KeyDown,      // wParam: virtual-key code
    KeyUp,        // wParam: virtual-key code
    Close,
    StylusDown,   // lParam: x in the low 16 bits, y in the high 16 bits (signed)
    StylusUp,
    StylusMove,
    Size,
    Other,
};

struct Message {
    MessageType type = MessageType::Other;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

inline uint32_t packPoint(int x, int y) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(x))) |
           (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

using WindowProc = intptr_t (*)(const Message&);

// Virtual-key codes the backends produce (letters and digits are their upper-case ASCII).
enum VirtualKey : uint32_t {
    VkBack = 8,
    VkTab = 9,
    VkReturn = 13,
    VkEscape = 27,
    VkSpace = 32,
    VkPageUp = 33,
    VkPageDown = 34,
    VkEnd = 35,
    VkHome = 36,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
    VkDelete = 46,
};

class Host {
public:
    virtual ~Host() = default;

    // Finds a running game window of this class and title; if there is one,
    // brings it to the front and returns true.
    virtual bool activateExistingWindow(const char* className, const char* title) = 0;
    virtual bool registerWindowClass(const char* className, WindowProc proc) = 0;
    virtual bool desktopSize(int& width, int& height) = 0;
    // Makes the one window; its Create message reaches the window procedure before this returns.
    virtual bool createWindow(const char* className, const char* title, int x, int y, int width,
                              int height) = 0;
    virtual void setFullScreen() = 0;
    virtual void showWindow() = 0;
    virtual bool windowSize(int& width, int& height) = 0;
    virtual void moveWindow(int x, int y, int width, int height) = 0;
    virtual void destroyWindow() = 0;
    // Asks the system to repaint everything (after the window is gone).
    virtual void repaintScreen() = 0;

    // The 16-bit RGB565 top-down frame bitmap the shell copies the back buffer into.
    virtual uint16_t* createFrameBitmap(int width, int height) = 0;
    virtual void destroyFrameBitmap() = 0;
    // Stretch-copies the frame bitmap over the whole window; changed tells whether its
    // pixels differ from the last presented ones (a host may skip an unchanged frame).
    virtual void presentFrameBitmap(bool changed) = 0;
    // Fills the screen black and draws red text centred across it, its first line at top.
    virtual void drawWarning(int width, int height, int top, const char* utf8Text) = 0;

    // Takes one pending message off the queue; false when there is none.
    virtual bool peekMessage(Message& out) = 0;
    virtual intptr_t dispatchMessage(const Message& message) = 0;

    virtual uint32_t tickCount() = 0;  // milliseconds, wraps at 2^32
    virtual void sleep(uint32_t ms) = 0;
    // The display's frame period in milliseconds: the main loop runs one tick and one
    // presentation per period. 0: no pacing (one tick per idle pass, as the caller's
    // clock drives it).
    virtual uint32_t frameIntervalMs() = 0;
    // Waits until a message is pending (a key, a tap, a request of a second start) or
    // ms milliseconds have passed, whichever comes first. Takes no message; true when
    // one may be pending.
    virtual bool waitMessage(uint32_t ms) = 0;
    // The screen's size: a screen wider than tall is a handheld turned to landscape.
    virtual void screenMetrics(int& width, int& height) = 0;
};

// The backend in use; set once by the program entry (or a test) before the shell starts.
Host* current();
void setCurrent(Host* host);

}  // namespace host
