#pragma once
// Reads the fuzzer's bytes as values; past the end every value is 0.
#include <cstddef>
#include <cstdint>
#include <cstring>

struct FuzzInput {
    const uint8_t* p;
    size_t n;
    int32_t i32() {
        int32_t v = 0;
        const size_t k = n < 4 ? n : 4;
        std::memcpy(&v, p, k);
        p += k, n -= k;
        return v;
    }
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
};
