#pragma once
// A 3x4 transform: a 2.14 rotation and a translation in world units. Points are
// row vectors: p' = t + (p x R) >> 14, so a product "B then this" appends B as
// the more local transform (object, then camera).
#include <cstdint>

#include "gfx/FixedMath.h"
#include "gfx/Vec3.h"

struct Matrix34 {
    int32_t r[3][3] = {{kUnit, 0, 0}, {0, kUnit, 0}, {0, 0, kUnit}};  // r[row][column], 2.14
    int32_t tx = 0;
    int32_t ty = 0;
    int32_t tz = 0;

    static Matrix34 identity() { return Matrix34(); }

    // This becomes b followed by this.
    void multiply(const Matrix34& b);
    // As multiply with b mirrored in the plane x = 0.
    void multiplyMirrorX(const Matrix34& b);
    // Scales the rotation by s / 256; the translation stays.
    void scale(int32_t s);
    // Moves the origin by (x, y, z) given in this matrix's local axes.
    void translateLocal(int32_t x, int32_t y, int32_t z);
    void translateLocalVec(const Vec3& v) { translateLocal(v.x, v.y, v.z); }
    // This = the rotation about Y by angle, with zero translation.
    void setRotationY(int32_t angle);
    void rotateX(int32_t angle);
    void rotateY(int32_t angle);
    void rotateZ(int32_t angle);

    // The point p mapped by this transform.
    Vec3 transform(const Vec3& p) const;
    // p x rotation >> 14, without the translation.
    Vec3 rotate(const Vec3& p) const;

    bool operator==(const Matrix34& o) const;
    bool operator!=(const Matrix34& o) const { return !(*this == o); }
};
