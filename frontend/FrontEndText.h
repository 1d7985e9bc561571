// Small pieces the garage screens share when they write and mark their items.
#pragma once

#include <cstdint>
#include <string>

// The garage's "new" markers blink: shown for three quarters of every 0x40000
// units of the frame time, hidden for the last quarter.
inline bool blinkOn(uint32_t t) {
    return (t & 0x38000) < 0x30000;
}

// Labels in the garage's capital faces: ASCII letters upper-cased, null as "".
inline std::string upperAscii(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
