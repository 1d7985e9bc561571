// The looks the track generator writes for the cities: the ground behind the fronts
// is left out only where unbroken high fronts hide it, away from the ends of their
// runs (past an end it shows at a slant); the outer edge behind them is raised only
// there, the back walls on it keeping their tops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/gen/CityTrack.h"

namespace {

constexpr int kMargin = 4;
constexpr int kNarrowMargin = 1;  // strips at most kNarrow wide
constexpr int32_t kNarrow = 60;
constexpr int32_t kHiding = 576;

// The front on the wall line of segment s's side (0 left, 1 right), as the
// generator picks it.
const city::Wall* frontOf(const city::Description& d, const city::Road& road, int s, int side) {
    const city::Profile& p = d.profiles[road.profile[s]];
    const std::vector<city::Wall>& walls = side == 0 ? p.left.walls : p.right.walls;
    if (walls.empty()) return nullptr;
    return &walls[static_cast<size_t>(s + side) % walls.size()];
}

// A city's road and track files as the builder makes them (no props).
struct BuiltCity {
    explicit BuiltCity(int c)
        : d(*city::cityDescription(c)),
          road(city::buildRoad(d)),
          files(city::buildTrackFiles(d, road, props, nullptr)) {}
    const city::Description& d;
    const city::Road road;
    const city::Props props;
    const city::TrackFiles files;

    // The raise of section j's edge on a side (point 8 left, 0 right), -1 if none.
    int raiseOf(int j, int side) const {
        const int point = side == 0 ? 8 : 0;
        const trackfile::SegmentRecord& s = files.road[0].segments[j];
        const int16_t built = s.points[point][1];
        const double y = road.sections[j].y[point];
        if (built == static_cast<int16_t>(std::round(y / trackfile::kUnitScale))) return -1;
        // Raised by whole quarters: the quarter of the centre point plus the raise's.
        return (built - s.points[4][1]) * trackfile::kUnitScale;
    }
};

TEST(CityTrackLooks, GroundBehindTheFrontsLeftOutOnlyWhereUnbrokenHighFrontsHideIt) {
    int leftOut = 0;
    for (int c = 0; c < city::kCities; ++c) {
        const BuiltCity built(c);
        const city::Description& d = built.d;
        const city::Road& road = built.road;
        const city::TrackFiles& files = built.files;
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
                // Fronts as high as the raise hide it only where the edge is raised: on
                // the ground it takes fronts of the full hiding height.
                const int32_t raised = side == 0 ? p.left.raisedEdge : p.right.raisedEdge;
                const bool onRaisedEdge =
                    built.raiseOf(j, side) >= 0 || built.raiseOf((j + 1) % n, side) >= 0;
                const int32_t hiding = onRaisedEdge ? std::min(raised, kHiding) : kHiding;
                const int32_t width = side == 0 ? p.left.outer : p.right.outer;
                const int margin = width <= kNarrow ? kNarrowMargin : kMargin;
                for (int k = j - margin; k <= j + margin; ++k) {
                    const city::Wall* w = frontOf(d, road, ((k % n) + n) % n, side);
                    ASSERT_TRUE(w && w->texture);
                    EXPECT_GE(w->height, hiding);
                }
            }
        }
    }
    // The avenues and lanes of high fronts do leave it out.
    EXPECT_GT(leftOut, 100);
}

// The height byte of a wall `units` high, as the generator writes it.
uint8_t heightByte(int32_t units) {
    return static_cast<uint8_t>(std::max(0, std::min(255, (units + 16) / 32)));
}

TEST(CityTrackLooks, OuterEdgesRaisedOnlyBehindHidingFrontsTheirRunsEndingAtGapsInTheBackWalls) {
    int raisedSections = 0, uneven = 0;
    for (int c = 0; c < city::kCities; ++c) {
        const BuiltCity built(c);
        const city::Description& d = built.d;
        const city::Road& road = built.road;
        const city::TrackFiles& files = built.files;
        const int n = road.segmentCount();
        const auto& segments = files.road[0].segments;
        const auto& looks = files.config[0].looks;
        auto raiseOf = [&](int j, int side) { return built.raiseOf(j, side); };
        for (int j = 0; j < n; ++j) {
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(testing::Message()
                             << "city " << c << " section " << j << " side " << side);
                const int from = raiseOf(j, side), to = raiseOf((j + 1) % n, side);
                const city::Profile& p = d.profiles[road.profile[j]];
                const city::Side& s = side == 0 ? p.left : p.right;
                if (from >= 0) {
                    ++raisedSections;
                    // Both pairs the section belongs to leave the outer strip out.
                    for (int k : {(j + n - 1) % n, j}) {
                        const trackfile::LookRecord& l = looks[segments[k].look];
                        EXPECT_EQ(l.strip[side == 0 ? 0 : 7], 255);
                    }
                    EXPECT_GT(s.raisedEdge, 0);
                    EXPECT_LE(from, s.raisedEdge);
                }
                // The back wall of pair j: its top where it was; none stands on edges
                // raised unevenly.
                const trackfile::LookRecord& l = looks[segments[j].look];
                const int slot = side == 0 ? 0 : 3;
                const std::vector<city::Wall>& backs = s.backWalls;
                const city::Wall* w =
                    backs.empty() ? nullptr : &backs[static_cast<size_t>(j + side) % backs.size()];
                if (from != to) ++uneven;
                if (!w || !w->texture) continue;
                if (from < 0 && to < 0) {
                    EXPECT_EQ(l.wallHeight[slot], heightByte(w->height));
                } else if (from == to) {
                    EXPECT_NE(l.wallTexture[slot], 255);
                    EXPECT_EQ(l.wallHeight[slot], heightByte(w->height - from));
                } else {
                    ADD_FAILURE() << "a back wall on edges raised unevenly";
                }
            }
        }
    }
    // The night strip's towers stand raised behind its casinos; its raised runs end
    // over gaps in the towers.
    EXPECT_GT(raisedSections, 50);
    EXPECT_GT(uneven, 0);
}

}  // namespace
