#include "gfx/FixedMath.h"

int32_t fixDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    // 64 bits: INT32_MIN / -1 and the shifted quotient may not fit 32 bits; the
    // result keeps the low 32 bits, as the device's shift did.
    const int64_t wa = a;
    const int64_t wb = b;
    int64_t q;
    if ((wa < 0 ? -wa : wa) < 0x80000) {
        q = (wa * kFracOne) / wb;
    } else {
        q = (wa / wb) * kFracOne;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(q)));
}

int32_t isqrt(uint32_t n) {
    if (n < 4096) return sqrtTable[n] >> 10;
    // Table entries rise monotonically, so the step to the right neighbour is never
    // negative and the interpolation product is taken unsigned.
    auto lerp = [](uint32_t i, uint32_t f, int shift) {
        const uint32_t step = static_cast<uint32_t>(sqrtTable[i + 1] - sqrtTable[i]);
        return sqrtTable[i] + static_cast<int32_t>((static_cast<uint64_t>(f) * step) >> shift);
    };
    if (n < 65536) return lerp(n >> 4, n & 15, 4) >> 8;
    if (n < (1u << 24)) return lerp(n >> 12, n & 0xfff, 12) >> 4;
    return lerp(n >> 20, n & 0xfffff, 20);
}

namespace {

// atanTable[(p << 9) / q] for 0 <= p <= q, q > 0. The 64-bit shift keeps the
// index in 0..512 for any 32-bit input, where the device needed |p| < 2^22.
int32_t atanRatio(int64_t p, int64_t q) {
    return atanTable[(p << 9) / q];
}

}  // namespace

int32_t angleOf(int32_t xi, int32_t yi) {
    const int64_t x = xi;
    const int64_t y = yi;
    if (x == 0) return y >= 0 ? 512 : 1536;
    if (x > 0) {
        if (y >= 0) return x >= y ? atanRatio(y, x) : 512 - atanRatio(x, y);
        return x >= -y ? 2048 - atanRatio(-y, x) : 1536 + atanRatio(x, -y);
    }
    if (y >= 0) return -x >= y ? 1024 - atanRatio(y, -x) : 512 + atanRatio(-x, y);
    return -x >= -y ? 1024 + atanRatio(-y, -x) : 1536 - atanRatio(-x, -y);
}
