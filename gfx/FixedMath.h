#pragma once
// The integer arithmetic every moving, turning or projecting part of the game
// shares: angle, sine, arctangent and square-root tables and the scalar
// operations built on them. No floating point anywhere.
//
// Signed overflow and left shifts of negative values are undefined in C++, so
// anything that may go past 32 bits is done in 64 bits, and the few places that
// depend on 32-bit wrap-around do it on unsigned types (see the helpers below).
#include <cstdint>

// Angles: unsigned counts of 1/2048 turn; every lookup masks, so any integer is an angle.
constexpr int kAngleBits = 11;
constexpr int32_t kAngleMask = 0x7ff;
constexpr int32_t kQuarterTurn = 512;
constexpr int32_t kHalfTurn = 1024;
constexpr int32_t kFullTurn = 2048;

// 2.14: sine values, rotation elements of Matrix34, unit vectors of normalize3D.
constexpr int kUnitShift = 14;
constexpr int32_t kUnit = 1 << kUnitShift;  // 16384 = 1.0
// 20.12: ratios of fixDiv, unit vectors of normalize3DTo4096, weights.
constexpr int kFracShift = 12;
constexpr int32_t kFracOne = 1 << kFracShift;  // 4096 = 1.0
// sqrtTable entries are roots scaled by 1024.
constexpr int kSqrtTableShift = 10;

constexpr int kSineTableSize = 2048;
constexpr int kAtanTableSize = 513;
constexpr int kSqrtTableSize = 4097;

// 16384 x sin(i x pi / 1024), one entry per angle; every entry fits in 16 bits.
extern const int32_t sineTable[kSineTableSize];
// floor(atan(i / 512) x 1024 / pi), the angle of tangent i/512, limited to 255.
extern const uint8_t atanTable[kAtanTableSize];
// round(sqrt(i) x 1024), limited to 65535; the last entry lets index 4095 interpolate.
extern const int32_t sqrtTable[kSqrtTableSize];

inline int32_t fixSin(int32_t angle) {
    return sineTable[angle & kAngleMask];
}
inline int32_t fixCos(int32_t angle) {
    return sineTable[(angle + kQuarterTurn) & kAngleMask];
}

// 32-bit wrap-around done on purpose, on unsigned types.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// a << n for any sign; bits shifted past bit 31 are lost, as on the device.
inline int32_t wrapShl(int32_t a, int n) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << n);
}
// A 64-bit intermediate brought back to 32 bits, saturating instead of wrapping.
inline int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// floor(v / 2^n) for either sign, without shifting a negative value (n in 0..62).
inline int64_t floorShift(int64_t v, int n) {
    if (v >= 0 || n == 0) return v >> n;
    const uint64_t magnitude = 0 - static_cast<uint64_t>(v);
    return -static_cast<int64_t>((magnitude + ((uint64_t{1} << n) - 1)) >> n);
}

// -a when a <= 0, else a. INT32_MIN stays INT32_MIN (it has no positive twin).
inline int32_t fixAbs(int32_t a) {
    return a <= 0 ? wrapSub(0, a) : a;
}

// (a << 12) / b, or (a / b) << 12 when a is too large to shift first; truncating.
// A zero divisor gives 0.
int32_t fixDiv(int32_t a, int32_t b);

// The truncating table root of the length functions. A negative n is a sum of
// squares that overflowed and gives 1.
inline int32_t tableSqrt(int32_t n) {
    if (n < 0) return 1;
    if (n < 4096) return sqrtTable[n] >> 10;
    if (n < 65536) return sqrtTable[n >> 4] >> 8;
    if (n < (1 << 24)) return sqrtTable[n >> 12] >> 4;
    return sqrtTable[n >> 20];
}

// tableSqrt of a sum of squares held in 64 bits: a sum past 31 bits counts as
// overflowed and gives 1, however far past it is.
inline int32_t tableSqrtOfSum(uint64_t sum) {
    return sum > static_cast<uint64_t>(INT32_MAX) ? 1 : tableSqrt(static_cast<int32_t>(sum));
}

// The root interpolated between table entries.
int32_t isqrt(uint32_t n);

// Direction of (x, y) from +x toward +y in 1/2048 turn, 0..2048 (not masked:
// a small negative y against a large x gives 2048).
int32_t angleOf(int32_t x, int32_t y);
