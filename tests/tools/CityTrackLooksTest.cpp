// The looks the track generator writes for the cities: the ground behind the fronts
// is left out only where unbroken high fronts hide it, away from the ends of their
// runs (past an end it shows at a slant).
#include <gtest/gtest.h>

#include "tools/gen/CityTrack.h"

namespace {

constexpr int kMargin = 4;
constexpr int32_t kHiding = 576;

// The front on the wall line of segment s's side (0 left, 1 right), as the
// generator picks it.
const city::Wall* frontOf(const city::Description& d, const city::Road& road, int s, int side) {
    const city::Profile& p = d.profiles[road.profile[s]];
    const std::vector<city::Wall>& walls = side == 0 ? p.left.walls : p.right.walls;
    if (walls.empty()) return nullptr;
    return &walls[static_cast<size_t>(s + side) % walls.size()];
}

TEST(CityTrackLooks, GroundBehindTheFrontsLeftOutOnlyWhereUnbrokenHighFrontsHideIt) {
    int leftOut = 0;
    for (int c = 0; c < city::kCities; ++c) {
        const city::Description& d = *city::cityDescription(c);
        const city::Road road = city::buildRoad(d);
        city::Props props;
        const city::TrackFiles files = city::buildTrackFiles(d, road, props, nullptr);
        const int n = road.segmentCount();
        for (int j = 0; j < n; ++j) {
            const city::Profile& p = d.profiles[road.profile[j]];
            const trackfile::LookRecord& look =
                files.config[0].looks[files.road[0].segments[j].look];
            for (int side = 0; side < 2; ++side) {
                const char* outer = side == 0 ? p.left.outerTexture : p.right.outerTexture;
                const uint8_t strip = look.strip[side == 0 ? 0 : 7];
                if (!outer || strip != 255) continue;
                ++leftOut;
                SCOPED_TRACE(testing::Message()
                             << "city " << c << " segment " << j << " side " << side);
                for (int k = j - kMargin; k <= j + kMargin; ++k) {
                    const city::Wall* w = frontOf(d, road, ((k % n) + n) % n, side);
                    ASSERT_TRUE(w && w->texture);
                    EXPECT_GE(w->height, kHiding);
                }
            }
        }
    }
    // The avenues and lanes of high fronts do leave it out.
    EXPECT_GT(leftOut, 100);
}

}  // namespace
