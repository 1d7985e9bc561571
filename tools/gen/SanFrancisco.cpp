// City 1, track 13: steep hills by a bay on a foggy morning. A waterfront
// boulevard with palms and pier sheds, a long bridge over an inlet between red
// towers, then the grid of hill streets: steep climbs and drops with jumping
// crests between terraced houses, cable-car rails in the road.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

// The values index the vector that profiles() returns, and road.profile holds them per segment,
// which is how props() finds the cross-section under a prop. A new id also needs a larger vector
// in profiles(), whose size is the literal 5.
enum ProfileId { kWaterfront, kApproach, kBridge, kHills, kPark };
// Zero-based place of the bridge in the list from pieces(): the start is 0, the first bend 1, the
// approach 2. Adding or removing a piece ahead of it shifts this number, and likewise the bare 6,
// 7 and 12 in props() and closeA and closeB in the description.
constexpr int kBridgePiece = 3;

const Rgba kBay = Rgba::rgb(70, 100, 108);
// Also the horizon colour of the sky, so that distant ground fades into the same tone the sky has
// at its foot. The fog setting in the description repeats the three numbers by hand; change both
// together or a visible edge appears between land and sky.
const Rgba kFog = Rgba::rgb(182, 190, 196);

// A side is laid outward from the road edge as band, pavement and outer, and the widths add up: on
// the right of the waterfront the kerb runs from 300 to 330 and the planks from there to 590, with
// the bay beyond. The rises are heights against the road, so equal values give a level walk and a
// negative one drops the ground. Each call builds the same values anew, so the copy in the
// description and the one in props() agree.
std::vector<Profile> profiles() {
    std::vector<Profile> p(5);
    {
        Profile& w = p[kWaterfront];  // the bay on the right
        w.halfRoad = 300;
        w.roadTexture = "sf_road4";
        w.right.band = 30, w.right.pavement = 260, w.right.outer = 2400;
        w.right.bandRise = 6, w.right.wallRise = 6, w.right.outerRise = -80;
        w.right.bandTexture = "sf_kerb";
        w.right.pavementTexture = "sf_planks";
        w.right.outerTexture = "sf_bay";
        w.right.walls = {{"sf_railing", 64}};
        w.right.stretched = {"sf_palm", 0, 0, 600, 0, 63, 2, 0};
        w.left.band = 30, w.left.pavement = 200, w.left.outer = 500;
        w.left.bandRise = w.left.wallRise = w.left.outerRise = 6;
        w.left.bandTexture = "sf_kerb";
        w.left.pavementTexture = "sf_sidewalk";
        w.left.outerTexture = "sf_sidewalk";
        // An entry pairs a texture with the height of its wall; a null name with height 0 leaves a
        // gap. The sheds reach 448 at most, so the office blocks behind, 1600 to 2240 high, show
        // far above them.
        w.left.walls = {{"sf_pier_a", 448}, {"sf_pier_a", 448}, {"sf_pier_b", 384}, {nullptr, 0}};
        w.left.backWalls = {
            {"sf_office_a", 1920}, {"sf_office_b", 1600}, {nullptr, 0}, {"sf_office_a", 2240}};
        w.left.stretched = {"sf_palm", 0, 0, 560, 0, 63, 2, 1};
    }
    // Approach and bridge share road, kerb and deck widths, 280 + 30 + 80 = 390 to each side, so
    // the deck edge and the railing run on unbroken where the pieces meet. They differ in the
    // ground beyond: the approach falls 300 to the shore, the bridge 1400 to the water.
    for (int id : {kApproach, kBridge}) {
        Profile& b = p[id];
        b.halfRoad = 280;
        b.roadTexture = "sf_road4";
        for (Side* s : {&b.left, &b.right}) {
            s->band = 30, s->pavement = 80, s->outer = id == kBridge ? 3000 : 1200;
            s->bandRise = 10, s->wallRise = 10;
            s->outerRise = id == kBridge ? -1400 : -300;
            s->bandTexture = "sf_kerb";
            s->pavementTexture = "sf_deck";
            s->outerTexture = id == kBridge ? "sf_bay" : "sf_shore";
            s->walls = {{"sf_bridgerail", 96}};
        }
    }
    {
        Profile& h = p[kHills];
        h.halfRoad = 240;
        h.roadTexture = "sf_road_cable";
        for (Side* s : {&h.left, &h.right}) {
            s->band = 30, s->pavement = 160, s->outer = 400;
            s->bandRise = s->wallRise = s->outerRise = 8;
            s->bandTexture = "sf_kerb";
            s->pavementTexture = "sf_sidewalk";
            s->outerTexture = "sf_sidewalk";
            // The smallest height here, the 352 of the last entry, has to match raisedEdge below.
            // With a house of 320 added and raisedEdge left alone, 32 units of the flats' wall
            // beneath their four floors would come into view above it.
            s->walls = {{"sf_house_a", 416}, {"sf_house_b", 384}, {"sf_house_c", 416},
                        {"sf_house_d", 448}, {"sf_house_b", 384}, {"sf_house_e", 352}};
            s->backWalls = {{"sf_flats", 800}, {nullptr, 0}, {"sf_flats", 960}};
            // The lowest house: the flats' feet stand hidden, their four floors
            // (the texture's) over what shows above the houses.
            s->raisedEdge = 352;
        }
        h.left.stretched = {"sf_tree", 0, 0, 380, 0, 63, 5, 0};
        h.right.stretched = {"sf_tree", 0, 0, 380, 0, 63, 5, 2};
    }
    {
        Profile& k = p[kPark];
        k.halfRoad = 260;
        k.roadTexture = "sf_road2";
        for (Side* s : {&k.left, &k.right}) {
            s->band = 30, s->pavement = 120, s->outer = 700;
            // The walk stays level with the kerb at 8, then the grass climbs to 60 over the 700
            // units behind it, a bank and not a drop as on the bay side.
            s->bandRise = 8, s->wallRise = 8, s->outerRise = 60;
            s->bandTexture = "sf_kerb";
            s->pavementTexture = "sf_grass";
            s->outerTexture = "sf_grass";
            s->walls = {{"sf_hedge", 96}, {nullptr, 0}};
            s->backWalls = {{"sf_house_a", 416}, {"sf_house_c", 416}, {nullptr, 0}};
        }
        k.left.stretched = {"sf_tree", 0, 0, 440, 0, 63, 2, 0};
        k.right.stretched = {"sf_cypress", 0, 0, 520, 0, 63, 2, 1};
    }
    return p;
}

// The turns add up to one full circle, 45 + 45 + 90 + 90 - 90 + 90 + 90 = 360, so the road ends on
// the heading it began with; an angle changed in one piece has to be paid back in another. The two
// closing pieces run at 270 and 180 degrees to the start, at right angles to each other, so
// between them their lengths can take up a gap in both directions.
std::vector<Piece> pieces() {
    return {
        {400, 0, 0, kWaterfront, 18},       // the start along the bay
        {120, 45, 4, kWaterfront, 16},      //
        {140, 0, 16, kApproach, 20, true},  // up to the bridge
        {420, 0, 18, kBridge, 24},          // the bridge
        {100, 0, 10, kApproach, 20, true},  //
        {160, 45, 8, kPark, 18},            //
        {260, 0, 22, kPark, 16},            //
        {40, 90, 24, kHills, 13},           //
        {110, 0, 40, kHills, 16, true},     // steep, then a crest
        {50, 0, 36, kHills, 16, true},      //
        {130, 0, 50, kHills, 16, true},     // and another
        {60, 0, 45, kHills, 16, true},      //
        {40, 90, 46, kHills, 13},           //
        {250, 0, 30, kHills, 18},           // closes the ring (across)
        {40, -90, 30, kHills, 13},          //
        {200, 0, 40, kHills, 16},           // closes the ring (along)
        {40, 90, 40, kHills, 13},           //
        {120, 0, 28, kHills, 16, true},     // down over two crests
        {50, 0, 30, kHills, 16, true},      //
        {140, 0, 14, kHills, 16, true},     //
        {80, 0, 6, kPark, 16},              //
        {60, 90, 2, kWaterfront, 15},       // back to the bay
    };
}

// Builds one of the five terraced houses from a common style, so a change to the shared lines
// alters the whole street. v has to be 0 to 4: it indexes the wall colours unchecked, and
// textures() uses the same number to pick the name.
FacadeStyle victorian(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 3, f.bays = 3;
    f.pilasters = true, f.cornice = true;
    const Rgba walls[5] = {Rgba::rgb(240, 200, 200), Rgba::rgb(200, 220, 235),
                           Rgba::rgb(245, 230, 180), Rgba::rgb(200, 230, 200),
                           Rgba::rgb(230, 210, 240)};
    f.wall = walls[v];
    f.trim = Rgba::rgb(250, 250, 245);
    f.frame = Rgba::rgb(250, 250, 250);
    f.glass = Rgba::rgb(60, 70, 85);
    f.windowWidth = 0.55f, f.windowHeight = 0.6f;
    // Houses 2 and 4 get arched windows and house 3 a shop floor with awnings, while 0 and 1
    // differ from each other just in wall colour and seed. The awning colour is set for all five
    // but counts where awnings is true.
    f.arched = v == 2 || v == 4;
    f.shopFloor = v == 3 ? 1 : 0;
    f.awnings = v == 3;
    f.awning = Rgba::rgb(50, 90, 60);
    f.seed = 130 + v;
    return f;
}

// An entry gives a name and the function that draws the picture, so filling the list draws nothing
// by itself. The names are the link to the rest: they must match the strings in profiles() and in
// the p.texture() calls of props(), letter for letter, and the compiler can't check that.
std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(150, 165, 180);
    sky.horizon = kFog;
    sky.ground = Rgba::rgb(90, 110, 116);
    sky.distant = Rgba::rgb(140, 156, 162);
    sky.cloud = Rgba::rgb(205, 210, 214);
    // With overcast set, this share makes the cloud deck cover 0.8 * 0.75 = 60 percent of the sky
    // colour at the top and 80 percent at the horizon. The sun's glow is mixed in beneath the
    // deck, so raising clouds also dims the sun.
    sky.clouds = 0.8f;
    sky.overcast = true;
    sky.sunGlow = Rgba::rgb(240, 235, 220, 0.35f);
    sky.sunColumn = 60, sky.sunRow = 50;
    sky.skyline = skyart::Skyline::Hills;
    sky.skylineNear = Rgba::rgb(128, 140, 144);
    sky.skylineFar = Rgba::rgb(160, 170, 176);
    sky.seed = 13;
    // sky is captured by value because it is a local of this function, and the drawing function
    // can outlive it in the returned list. A reference would dangle.
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    t.push_back({"sf_road4",
                 [] {
                     AsphaltStyle a;
                     a.base = Rgba::rgb(78, 80, 84), a.centre = CentreLine::Double;
                     a.centrePaint = Rgba::rgb(235, 190, 60), a.laneLine = 0.5f, a.wear = 0.5f,
                     a.seed = 131;
                     return asphalt(a);
                 },
                 2});
    t.push_back({"sf_road2",
                 [] {
                     AsphaltStyle a;
                     a.base = Rgba::rgb(80, 82, 86), a.wear = 0.6f, a.seed = 132;
                     return asphalt(a);
                 },
                 2});
    t.push_back({"sf_road_cable",
                 [] {
                     AsphaltStyle a;
                     // No painted centre line, since it would share the middle of the road with
                     // the cable slot drawn below.
                     a.base = Rgba::rgb(84, 84, 86), a.centre = CentreLine::None, a.wear = 0.7f,
                     a.seed = 133;
                     Picture p = asphalt(a);
                     // The cable slot at the centre and a rail each side of it.
                     for (int u = 0; u < 64; ++u) {
                         // Each v is a row running along the road, filled for all 64 values of u
                         // so that the lines join up when the texture repeats. The index v * 64 +
                         // u relies on asphalt() giving a picture 64 texels wide with at least 12
                         // rows. Row 11 puts a dark edge beside the bright rail.
                         for (int v : {1, 2}) p.texels[v * 64 + u] = rgb565(40, 40, 42);
                         for (int v : {9, 10}) p.texels[v * 64 + u] = rgb565(170, 170, 176);
                         p.texels[11 * 64 + u] = rgb565(60, 60, 62);
                     }
                     return p;
                 },
                 2});
    t.push_back(
        {"sf_kerb",
         [] { return kerb(Rgba::rgb(96, 96, 96), Rgba::rgb(186, 184, 178), Rgba{}, false, 134); },
         2});
    t.push_back({"sf_sidewalk",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(176, 176, 172), s.joint = Rgba::rgb(130, 130, 128);
                     s.blockU = 32, s.blockV = 16, s.staggered = false, s.variation = 0.06f,
                     s.seed = 135;
                     return paving(s);
                 },
                 2});
    t.push_back({"sf_planks",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(150, 120, 90), s.joint = Rgba::rgb(80, 64, 50);
                     s.blockU = 64, s.blockV = 8, s.staggered = true, s.variation = 0.15f,
                     s.seed = 136;
                     return paving(s);
                 },
                 2});
    t.push_back(
        {"sf_deck",
         [] { return ground(Rgba::rgb(120, 120, 118), Rgba::rgb(100, 100, 98), 4, 0.4f, 137); },
         2});
    t.push_back(
        {"sf_bay",
         [] { return water(kBay, Rgba::rgb(120, 140, 146), Rgba::rgb(200, 210, 212), 3, 138); },
         2});
    t.push_back({"sf_shore",
                 [] {
                     return rock(Rgba::rgb(110, 104, 92), Rgba::rgb(80, 76, 70),
                                 Rgba::rgb(90, 110, 70), 0.4f, 139, 64, 64);
                 },
                 2});
    t.push_back(
        {"sf_grass",
         [] { return ground(Rgba::rgb(90, 130, 70), Rgba::rgb(70, 104, 56), 10, 0.6f, 140); }, 2});
    t.push_back({"sf_railing",
                 [] {
                     return railing(Rgba::rgb(70, 76, 80), Rgba::rgb(150, 150, 146), 0.2f, 4, true,
                                    141);
                 },
                 2});
    t.push_back({"sf_bridgerail",
                 [] {
                     return railing(Rgba::rgb(196, 70, 40), Rgba::rgb(150, 150, 146), 0.3f, 8,
                                    false, 142);
                 },
                 2});
    t.push_back({"sf_hedge",
                 [] {
                     return tree(Rgba::rgb(80, 120, 60), Rgba::rgb(40, 70, 36),
                                 Rgba::rgb(80, 60, 40), 1.7f, 143);
                 },
                 2});
    t.push_back({"sf_pier_a",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 2, f.bays = 4, f.arched = true;
                     f.wall = Rgba::rgb(210, 200, 180), f.trim = Rgba::rgb(190, 180, 160),
                     f.glass = Rgba::rgb(60, 70, 80);
                     f.windowWidth = 0.7f, f.windowHeight = 0.7f, f.pilasters = true, f.seed = 144;
                     return facade(f);
                 },
                 1});
    t.push_back({"sf_pier_b",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 2, f.bays = 3, f.shopFloor = 1,
                     f.awnings = true;
                     f.wall = Rgba::rgb(190, 196, 200), f.awning = Rgba::rgb(30, 70, 120),
                     f.seed = 145;
                     return facade(f);
                 },
                 1});
    t.push_back({"sf_office_a",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 128, f.floors = 16, f.bays = 8,
                     f.windowWidth = 0.75f, f.windowHeight = 0.6f;
                     f.wall = Rgba::rgb(196, 196, 190), f.glass = Rgba::rgb(100, 112, 124),
                     f.seed = 146;
                     return facade(f);
                 },
                 1});
    t.push_back({"sf_office_b",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 128, f.floors = 14, f.bays = 6, f.curtainWall = true;
                     f.glass = Rgba::rgb(110, 130, 146), f.seed = 147;
                     return facade(f);
                 },
                 1});
    t.push_back({"sf_flats",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 128, f.floors = 4, f.bays = 5;
                     f.wall = Rgba::rgb(220, 214, 200), f.balconies = true, f.seed = 148;
                     return facade(f);
                 },
                 1});
    static const char* houses[5] = {"sf_house_a", "sf_house_b", "sf_house_c", "sf_house_d",
                                    "sf_house_e"};
    // v is copied into each function, so each keeps its own house number; a reference would leave
    // all five pointing at a loop variable that no longer exists.
    for (int v = 0; v < 5; ++v) t.push_back({houses[v], [v] { return facade(victorian(v)); }, 1});
    t.push_back({"sf_palm",
                 [] { return palm(Rgba::rgb(80, 120, 60), Rgba::rgb(120, 100, 80), -0.3f, 150); }});
    t.push_back({"sf_tree", [] {
                     return tree(Rgba::rgb(100, 140, 70), Rgba::rgb(50, 80, 40),
                                 Rgba::rgb(90, 70, 50), 0.7f, 151);
                 }});
    t.push_back(
        {"sf_cypress", [] { return cypress(Rgba::rgb(70, 100, 60), Rgba::rgb(30, 50, 30), 152); }});
    // Object textures.
    t.push_back({"sf_tower", [] {
                     return surface(Rgba::rgb(200, 70, 40), Rgba::rgb(170, 56, 32), 6, 0.3f, 160,
                                    64, 64);
                 }});
    t.push_back({"sf_lamp", [] {
                     return surface(Rgba::rgb(50, 60, 56), Rgba::rgb(36, 42, 40), 4, 0.3f, 161);
                 }});
    t.push_back({"sf_bidon",
                 [] { return stripes(Rgba::rgb(60, 90, 140), Rgba::rgb(40, 60, 100), 4, true); }});
    t.push_back({"sf_poubel2", [] {
                     return surface(Rgba::rgb(60, 110, 70), Rgba::rgb(40, 80, 50), 4, 0.3f, 162);
                 }});
    t.push_back({"sf_carton", [] {
                     return surface(Rgba::rgb(180, 140, 90), Rgba::rgb(150, 110, 70), 3, 0.4f, 163);
                 }});
    t.push_back(
        {"sf_ramp",
         [] { return stripes(Rgba::rgb(240, 200, 40), Rgba::rgb(40, 40, 40), 8, false, 64, 64); }});
    t.push_back(
        {"sf_post",
         [] { return surface(Rgba::rgb(200, 200, 200), Rgba::rgb(150, 150, 150), 4, 0.2f, 164); }});
    return t;
}

// A suspension tower astride the bridge at segment s, with its main cables to the
// next tower `span` segments on.
void bridgeTower(Props& p, const Road& road, int s, double halfWidth, uint8_t tex) {
    trackfile::ObjectRecord& o = p.add(road, s, 0.5, 0, 'S');
    // Vertices from here on are local to the tower, as along, left and up, and the mesh turns them
    // to the road's heading at s. That lets the legs and cables use plain signs for the two sides
    // and the two directions.
    Mesh m(o, Props::headingAt(road, s));
    m.use(tex, 64);
    const double h = 2400, leg = 50;
    // The legs are centred 50 outside the deck edge and reach 50 to each side, so their inner
    // faces just touch it and the deck stays clear. For the bridge that is a centre at 440 and
    // faces at 390 and 490.
    for (double side : {-1.0, 1.0}) m.box({0, side * (halfWidth + leg), 0}, 60, leg, h, 16, 63);
    // Both cross beams reach halfWidth + 2 * leg, 490 here, which is the outer face of the legs,
    // so they pass through the legs and leave no gap at the joints.
    m.box({0, 0, h - 220}, 50, halfWidth + 2 * leg, 120, 63, 8);
    m.box({0, 0, h * 0.55}, 50, halfWidth + 2 * leg, 100, 63, 8);
    // Main cables: down from the tower top toward the deck, both ways.
    for (double side : {-1.0, 1.0}) {
        for (double dir : {-1.0, 1.0}) {
            const int k = 6;
            for (int i = 0; i < k; ++i) {
                const double t0 = static_cast<double>(i) / k, t1 = static_cast<double>(i + 1) / k;
                // The height follows a parabola that is steepest at the tower and level at its far
                // end: 2400 at t = 0, 712.5 at t = 0.5 and 150 at t = 1, which lies 3600 along.
                // The six straight pieces of 600 follow it closely enough for a cable.
                auto at = [&](double t) {
                    return Local{dir * t * 3600, side * (halfWidth + leg),
                                 h - (h - 150) * (2 * t - t * t)};
                };
                const Local a = at(t0), b = at(t1);
                const int v0 = m.vertex(a), v1 = m.vertex(b);
                // The cable is an upright strip 24 high with no thickness, hence the two-sided
                // quad: a one-sided one would vanish when seen from the other side of the bridge.
                const int v2 = m.vertex({b.along, b.left, b.up + 24}),
                          v3 = m.vertex({a.along, a.left, a.up + 24});
                m.twoSidedQuad(v0, v1, v2, v3, 0, 0, 8, 4);
            }
        }
    }
    o.radius = 1000;
}

void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t tower = p.texture("sf_tower");
    const uint8_t lamp = p.texture("sf_lamp");
    const uint8_t drum = p.texture("sf_bidon");
    const uint8_t bin = p.texture("sf_poubel2");
    const uint8_t box = p.texture("sf_carton");
    const uint8_t ramp = p.texture("sf_ramp");
    const uint8_t post = p.texture("sf_post");
    const uint8_t arrow = p.texture("bigarrow");
    const std::vector<Profile> prof = profiles();
    int bridgeSegments = 0;
    // Counted in a pass of its own because the tower places below depend on the bridge's full
    // length. Segments are numbered from 1 in calls that take s, while the road's arrays start at
    // 0, hence the s - 1 throughout.
    for (int s = 1; s < n; ++s) bridgeSegments += road.piece[s - 1] == kBridgePiece;
    for (int s = 1; s < n; ++s) {
        // A segment that fails this test gets nothing from this loop. A tower whose quarter point
        // falls on such a segment is left out, not moved to the next one.
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        const Profile& pr = prof[id];
        const int index = road.indexInPiece[s - 1];
        // The towers stand a quarter and three quarters along, rounded down: a bridge of 42
        // segments has them at indices 10 and 31. The width passed on is taken from the left side
        // alone, which works because the bridge profile is the same on both.
        if (road.piece[s - 1] == kBridgePiece &&
            (index == bridgeSegments / 4 || index == 3 * bridgeSegments / 4)) {
            bridgeTower(p, road, s, pr.halfRoad + pr.left.band + pr.left.pavement, tower);
        }
        // Offsets are positive to the left, so the minus sign puts these lamps on the right, 30
        // beyond the kerb. The hill lamps below stand on the left, and their reach changes sign
        // with the side.
        if ((id == kWaterfront || id == kBridge || id == kApproach) && s % 3 == 0) {
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 30), 320, 80, lamp, 32);
        }
        if (id == kHills && s % 4 == 1) {
            addLamp(p, road, s, 0.5, pr.halfRoad + pr.left.band + 30, 280, -60, lamp, 32);
        }
        if (id == kHills && s % 9 == 5) {
            // 240 + 30 + 70 = 340 to the right, within the pavement that runs from 270 to 430, so
            // the bin and the box stay off the road. They share that line but sit at 0.4 and 0.7
            // of the segment, which keeps them apart.
            const double at = -(pr.halfRoad + pr.right.band + 70);
            addBreakable(p, road, s, 0.4, at, bin, 32, 18, 18, 60);
            addBreakable(p, road, s, 0.7, at, box, 32, 22, 22, 36);
        }
        if (id == kWaterfront && s % 11 == 6) {
            addBreakable(p, road, s, 0.5, pr.halfRoad + pr.left.band + 90, drum, 32, 18, 18, 56);
        }
    }
    // Arrow boards at the outsides of the street corners, a ramp on the park road,
    // pickups on the lanes.
    for (int s = 1; s < n; ++s) {
        const int piece = road.piece[s - 1];
        const Profile& pr = prof[road.profile[s - 1]];
        // Pieces 7 and 12 turn left, so the outside is on the right; the board stands at 400, 30
        // short of the pavement's far edge. This loop doesn't ask steady(), as one skipped segment
        // would cost a corner its only board.
        if ((piece == 7 || piece == 12) && road.indexInPiece[s - 1] == 1) {
            addArrowBoard(p, road, s, -(pr.halfRoad + pr.right.band + pr.right.pavement - 30),
                          arrow, post);
        }
        // The test on the index gives a single ramp, on the seventh segment of the piece. If the
        // piece were cut to six segments or fewer, the ramp would disappear without an error.
        if (piece == 6 && road.indexInPiece[s - 1] == 6)
            addRamp(p, road, s, 1, pr.halfRoad, ramp, 240, 56);
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

const Description& sanFranciscoDescription() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and later calls cost nothing.
    static const Description d = [] {
        Description c;
        c.city = 1;
        c.trackNumber = 13;
        c.mapName = "san_francisco";
        c.settings.lighting = 2;
        c.settings.sunAzimuth = -40;
        c.settings.sunElevation = 40;
        c.settings.fog[0] = 182, c.settings.fog[1] = 190, c.settings.fog[2] = 196;
        c.settings.surface[0] = 12, c.settings.surface[1] = 7, c.settings.surface[2] = 4;
        c.settings.helicopterLight = 180;
        c.profiles = profiles();
        c.pieces = pieces();
        // Zero-based places of the two pieces marked as closing the ring in pieces(); they have to
        // move with those entries when the list changes.
        c.closeA = 13, c.closeB = 15;
        c.textures = textures();
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

KORVANE_GENERATOR(san_francisco) {
    city::writeCity(city::sanFranciscoDescription(), out);
}
