/*
 * Integer vector maths: squares are summed in 64 bits, the root comes from a table, and results
 * are clamped to 32 bits. The plain lengths hand the raw sum to the table, while the Safe ones
 * look at the largest component first and go through rescaledLength when the sum could pass 31
 * bits. normalize3D and setLength3D rely on the plain length, so their input needs a sum of
 * squares below 2^31; normalize3DTo4096 uses the Safe one.
 */
#include "gfx/Vec3.h"

namespace {

int64_t abs64(int64_t v) {
    return v < 0 ? -v : v;
}

// INT32_MIN squares to 2^62, so even three such squares fit the unsigned 64-bit sum.
uint64_t square(int32_t c) {
    const int64_t w = c;
    return static_cast<uint64_t>(w * w);
}

// The rescaled length of components c[0..n) whose largest absolute value is m > 0.
int32_t rescaledLength(const int32_t* c, int n, int64_t m) {
    // For c = {30000, 40000} and m = 40000 the scaled parts are 3072 and 4096, their squares sum
    // to 26214400, the root is 5120, and 40000 x 5120 / 4096 gives 50000.
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const int64_t ci = c[i];
        const int64_t scaled = abs64(ci) < 0x80000 ? (ci * kFracOne) / m : (ci / m) * kFracOne;
        sum += static_cast<uint64_t>(scaled * scaled);  // at most 3 x 4096^2
    }
    const int64_t s = tableSqrtOfSum(sum);
    if (m < 46341) return static_cast<int32_t>((m * s) >> kFracShift);
    // s x (m >> 12) can pass 31 bits for the very largest vectors.
    return saturate32(s * (m >> kFracShift));
}

int64_t maxAbs64(const int32_t* c, int n) {
    int64_t m = 0;
    for (int i = 0; i < n; ++i) {
        if (abs64(c[i]) > m) m = abs64(c[i]);
    }
    return m;
}

}  // namespace

int32_t Vec3::maxAbs() const {
    const int32_t c[3] = {x, y, z};
    return saturate32(maxAbs64(c, 3));
}

Vec3& Vec3::divide(const Vec3& src, int32_t d) {
    if (d == 0) return set(0, 0, 0);
    // 64 bits so that INT32_MIN / -1 cannot trap.
    return set(saturate32(int64_t{src.x} / d), saturate32(int64_t{src.y} / d),
               saturate32(int64_t{src.z} / d));
}

int32_t length2D(const Vec3& v) {
    return tableSqrtOfSum(square(v.x) + square(v.y));
}

int32_t length3D(const Vec3& v) {
    return tableSqrtOfSum(square(v.x) + square(v.y) + square(v.z));
}

int32_t length2DSafe(const Vec3& v) {
    const int32_t c[2] = {v.x, v.y};
    const int64_t m = maxAbs64(c, 2);
    // Two squares of 32767 sum to 2147352578, which fits 31 bits; two of 32768 reach 2^31.
    if (m < 0x8000) return length2D(v);
    return rescaledLength(c, 2, m);
}

int32_t length3DSafe(const Vec3& v) {
    const int32_t c[3] = {v.x, v.y, v.z};
    const int64_t m = maxAbs64(c, 3);
    // Three squares of 26754 sum to 2147329548, just inside 31 bits; 26755 would pass it.
    if (m < 26755) return length3D(v);
    return rescaledLength(c, 3, m);
}

int32_t normalize3D(Vec3& v) {
    const int64_t len = length3D(v);
    if (len == 0) return v.z;  // only the zero vector has length 0
    v.set(saturate32((int64_t{v.x} * kUnit) / len), saturate32((int64_t{v.y} * kUnit) / len),
          saturate32((int64_t{v.z} * kUnit) / len));
    return v.z;
}

void setLength3D(Vec3& v, int32_t newLength) {
    const int64_t len = length3D(v);
    if (len == 0) return;
    v.set(saturate32(newLength * int64_t{v.x} / len), saturate32(newLength * int64_t{v.y} / len),
          saturate32(newLength * int64_t{v.z} / len));
}

int32_t normalize3DTo4096(Vec3& v) {
    const int64_t len = length3DSafe(v);
    if (len == 0) return 0;
    auto scale = [len](int32_t c) {
        const int64_t w = c;
        return saturate32(abs64(w) < 46341 ? (w * kFracOne) / len : (w / len) * kFracOne);
    };
    v.set(scale(v.x), scale(v.y), scale(v.z));
    return 1;
}

int32_t pitchAngle(const Vec3& from, const Vec3& to) {
    // Differences wrap like the device's; their squares are summed in 64 bits.
    const int32_t dx = wrapSub(to.x, from.x);
    const int32_t dz = wrapSub(to.z, from.z);
    const int32_t h = tableSqrtOfSum(square(dx) + square(dz));
    // The horizontal distance h has no sign, so the heading is lost and only the climb remains.
    return angleOf(h, wrapSub(to.y, from.y));
}
