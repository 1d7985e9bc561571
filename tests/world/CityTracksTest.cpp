// The six built city tracks in both directions: they load with every texture they
// name, keep the geometry, look and play rules of a drivable city circuit, and
// their reverse files mirror the forward ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/SunFlare.h"
#include "gfx/Texture.h"
#include "tests/world/CityTracks.h"
#include "world/TrackFormat.h"

namespace {

using citytracks::acrossOf;
using citytracks::aheadOf;
using citytracks::groundDistance;
using citytracks::inSegment;
using citytracks::kTracks;
using citytracks::name;
using citytracks::point;
using citytracks::reach;

// The tests share the tracks the suite loaded once, so each must leave them as it found them; they
// bind them as const for that.
class CityTracks : public citytracks::Suite {};

constexpr double kPi = 3.14159265358979;
// In world units; at the 40 units per metre of the lap test this is one metre to either side.
constexpr double kCarHalfWidth = 40;

// v & (v - 1) clears the lowest set bit, so a single-bit value becomes 0, while 96 & 95 leaves 64.
// The first test rejects 0 and negative values.
bool powerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// The angle turned from segment s to s + 1, in degrees, from the loader's turn.
double turnDegrees(const Track& t, int s) {
    // turn is read as a cosine scaled by 4096: 4096 is straight on and 2048 gives 60 degrees. The
    // sign is dropped, and the clamp keeps a value rounded above 4096 from making acos return NaN.
    const int turn = t.segments[citytracks::wrap(s, t.segmentCount)].turn;
    return std::acos(std::min(1.0, std::fabs(turn) / 4096.0)) * 180 / kPi;
}

TEST_F(CityTracks, EveryConfigurationLoadsWithEveryTextureItNames) {
    for (int k = 0; k < kTracks; ++k) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        // A failed ASSERT ends the whole test, later tracks included. It is used where the lines
        // after it would follow a null pointer, EXPECT where checking can go on.
        ASSERT_TRUE(t.loaded());
        ASSERT_NE(t.sky->texture, nullptr);
        EXPECT_NE(t.sunFlare->texture, nullptr);
        for (int i = 0; i < t.stripTextureCount; ++i) {
            ASSERT_NE(t.stripTextures[i], nullptr) << "strip texture " << i;
            EXPECT_NE(t.stripTextures[i]->pixels, nullptr);
        }
        for (int i = 0; i < t.objectTextureCount; ++i)
            ASSERT_NE(t.objectTextures[i], nullptr) << "object texture " << i;
        for (int a = 0; a < t.animatedTextureCount; ++a) {
            for (const auto& f : t.animatedTextures[a].frames)
                EXPECT_NE(f, nullptr) << "animated texture " << a;
        }
        // Every look names only textures that loaded.
        for (int s = 0; s < t.segmentCount; ++s) {
            const SegmentType& l = t.segmentTypes[t.segments[s].type];
            for (int k2 = 0; k2 < 8; ++k2) {
                // An index of kNoTexture marks a slot left empty on purpose. With any other index
                // the pointer must be set, which tells a missing texture from an unused slot.
                if (l.stripTextureIndex[k2] != kNoTexture) {
                    EXPECT_NE(l.stripTextures[k2], nullptr);
                }
            }
            for (int w = 0; w < 4; ++w) {
                if (l.wallTextureIndex[w] != kNoTexture) {
                    EXPECT_NE(l.wallTextures[w], nullptr);
                }
            }
        }
    }
}

TEST_F(CityTracks, TheCitiesOwnFeaturesAreThere) {
    // City 0: the two waterfalls; city 4: the refinery's smoke and fire; every city:
    // the arrow boards. All animated.
    struct Feature {
        int city;
        const char* ending;
    };
    const Feature features[] = {
        {0, "track16\\Haw_waterfall1.rle"},
        {0, "track16\\Haw_waterfall2.rle"},
        {4, "tracks\\track10\\bag_rafinery_smoke_1.rle"},
        {4, "tracks\\track10\\Bag_rafinery_fire_1.rle"},
        {0, "bigarrow.rle"},
        {1, "bigarrow.rle"},
        {2, "bigarrow.rle"},
        {3, "bigarrow.rle"},
        {4, "bigarrow.rle"},
        {5, "bigarrow.rle"},
    };
    for (const Feature& f : features) {
        for (int dir = 0; dir < 2; ++dir) {
            // Even track numbers are forward and odd ones reverse, so both directions of the city
            // must carry the feature.
            const Track& t = track(2 * f.city + dir);
            bool found = false;
            for (int a = 0; a < t.animatedTextureCount; ++a) {
                const std::string& n = t.objectTextures[t.animatedTextures[a].slot]->name;
                const std::string e = f.ending;
                // Compares the end of the name, so the folder in front does not matter, but upper
                // and lower case do. The size test comes first because n.size() - e.size() would
                // wrap round for a shorter name.
                found |= n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0;
            }
            EXPECT_TRUE(found) << name(2 * f.city + dir) << ": " << f.ending;
        }
    }
}

// The geometry rules, one table over the twelve tracks.
TEST_F(CityTracks, GeometryRules) {
    for (int k = 0; k < kTracks; ++k) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        const int n = t.segmentCount;
        EXPECT_GE(n, 150);
        EXPECT_LE(n, 250);
        int64_t lap = 0;
        // The largest distance from the origin along x or z, over all nine points of every
        // section.
        int32_t extent = 0;
        for (int s = 0; s < n; ++s) {
            lap += t.segments[s].length;
            for (int p = 0; p < 9; ++p)
                extent = std::max({extent, std::abs(point(t, s, p).x), std::abs(point(t, s, p).z)});
        }
        // At the lap test's 40 units per metre this is a lap of 2.5 to 4 km.
        EXPECT_GE(lap, 100000);
        EXPECT_LE(lap, 160000);
        EXPECT_LE(extent, 100000) << "well inside the 16-bit range of the files";
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE("segment " + std::to_string(s));
            const TrackSegment& g = t.segments[s];
            EXPECT_GE(g.length, 320);
            EXPECT_LE(g.length, 1200);
            EXPECT_LE(turnDegrees(t, s), 50.0);
            for (int p = 1; p <= 7; ++p)
                EXPECT_GT(groundDistance(point(t, s, p), point(t, s + 1, p)), 64.0) << "line " << p;
            // The whole next section must lie ahead of this section's line. If the two lines
            // crossed within the track, inSegment could place a point in the wrong segment or in
            // two.
            for (int p = 0; p < 9; ++p)
                EXPECT_GT(aheadOf(t, s, point(t, s + 1, p).x, point(t, s + 1, p).z), 0)
                    << "point " << p;
            EXPECT_GE(groundDistance(point(t, s, 3), point(t, s, 5)), 400.0);
            // The traffic lanes three quarters of the way to the band edges keep a car on the road.
            for (const int edge : {2, 6}) {
                const int road = edge == 2 ? 3 : 5;
                // With a band edge 320 units from the centre line, a lane at 240 plus half a car
                // reaches 280, so the road must extend at least that far.
                EXPECT_LE(0.75 * reach(t, s, edge) + kCarHalfWidth, reach(t, s, road));
            }
            EXPECT_NE(t.segmentTypes[g.type].stripTextures[4], nullptr) << "strip 4 is the road";
        }
        // The start line opens a straight of 14 segments.
        for (int s = t.startSegment; s < t.startSegment + 14; ++s)
            EXPECT_LT(turnDegrees(t, s), 1.0) << s;
        // 4 to 8 checkpoints in increasing order, all after the start or all before it.
        EXPECT_GE(t.checkpointCount, 4);
        EXPECT_LE(t.checkpointCount, 8);
        // The first checkpoint decides the side of the start line, and the loop holds the others
        // to it.
        const bool after = t.checkpoints[0] > t.startSegment;
        for (int c = 0; c < t.checkpointCount; ++c) {
            if (c) {
                EXPECT_GT(t.checkpoints[c], t.checkpoints[c - 1]);
            }
            EXPECT_EQ(t.checkpoints[c] > t.startSegment, after);
            EXPECT_LT(t.checkpoints[c], n);
        }
        // 2 to 4 drift zones at bends, increasing.
        EXPECT_GE(t.driftZoneCount, 2);
        EXPECT_LE(t.driftZoneCount, 4);
        for (int z = 0; z < t.driftZoneCount; ++z) {
            EXPECT_LE(t.driftZones[z].first, t.driftZones[z].last);
            EXPECT_LT(t.driftZones[z].last, n);
            if (z) {
                // Starting strictly beyond the previous zone's last segment keeps the zones
                // ordered and apart. With first <= last < n, no zone runs over the end of the
                // ring.
                EXPECT_GT(t.driftZones[z].first, t.driftZones[z - 1].last);
            }
            // One turn above 2 degrees is enough for the zone; its other segments may be straight.
            double most = 0;
            // Segment s lies between sections s - 1 and s: the turns there are segment s - 2's and
            // s - 1's.
            for (int s = t.driftZones[z].first; s <= t.driftZones[z].last; ++s)
                most = std::max(most, turnDegrees(t, s - 1));
            EXPECT_GT(most, 2.0) << "drift zone " << z << " at a bend";
        }
    }
}

// No two stretches of road overlap in plan: nothing outside the window is drawn, so
// a road crossing itself would show and vanish.
TEST_F(CityTracks, NoStretchCrossesAnother) {
    // The plan outline of one segment, its corners in order round the edge so that corner i joins
    // corner (i + 1) % 4.
    struct Quad {
        double x[4], z[4];
    };
    // The sign tells on which side of the line from a to b the point c lies; 0 means on it.
    auto cross = [](double ax, double az, double bx, double bz, double cx, double cz) {
        return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
    };
    auto edgesCross = [&](const Quad& a, const Quad& b) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const int i2 = (i + 1) % 4, j2 = (j + 1) % 4;
                // d1 and d2 place the ends of b's edge against a's, d3 and d4 the ends of a's edge
                // against b's. The edges cross when both pairs differ in sign: (0,0)-(2,0) against
                // (1,-1)-(1,1) gives -2, 2 and 2, -2. Edges on one common line give four zeros and
                // do not count.
                const double d1 = cross(a.x[i], a.z[i], a.x[i2], a.z[i2], b.x[j], b.z[j]);
                const double d2 = cross(a.x[i], a.z[i], a.x[i2], a.z[i2], b.x[j2], b.z[j2]);
                const double d3 = cross(b.x[j], b.z[j], b.x[j2], b.z[j2], a.x[i], a.z[i]);
                const double d4 = cross(b.x[j], b.z[j], b.x[j2], b.z[j2], a.x[i2], a.z[i2]);
                if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return true;
            }
        }
        return false;
    };
    // Only the forward tracks are tested, as ReverseMirrorsForward holds the reverse ones to the
    // same points.
    for (int k = 0; k < kTracks; k += 2) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        const int n = t.segmentCount;
        std::vector<Quad> q(n);
        for (int s = 0; s < n; ++s) {
            // The outline takes the full width from point 0 to point 8, not just the road; point
            // wraps s + 1 on the last segment.
            const int pts[4][2] = {{s, 0}, {s, 8}, {s + 1, 8}, {s + 1, 0}};
            for (int c = 0; c < 4; ++c) {
                q[s].x[c] = point(t, pts[c][0], pts[c][1]).x;
                q[s].z[c] = point(t, pts[c][0], pts[c][1]).z;
            }
        }
        for (int a = 0; a < n; ++a) {
            // Neighbours share a section line and would count as touching, so pairs less than
            // three segments apart are left out.
            for (int b = a + 3; b < n; ++b) {
                // The same gap measured the other way round the ring: with n = 200, segments 0 and
                // 198 are two apart and skipped, 0 and 197 are tested.
                if (n - (b - a) < 3) continue;
                EXPECT_FALSE(edgesCross(q[a], q[b])) << "segments " << a << " and " << b;
            }
        }
    }
}

TEST_F(CityTracks, LooksAndSettings) {
    for (int k = 0; k < kTracks; ++k) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        // Both sides must be powers of two from 32 to 256 and the picture no taller than wide,
        // which bounds the height as well. A null texture fails the rule.
        auto sideRule = [](const Texture* x) {
            return x && powerOfTwo(x->width) && powerOfTwo(x->height) && x->width >= 32 &&
                   x->width <= 256 && x->height >= 32 && x->width >= x->height;
        };
        EXPECT_TRUE(sideRule(t.sky->texture));
        for (int i = 0; i < t.stripTextureCount; ++i)
            EXPECT_TRUE(sideRule(t.stripTextures[i].get())) << t.stripTextures[i]->name;
        for (int i = 0; i < t.objectTextureCount; ++i)
            EXPECT_TRUE(sideRule(t.objectTextures[i].get())) << t.objectTextures[i]->name;
        // The fog is the sky's colour just above its horizon (rows 87 to 89), round the turn.
        const Texture& sky = *t.sky->texture;
        int sum[3] = {};
        for (int y = 87; y < 90; ++y) {
            for (int x = 0; x < sky.width; ++x) {
                // Unpacks 565 into channels of 0 to 255: 0x8410 gives 131, 129 and 131. Each texel
                // is rounded down before it is added, which the tolerance of 4 below has room for.
                const uint16_t h = sky.texel(x, y);
                sum[0] += ((h >> 11) & 31) * 255 / 31, sum[1] += ((h >> 5) & 63) * 255 / 63,
                    sum[2] += (h & 31) * 255 / 31;
            }
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(sum[c] / (3 * sky.width), t.fogColour[c], 4) << "fog channel " << c;
        // Lighting: night tracks give the helicopter a glowing rotor; the sun cities have a
        // sun low enough to flare (below 25 degrees).
        EXPECT_GE(t.lightingMode, 0);
        EXPECT_LE(t.lightingMode, 3);
        if (t.lightingMode == 0) {
            EXPECT_LT(t.helicopterLight, 129);
        }
        // These are the two lighting modes in which the picture test draws the sun flare over the
        // frame.
        if (t.lightingMode == 1 || t.lightingMode == 3) {
            EXPECT_GT(t.sunFlare->offset.y, 0);
            EXPECT_LT(t.sunFlare->offset.y, 16384 * 0.47);
        }
        for (int b = 0; b < 3; ++b) EXPECT_GT(t.surfaceBytes[b], 0);
    }
}

// Objects where play needs them, and no more in any window than leaves the pools to the cars.
TEST_F(CityTracks, ObjectsKeepThePlayRules) {
    for (int k = 0; k < kTracks; ++k) {
        SCOPED_TRACE(name(k));
        const Track& t = track(k);
        const int n = t.segmentCount;
        int rampsAlong = 0, rampsAgainst = 0;
        for (int i = 0; i < t.objectCount; ++i) {
            const TrackObject& o = t.objects[i];
            SCOPED_TRACE("object " + std::to_string(i) + " '" +
                         std::string(1, static_cast<char>(o.type)) + "' segment " +
                         std::to_string(o.segment));
            // Segment 0 is ruled out because the object rules read section segment - 1, and
            // because the reverse track stores n - segment, which stays within 1 to n - 1 only if
            // this one does.
            ASSERT_GE(o.segment, 1);
            ASSERT_LE(o.segment, n - 1);
            // The stored segment must agree with the position, since the measurements below are
            // taken across that segment.
            EXPECT_TRUE(inSegment(t, o.segment, o.x, o.z));
            const double across = acrossOf(t, o.segment, o.x, o.z);
            // across is positive toward point 8, so the road edge on that side is point 5,
            // otherwise point 3. The nearer edge of the two sections bounding the segment counts.
            const double road = std::min(reach(t, o.segment - 1, across > 0 ? 5 : 3),
                                         reach(t, o.segment, across > 0 ? 5 : 3));
            const bool start = o.segment >= t.startSegment && o.segment < t.startSegment + 14;
            switch (o.type) {
                case 'N':
                case 'Q':
                case 'K':
                    // The car's half width is kept from the road edge: on a road reaching 240
                    // units, a pickup must lie within 200 of the centre line.
                    EXPECT_LT(std::fabs(across), road - kCarHalfWidth)
                        << "pickups lie on the lanes";
                    EXPECT_FALSE(start);
                    break;
                case 'I': {
                    EXPECT_LT(std::fabs(across), 20.0) << "obstacles on the centre line";
                    // The corner furthest from the centre line sets the obstacle's half width; the
                    // vertices are offsets from the object's position. With road = 240 it must
                    // stay below 80, so that a car centred at 120 clears it.
                    double half = 0;
                    for (int v = 0; v < 4; ++v)
                        half = std::max(half, std::fabs(acrossOf(t, o.segment, o.x + o.vertex(v).x,
                                                                 o.z + o.vertex(v).z)));
                    EXPECT_LT(half + kCarHalfWidth, road / 2) << "lanes -1 and +1 pass it";
                    EXPECT_FALSE(start);
                    break;
                }
                case 'J': {
                    double lo = 1e9, hi = -1e9;
                    for (int v = 0; v < 4; ++v) {
                        const double a =
                            acrossOf(t, o.segment, o.x + o.vertex(v).x, o.z + o.vertex(v).z);
                        // lo and hi are the ramp's near and far edges as distances from the centre
                        // line, whichever side it stands on. With road = 240 the ramp must fit
                        // between 150 and 240.
                        lo = std::min(lo, std::fabs(a)), hi = std::max(hi, std::fabs(a));
                    }
                    EXPECT_GE(lo, road / 2 + 30) << "beside the drivers' lanes";
                    EXPECT_LE(hi, road) << "on the road";
                    // Facing along the road one way or the other (within 45 degrees).
                    const Vec3 r = o.rampVector();
                    const Vec3& a = point(t, o.segment - 1, 4);
                    const Vec3& b = point(t, o.segment, 4);
                    const double dx = double(b.x) - a.x, dz = double(b.z) - a.z;
                    // The cosine of the angle in plan between the ramp's vector and the road's
                    // direction through the segment. Its size tests the alignment, its sign which
                    // way the ramp faces.
                    const double cosine =
                        (r.x * dx + r.z * dz) /
                        (std::hypot(double(r.x), double(r.z)) * std::hypot(dx, dz));
                    EXPECT_GT(std::fabs(cosine), std::cos(kPi / 4));
                    ++(cosine > 0 ? rampsAlong : rampsAgainst);
                    EXPECT_GT(r.y, 0);
                    EXPECT_FALSE(start);
                    break;
                }
                case 'D':
                    // Beyond the road edge on its own side, judged by the object's position and
                    // not by its outline.
                    EXPECT_GT(std::fabs(across), road) << "breakables off the road";
                    break;
                case 'A':
                    // Vertex 34 exists only when there are at least 35 vertices.
                    EXPECT_GE(o.vertexCount, 35) << "lamps at vertices 31 and 34";
                    EXPECT_GT(std::fabs(across), road);
                    break;
                default:
                    break;
            }
        }
        // Ramps come in pairs back to back: both ways of racing meet a slope, not the
        // back of one, which would stand as a wall in the outer lane.
        EXPECT_EQ(rampsAlong, rampsAgainst);
        // At most about 1,000 object faces and 100 sprites in any object window.
        for (int s = 0; s < n; ++s) {
            const SegmentWindow w = t.segmentWindow(s, false);
            int faces = 0, sprites = 0;
            for (int i = 0; i < t.objectCount; ++i) {
                const TrackObject& o = t.objects[i];
                if (!segmentInWindow(o.segment, w.objectFrom, w.objectTo)) continue;
                // A lamp counts as two sprites, one for each of its two lamp vertices.
                if (o.type == 'A') sprites += 2;
                if (Track::pickupKind(o.type) >= 0) ++sprites;
                // Pickups are already counted as a sprite each; obstacles and ramps add nothing to
                // this face count.
                if (o.type != 'I' && o.type != 'J' && Track::pickupKind(o.type) < 0)
                    faces += o.faceCount;
            }
            // stripTo is exclusive and the window may run over the end of the ring, so the loop
            // steps modulo n and stops on equality; a < test would end too early there.
            for (int j = w.stripFrom; j != w.stripTo; j = (j + 1) % n) {
                const SegmentType& l = t.segmentTypes[t.segments[j].type];
                // Each segment of the window adds up to four sprites: a billboard and a stretched
                // texture in each of its two slots.
                for (int slot = 0; slot < 2; ++slot)
                    sprites += (l.billboardTextures[slot] != nullptr) +
                               (l.stretchedTextures[slot] != nullptr);
            }
            EXPECT_LE(faces, 1000) << "window at " << s;
            EXPECT_LE(sprites, 100) << "window at " << s;
        }
    }
}

// Reverse files mirror the forward ones: sections and points, looks, and every
// object back in its place under the loader's segment rule.
TEST_F(CityTracks, ReverseMirrorsForward) {
    for (int city = 0; city < kCityCount; ++city) {
        SCOPED_TRACE(name(2 * city + 1));
        const Track& f = track(2 * city);
        const Track& r = track(2 * city + 1);
        const int n = f.segmentCount;
        // Both tracks are indexed with the same n below, so a difference has to stop the test
        // here.
        ASSERT_EQ(r.segmentCount, n);
        EXPECT_EQ(f.reversedLayout, 0);
        EXPECT_EQ(r.reversedLayout, 1);
        for (int s = 0; s < n; ++s) {
            for (int p = 0; p < 9; ++p) {
                // Order and sides are both turned round: with n = 200, point 0 of reverse section
                // 0 is point 8 of forward section 199.
                const Vec3& a = point(r, s, p);
                const Vec3& b = point(f, n - 1 - s, 8 - p);
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
                    << "section " << s << " point " << p;
            }
            const SegmentType& rl = r.segmentTypes[r.segments[s].type];
            // Looks belong to the segment from section s to s + 1. Those sections are n - 1 - s
            // and n - 2 - s in the forward track, whose segment is numbered by the lower one; for
            // s = n - 1 the index is -1 and wraps to the last.
            const SegmentType& fl = f.segmentTypes[f.segments[citytracks::wrap(n - 2 - s, n)].type];
            // Compares by name, so it does not matter whether both tracks hold the same Texture
            // object. Two empty slots match, an empty and a filled one do not.
            auto same = [](const Texture* a, const Texture* b) {
                return (!a && !b) || (a && b && a->name == b->name);
            };
            for (int k = 0; k < 8; ++k)
                EXPECT_TRUE(same(rl.stripTextures[k], fl.stripTextures[7 - k]))
                    << s << " strip " << k;
            // The four wall slots swap end for end, as their places across the track do. Heights
            // are compared only where a wall stands.
            for (int w = 0; w < 4; ++w) {
                EXPECT_TRUE(same(rl.wallTextures[w], fl.wallTextures[3 - w])) << s << " wall " << w;
                if (rl.wallTextures[w]) {
                    EXPECT_EQ(rl.wallHeights[w], fl.wallHeights[3 - w]);
                }
            }
            for (int k = 0; k < 2; ++k) {
                EXPECT_TRUE(same(rl.billboardTextures[k], fl.billboardTextures[1 - k]));
                EXPECT_TRUE(same(rl.stretchedTextures[k], fl.stretchedTextures[1 - k]));
                EXPECT_EQ(rl.stretchedHeight[k], fl.stretchedHeight[1 - k]);
                EXPECT_EQ(rl.billboardHeight[k], fl.billboardHeight[1 - k]);
            }
            EXPECT_TRUE(same(rl.coverTexture, fl.coverTexture));
        }
        // The objects are compared index by index, so the counts must match before the loop.
        ASSERT_EQ(r.objectCount, f.objectCount);
        for (int i = 0; i < f.objectCount; ++i) {
            const TrackObject& a = f.objects[i];
            const TrackObject& b = r.objects[i];
            // An object's segment s lies between sections s - 1 and s, one off from the numbering
            // of the looks, hence n - s and not n - 2 - s. With n = 200, segment 12 lies between
            // sections 11 and 12, which are 188 and 187 in reverse, so it becomes 188.
            EXPECT_EQ(b.segment, n - a.segment);
            EXPECT_EQ(b.x, a.x);
            EXPECT_EQ(b.z, a.z);
            // The position is unchanged, so the new number must also hold under the reverse
            // track's own section lines, whose ahead side is turned round.
            EXPECT_TRUE(inSegment(r, b.segment, b.x, b.z)) << "object " << i;
        }
    }
}

}  // namespace
