#pragma once
// Game keys: the window procedure turns key events and soft-key taps into
// events in a small ring; the game drains the ring into two masks, so a key
// counts as newly pressed for exactly one drain.
#include <cstdint>

enum GameKey : int {
    kKeyDigit0 = 1,  // "0"; digits 1..9 are codes 2..10 (E R T / D F G / X C V)
    kKeyDigit1 = 2,
    kKeyDigit2 = 3,
    kKeyDigit3 = 4,
    kKeyDigit4 = 5,
    kKeyDigit5 = 6,  // also Enter
    kKeyDigit6 = 7,
    kKeyDigit7 = 8,
    kKeyDigit8 = 9,
    kKeyDigit9 = 10,
    kKeyZ = 11,
    kKeyS = 12,
    kKeyUp = 15,
    kKeyLeft = 16,
    kKeyRight = 17,
    kKeyDown = 18,
    kKeyFire = 19,
    kKeyP = 21,
    kKeySoftLeft = 22,
    kKeySoftRight = 23,
};

// The GameKey of a virtual-key code, or -1.
int mapVirtualKey(uint32_t virtualKey);

struct KeyState {
    static constexpr int kRingSize = 16;
    static constexpr uint8_t kPressBit = 0x40;
    static constexpr int kActionCount = 16;

    uint32_t down = 0;
    uint32_t prevDown = 0;
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    uint8_t lastKey = 0;
    uint8_t drainsSincePress = 0;
    uint8_t pressCount = 0;
    uint8_t ring[kRingSize] = {};

    // Producer: called only by the window procedure.
    void onKey(bool isDown, uint32_t virtualKey);
    // The drain.
    void update();
    // Down = 0, prevDown = 0, pending events discarded.
    void clear();

    bool wasPressed(int key) const;
    // Key masks of the bindings in use (the portrait table); set by whoever owns them.
    bool isActionActive(int action, bool held) const;
    bool isActionDoubleTapped(int action) const;
    void releaseActionKeys(int action);

    bool isUpHeld() const;
    bool isDownHeld() const;
    bool isLeftHeld() const;
    bool isRightHeld() const;
    bool wasUpPressed() const;
    bool wasDownPressed() const;
    bool wasLeftPressed() const;
    bool wasRightPressed() const;

    // The binding table that the action queries read: 16 masks, null for none
    // (the profile's portrait table once a profile is loaded).
    const uint32_t* bindings = nullptr;

private:
    void push(uint8_t event);
    uint32_t bindingOf(int action) const;
};
