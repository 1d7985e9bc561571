/*
 * Drives the keyboard state with queued key events and checks what each update makes of them.
 * Events enter a ring through onKey and change the key bits when update drains it, so a query made
 * before the drain sees the old state. Newly pressed keys are those in down but not in prevDown.
 * The action tests also give the state a bindings array, which it reads through a pointer.
 */
#include "core/KeyState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Host.h"

namespace {

// A script: "+F" presses F, "-F" releases it, "|" drains. After each drain the
// expectation of that drain is checked: keys down, keys newly pressed, press count.
struct Drain {
    uint32_t down;
    uint32_t pressed;
    int pressCount;
};

// Each "|" in steps needs its own entry in drains; the test fails on a missing or a left-over one.
struct Script {
    const char* name;
    std::vector<std::string> steps;
    std::vector<Drain> drains;
};

uint32_t vkOf(char c) {
    switch (c) {
        case '^': return host::VkUp;
        case '<': return host::VkLeft;
        case '>': return host::VkRight;
        case '#': return host::VkReturn;
        default: return static_cast<uint32_t>(c);
    }
}

// The mask of one key number: b(6) is 0x40, the bit that both F and Enter set.
constexpr uint32_t b(int key) { return 1u << key; }

TEST(KeyState, DrainRules) {
    // The press count is not a plain count of presses: press, release, press in one interval gives
    // 1, 2, 3 over three drains. A press queued behind a waiting release also waits: Left, pushed
    // after F's release, appears in the second drain. In the fading case the count survives three
    // drains without events and is 0 at the fourth.
    const Script scripts[] = {
        {"press and release across drains", {"+F", "|", "-F", "|", "|"},
         {{b(6), b(6), 1}, {0, 0, 1}, {0, 0, 1}}},
        {"tap pushes both at once: release waits one drain", {"+F", "-F", "|", "|"},
         {{b(6), b(6), 1}, {0, 0, 1}}},
        {"press release press in one interval", {"+F", "-F", "+F", "|", "|", "|"},
         {{b(6), b(6), 1}, {0, 0, 2}, {b(6), b(6), 3}}},
        {"other keys pass a waiting key's event", {"+F", "+^", "-F", "+<", "|", "|"},
         {{b(6) | b(15), b(6) | b(15), 1}, {b(15) | b(16), b(16), 1}}},
        {"repeated press of a held key changes nothing", {"+F", "|", "+F", "|"},
         {{b(6), b(6), 1}, {b(6), 0, 2}}},
        {"Enter is digit 5 like F", {"+#", "|", "-F", "|"}, {{b(6), b(6), 1}, {0, 0, 1}}},
        {"unmapped keys and digits 1..9 give nothing", {"+1", "+9", "+A", "|"}, {{0, 0, 0}}},
        {"double-tap memory fades after four drains", {"+F", "|", "-F", "|", "|", "|", "|", "|"},
         {{b(6), b(6), 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
    };
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.name);
        KeyState k;
        size_t drain = 0;
        for (const std::string& step : s.steps) {
            if (step == "|") {
                k.update();
                ASSERT_LT(drain, s.drains.size());
                const Drain& want = s.drains[drain++];
                EXPECT_EQ(k.down, want.down) << "drain " << drain;
                // prevDown holds the keys as they were before this drain, so a held key drops out
                // of the mask at the next one.
                EXPECT_EQ(k.down & ~k.prevDown, want.pressed) << "drain " << drain;
                EXPECT_EQ(k.pressCount, want.pressCount) << "drain " << drain;
            } else {
                k.onKey(step[0] == '+', vkOf(step[1]));
            }
        }
        EXPECT_EQ(drain, s.drains.size());
    }
}

TEST(KeyState, SixteenthEventEmptiesTheRingAndIsDropped) {
    KeyState k;
    // Equal indices mean an empty ring, so 16 slots hold at most 15 events. The next event
    // discards all of them, F's presses included, and is itself lost.
    for (int i = 0; i < 15; ++i) k.onKey(i % 2 == 0, 'F');
    EXPECT_EQ((k.writeIndex - k.readIndex) & 15, 15);
    k.onKey(true, 'A');  // even an unmapped key empties a full ring
    EXPECT_EQ(k.readIndex, k.writeIndex);
    k.update();
    EXPECT_EQ(k.down, 0u);
    k.onKey(true, 'G');
    k.update();
    EXPECT_EQ(k.down, b(7));
}

TEST(KeyState, DoubleTapIsTrueOnlyOnTheDrainOfTheSecondPress) {
    // All bindings are zero, so Left reaches action 2 as a fixed key.
    uint32_t bindings[KeyState::kActionCount] = {};
    KeyState k;
    k.bindings = bindings;
    k.onKey(true, host::VkLeft);
    k.update();
    EXPECT_FALSE(k.isActionDoubleTapped(2));
    k.onKey(false, host::VkLeft);
    k.update();
    k.onKey(true, host::VkLeft);
    k.update();
    EXPECT_EQ(k.pressCount, 2);
    EXPECT_TRUE(k.isActionDoubleTapped(2));
    EXPECT_FALSE(k.isActionDoubleTapped(3));
    k.update();
    EXPECT_FALSE(k.isActionDoubleTapped(2));
}

TEST(KeyState, ActionsUseBindingsAndFixedKeys) {
    uint32_t bindings[KeyState::kActionCount] = {};
    bindings[1] = b(kKeyDigit2);
    bindings[5] = b(kKeyZ) | b(kKeyS);
    KeyState k;
    k.bindings = bindings;
    k.onKey(true, ' ');  // fire is a fixed key of accelerate
    k.update();
    // The second argument chooses between a new press (false) and a held key (true).
    EXPECT_TRUE(k.isActionActive(1, false));
    EXPECT_TRUE(k.isActionActive(1, true));
    EXPECT_FALSE(k.isActionActive(0, true));
    k.update();
    EXPECT_FALSE(k.isActionActive(1, false));  // no longer new
    EXPECT_TRUE(k.isActionActive(1, true));

    k.onKey(true, 'Z');
    k.onKey(true, 'S');
    k.update();
    // The releases are queued like real key events, one for each bound key, so the keys stay down
    // until the next update.
    k.releaseActionKeys(5);  // pushes releases of Z then S
    k.update();
    EXPECT_EQ(k.down & (b(kKeyZ) | b(kKeyS)), 0u);
}

TEST(KeyState, QueriesAndClear) {
    KeyState k;
    k.onKey(true, 'R');  // keypad 2 counts as up
    k.update();
    EXPECT_TRUE(k.isUpHeld());
    EXPECT_TRUE(k.wasUpPressed());
    EXPECT_FALSE(k.wasPressed(20));  // no key gives 20
    // Key 40 has no bit in a 32-bit mask and must answer false, not wrap to another key.
    EXPECT_FALSE(k.wasPressed(40));
    k.onKey(true, 'F');
    // R is held and F is still queued here; clear must drop both.
    k.clear();
    EXPECT_EQ(k.down, 0u);
    EXPECT_EQ(k.readIndex, k.writeIndex);
}

TEST(KeyState, MapVirtualKey) {
    // Keypad digit n has key number n + 1: R is keypad 2 and gives 3, F is keypad 5 and gives 6.
    // -1 means that the key is not mapped.
    const std::pair<uint32_t, int> table[] = {
        {'0', 1},  {'E', 2},  {'R', 3},  {'T', 4},  {'D', 5},  {'F', 6},  {host::VkReturn, 6},
        {'G', 7},  {'X', 8},  {'C', 9},  {'V', 10}, {'Z', 11}, {'S', 12}, {host::VkUp, 15},
        {host::VkLeft, 16}, {host::VkRight, 17}, {host::VkDown, 18}, {host::VkSpace, 19},
        {'P', 21}, {host::VkDelete, 22}, {host::VkPageDown, 23}, {'1', -1}, {'A', -1},
        {host::VkEscape, -1},
    };
    for (auto [vk, key] : table) EXPECT_EQ(mapVirtualKey(vk), key) << vk;
}

}  // namespace
