#pragma once
// Three signed 32-bit components: world units or a fixed-point scale the user
// chooses. Lengths and directions come from the tables of FixedMath.h.
#include <cstdint>

#include "gfx/FixedMath.h"

struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    Vec3() = default;
    Vec3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    Vec3& set(int32_t x_, int32_t y_, int32_t z_) {
        x = x_;
        y = y_;
        z = z_;
        return *this;
    }
    Vec3& copy(const Vec3& src) { return *this = src; }
    // The largest of abs(x), abs(y), abs(z).
    int32_t maxAbs() const;
    // This = src / d per component, truncating; a zero divisor gives zeros.
    Vec3& divide(const Vec3& src, int32_t d);

    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
};

// Lengths truncate through tableSqrt. A sum of squares past 31 bits counts as
// overflowed and gives a length of 1; the Safe forms rescale large vectors first.
int32_t length2D(const Vec3& v);  // x and y only
int32_t length2DSafe(const Vec3& v);
int32_t length3D(const Vec3& v);
int32_t length3DSafe(const Vec3& v);

// Scales v to length 16384 (2.14) and returns the new z. A zero vector stays zero.
int32_t normalize3D(Vec3& v);
// Scales v to length len. A zero vector stays zero.
void setLength3D(Vec3& v, int32_t len);
// Scales v to length 4096 (20.12) and returns 1; a zero vector is left as it is and gives 0.
int32_t normalize3DTo4096(Vec3& v);

// The climb angle from one point to another: 0..512 upward, 1536..2048 downward.
int32_t pitchAngle(const Vec3& from, const Vec3& to);
