// The window's 32-bit picture: each RGB565 channel widened so that its ends stay
// black and full, and the channels stay in their places.
#include "platform/PixelWiden.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PixelWiden, ChannelsKeepTheirPlacesAndFullStaysFull) {
    struct Case {
        uint16_t in;
        uint32_t out;
    };
    const Case cases[] = {
        {0x0000, 0xFF000000u}, {0xFFFF, 0xFFFFFFFFu}, {0xF800, 0xFFFF0000u},
        {0x07E0, 0xFF00FF00u}, {0x001F, 0xFF0000FFu},
        // Mid values: 16 -> 132 (5 bits), 32 -> 130 (6 bits), 1 -> 8 and 4.
        {0x8000, 0xFF840000u}, {0x0400, 0xFF008200u}, {0x0821, 0xFF080408u},
    };
    for (const Case& c : cases) EXPECT_EQ(host::widenRgb565(c.in), c.out) << std::hex << c.in;

    std::vector<uint16_t> src;
    for (const Case& c : cases) src.push_back(c.in);
    std::vector<uint32_t> dst(src.size(), 0);
    host::widenRgb565(src.data(), dst.data(), src.size());
    for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(dst[i], cases[i].out) << i;
}
