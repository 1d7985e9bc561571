/*
 * Turns host key events into a bit mask of held keys that the game samples once per drain. onKey
 * maps a virtual key and queues the event in a ring; update() empties the ring into down, keeping
 * the former mask in prevDown so that a fresh press is a bit set in down but not in prevDown.
 * Queries read these masks and change nothing, so their answers hold until the next update() or
 * clear(). Double taps are tracked separately, by counting presses of the same key.
 */
#include "core/KeyState.h"

#include "platform/Host.h"

namespace {

constexpr uint32_t bit(int key) { return 1u << key; }

// Fixed keys that answer to an action besides its binding.
uint32_t fixedActiveKeys(int action) {
    switch (action) {
        case 0: return bit(kKeyDown);
        case 1: return bit(kKeyUp) | bit(kKeyFire);
        case 2: return bit(kKeyLeft);
        case 3: return bit(kKeyRight);
        default: return 0;
    }
}

uint32_t fixedDoubleTapKeys(int action) {
    switch (action) {
        case 2: return bit(kKeyLeft);
        case 3: return bit(kKeyRight);
        default: return 0;
    }
}

}  // namespace

// The letters form a keypad: E R T give digits 1 to 3, D F G 4 to 6 and X C V 7 to 9. Return
// shares digit 5 with F, and an unmapped key gives -1, which onKey queues as 0xFF.
int mapVirtualKey(uint32_t vk) {
    switch (vk) {
        case '0': return kKeyDigit0;
        case 'E': return kKeyDigit1;
        case 'R': return kKeyDigit2;
        case 'T': return kKeyDigit3;
        case 'D': return kKeyDigit4;
        case 'F': return kKeyDigit5;
        case host::VkReturn: return kKeyDigit5;
        case 'G': return kKeyDigit6;
        case 'X': return kKeyDigit7;
        case 'C': return kKeyDigit8;
        case 'V': return kKeyDigit9;
        case 'Z': return kKeyZ;
        case 'S': return kKeyS;
        case host::VkUp: return kKeyUp;
        case host::VkLeft: return kKeyLeft;
        case host::VkRight: return kKeyRight;
        case host::VkDown: return kKeyDown;
        case host::VkSpace: return kKeyFire;
        case 'P': return kKeyP;
        case host::VkDelete: return kKeySoftLeft;
        case host::VkPageDown: return kKeySoftRight;
        default: return -1;
    }
}

void KeyState::push(uint8_t event) {
    // The full-ring test comes first: even an unmapped key empties a full ring.
    if (static_cast<uint8_t>((writeIndex + 1) % kRingSize) == readIndex) {
        readIndex = writeIndex;
        return;
    }
    int key = event & 0x3F;
    // Keys below 30 are all that enter the ring, which keeps the shifts by key in update() within
    // 32 bits.
    if (event == 0xFF || key >= 30) return;
    ring[writeIndex] = event;
    writeIndex = static_cast<uint8_t>((writeIndex + 1) % kRingSize);
}

void KeyState::onKey(bool isDown, uint32_t virtualKey) {
    int key = mapVirtualKey(virtualKey);
    push(key < 0 ? 0xFF : static_cast<uint8_t>(key | (isDown ? kPressBit : 0)));
}

void KeyState::update() {
    // Counts drains since the last press, up to 4. A second press up to four drains after the
    // first still pairs with it; on the fifth the tap count is cleared before the events are read.
    if (drainsSincePress < 4) {
        ++drainsSincePress;
    } else {
        lastKey = 0;
        pressCount = 0;
    }
    // Each key changes at most once per drain. If a press and its release are both waiting, this
    // drain shows the key down and the next shows it up, so a quick tap is still seen.
    uint32_t changed = 0;
    while (readIndex != writeIndex) {
        uint8_t event = ring[readIndex];
        int key = event & 0x3F;
        bool press = (event & kPressBit) != 0;
        if (press) {
            drainsSincePress = 0;
            if (key == lastKey) {
                ++pressCount;
            } else {
                lastKey = static_cast<uint8_t>(key);
                pressCount = 1;
            }
        }
        // A second change of the same key waits for the next drain.
        if (changed & bit(key)) break;
        readIndex = static_cast<uint8_t>((readIndex + 1) % kRingSize);
        bool isDown = (down & bit(key)) != 0;
        // An event that matches the current state sets no bit, since the XOR below would otherwise
        // flip the key the wrong way.
        if (isDown != press) changed |= bit(key);
    }
    // The old mask must be saved before the flip, or no press would ever look new.
    prevDown = down;
    down ^= changed;
}

// Both masks are zeroed and waiting events skipped, so no key reads as held or newly pressed
// afterwards.
void KeyState::clear() {
    down = 0;
    prevDown = 0;
    readIndex = writeIndex;
}

bool KeyState::wasPressed(int key) const {
    if (key < 0 || key >= 32) return false;
    return (down & ~prevDown & bit(key)) != 0;
}

uint32_t KeyState::bindingOf(int action) const {
    if (!bindings || action < 0 || action >= kActionCount) return 0;
    return bindings[action];
}

bool KeyState::isActionActive(int action, bool held) const {
    // The binding adds to the fixed keys: action 1 answers to up and fire even when its binding is
    // 0.
    uint32_t mask = bindingOf(action) | fixedActiveKeys(action);
    return held ? (down & mask) != 0 : (down & ~prevDown & mask) != 0;
}

bool KeyState::isActionDoubleTapped(int action) const {
    uint32_t mask = bindingOf(action) | fixedDoubleTapKeys(action);
    // drainsSincePress is 0 just after a drain that saw a press, so a double tap is not reported
    // again in later drains without one.
    return lastKey < 32 && (mask & bit(lastKey)) != 0 && pressCount >= 2 && drainsSincePress == 0;
}

// Queues releases instead of clearing bits, so the keys go up in a later update(). The fixed keys
// of the action are left alone.
void KeyState::releaseActionKeys(int action) {
    uint32_t mask = bindingOf(action);
    for (int key = 0; key < 30; ++key) {
        if (mask & bit(key)) push(static_cast<uint8_t>(key));
    }
}

// The direction helpers accept the arrow key or its keypad digit: 2 up, 8 down, 4 left, 6 right.
bool KeyState::isUpHeld() const { return (down & (bit(kKeyUp) | bit(kKeyDigit2))) != 0; }
bool KeyState::isDownHeld() const { return (down & (bit(kKeyDown) | bit(kKeyDigit8))) != 0; }
bool KeyState::isLeftHeld() const { return (down & (bit(kKeyLeft) | bit(kKeyDigit4))) != 0; }
bool KeyState::isRightHeld() const { return (down & (bit(kKeyRight) | bit(kKeyDigit6))) != 0; }
bool KeyState::wasUpPressed() const { return wasPressed(kKeyUp) || wasPressed(kKeyDigit2); }
bool KeyState::wasDownPressed() const { return wasPressed(kKeyDown) || wasPressed(kKeyDigit8); }
bool KeyState::wasLeftPressed() const { return wasPressed(kKeyLeft) || wasPressed(kKeyDigit4); }
bool KeyState::wasRightPressed() const { return wasPressed(kKeyRight) || wasPressed(kKeyDigit6); }
