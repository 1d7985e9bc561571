#include "gfx/PixelBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The wide copy (32-byte steps where the machine has AVX2) copies exactly the n
// pixels asked for, whatever the length and the alignment of either block.
TEST(PixelBlock, WideCopyCopiesTheBlockAndNothingPastIt) {
    std::vector<uint16_t> src(1200), dst(1200);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint16_t>(i * 40503u + 7u);
    for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{15}, size_t{16}, size_t{31},
                     size_t{127}, size_t{128}, size_t{129}, size_t{240}, size_t{255}, size_t{256},
                     size_t{257}, size_t{300}, size_t{527}, size_t{1000}})
        for (size_t from : {size_t{0}, size_t{1}, size_t{3}})
            for (size_t to : {size_t{0}, size_t{2}, size_t{5}}) {
                std::fill(dst.begin(), dst.end(), 0xBEEF);
                copyPixelsWide(dst.data() + to, src.data() + from, n);
                for (size_t i = 0; i < dst.size(); ++i) {
                    const bool inside = i >= to && i < to + n;
                    ASSERT_EQ(dst[i], inside ? src[i - to + from] : 0xBEEF)
                        << "n " << n << " from " << from << " to " << to << " at " << i;
                }
            }
}

// The wide fill writes exactly the n pixels asked for, as the plain loop does.
TEST(PixelBlock, WideFillFillsTheBlockAndNothingPastIt) {
    std::vector<uint16_t> dst(1200);
    for (size_t n : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{63},
                     size_t{64}, size_t{65}, size_t{240}, size_t{1000}})
        for (size_t to : {size_t{0}, size_t{1}, size_t{5}}) {
            std::fill(dst.begin(), dst.end(), 0xBEEF);
            fillPixelsWide(dst.data() + to, n, 0x1234);
            for (size_t i = 0; i < dst.size(); ++i) {
                const bool inside = i >= to && i < to + n;
                ASSERT_EQ(dst[i], inside ? 0x1234 : 0xBEEF)
                    << "n " << n << " to " << to << " at " << i;
            }
        }
}
