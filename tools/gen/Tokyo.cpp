// City 5, track 14: a high-rise city at night. The start is a main street of
// dense neon under office towers; the lap winds through narrow back streets of
// lanterns and lit shop fronts, climbs a ramp onto an elevated expressway that
// sweeps round above the city's lights between towers, comes down into an
// underpass and returns to the main street.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

// The values serve as indexes: profiles() fills its vector by them, each entry of pieces() names
// one, and props() uses the same number to look its profile up again. A new value therefore needs
// a larger vector in profiles() and a block that fills it.
enum ProfileId { kMain, kBack, kRamp, kExpressway, kUnderpass };

// Builds the five cross-sections from the road outwards: band, pavement, then the outer strip with
// walls and towers. Each call returns a fresh but equal vector, so props() can measure against the
// same widths that tokyoDescription() hands to the track builder.
std::vector<Profile> profiles() {
    // Sized up front, so the references taken into it below stay valid while the blocks fill it
    // in; growing the vector later could move its elements.
    std::vector<Profile> p(5);
    {
        Profile& m = p[kMain];
        m.halfRoad = 320;
        m.roadTexture = "tk_road4";
        // Both sides get the same values first and the right side is changed after the loop.
        // Overrides placed before the loop would be overwritten by it.
        for (Side* s : {&m.left, &m.right}) {
            s->band = 30, s->pavement = 170, s->outer = 420;
            s->bandRise = s->wallRise = 6;
            // The shop fronts never leave a gap, so the ground behind them and the
            // towers' feet are never seen from the road: the towers stand on the
            // outer edge raised to the shops' height, and that strip is not drawn.
            s->outerRise = 448;
            // No outerTexture is named here or in the back streets, which is what leaves the
            // raised strip undrawn. The elevated road and the underpass do name one, since their
            // strips are seen.
            s->bandTexture = "tk_kerb";
            s->pavementTexture = "tk_sidewalk";
            // The lowest front is 448, the same figure as outerRise. A lower front added here
            // would need outerRise reduced as well, or the bare edge behind it could show above
            // the shops.
            s->walls = {{"tk_shops_a", 480},
                        {"tk_shops_b", 448},
                        {"tk_shops_c", 512},
                        {"tk_shops_a", 480},
                        {"tk_shops_d", 448}};
            // A gap between the towers now and then shows the skyline beyond.
            s->backWalls = {{"tk_tower_a", 2752},
                            {"tk_tower_b", 2112},
                            {"tk_tower_c", 2432},
                            {nullptr, 0},
                            {"tk_tower_b", 3072}};
            s->stretched = {"tk_sign_a", RoadsidePlacement::kAdditive, 0, 520, 16, 47, 3, 0};
            s->billboard = {"tk_glow_white", RoadsidePlacement::kAdditive, 96, 0, 0, 63, 3, 1};
        }
        // Only what differs from the left is set: another sign, another phase, and a tower list of
        // four entries against the left's five, so the two sides do not repeat the same row of
        // towers.
        m.right.stretched.texture = "tk_sign_b";
        m.right.stretched.phase = 1;
        m.right.backWalls = {
            {"tk_tower_c", 2432}, {"tk_tower_a", 3072}, {"tk_tower_b", 2112}, {nullptr, 0}};
    }
    {
        Profile& b = p[kBack];
        b.halfRoad = 210;
        b.roadTexture = "tk_road2";
        for (Side* s : {&b.left, &b.right}) {
            s->band = 20, s->pavement = 70, s->outer = 300;
            s->bandRise = s->wallRise = 4;
            // 320 stays below the lowest alley front, which is 352.
            s->outerRise = 320;  // hidden behind the alley fronts, as on the main street
            s->bandTexture = "tk_gutter";
            s->pavementTexture = "tk_sidewalk";
            s->walls = {
                {"tk_alley_a", 384}, {"tk_alley_b", 352}, {"tk_alley_a", 416}, {"tk_shops_d", 448}};
            // Every second entry is a gap, so the back streets show more sky between towers than
            // the main street, where one entry in four or five is empty.
            s->backWalls = {{"tk_tower_b", 1600}, {nullptr, 0}, {"tk_tower_c", 1920}, {nullptr, 0}};
            s->billboard = {"tk_lantern", RoadsidePlacement::kAdditive, 160, 0, 0, 63, 3, 0};
            s->stretched = {"tk_sign_c", RoadsidePlacement::kAdditive, 0, 360, 16, 47, 3, 1};
        }
        b.right.billboard.phase = 1;
    }
    // The ramp and the expressway share this block, so a change here affects both; only the road
    // width, the drop and the tower heights depend on which one is being filled.
    for (int id : {kRamp, kExpressway}) {
        Profile& e = p[id];
        e.halfRoad = id == kRamp ? 280 : 340;
        e.roadTexture = "tk_express";
        // The city's lights lie only a little below the deck: the barrier hides them
        // from the road all the same (they show from above), and the strip, drawn
        // whole behind the barrier, is far smaller on screen than one dropping 800.
        // The towers on its edge keep their tops.
        const int32_t drop = id == kRamp ? 300 : 250;
        // Makes up for the shallower drop so that the expressway's towers end where they would on
        // a strip 800 down: a 4000 tower gives -800 + 4000 = 3200, and with 550 taken off, -250 +
        // 3450 = 3200 again. The ramp keeps the full heights.
        const int32_t lower = id == kRamp ? 0 : 550;
        for (Side* s : {&e.left, &e.right}) {
            s->band = 30, s->pavement = 50, s->outer = 2400;
            // No kerb step here: band and pavement lie level with the deck and share one texture,
            // so they read as a single hard shoulder up to the barrier.
            s->bandRise = s->wallRise = 0;
            s->outerRise = -drop;
            s->bandTexture = "tk_shoulder";
            s->pavementTexture = "tk_shoulder";
            s->outerTexture = "tk_lights";
            s->walls = {{"tk_barrier", 96}};
            s->backWalls = {{"tk_tower_a", 4000 - lower},
                            {nullptr, 0},
                            {"tk_tower_c", 3600 - lower},
                            {nullptr, 0},
                            {nullptr, 0},
                            {"tk_tower_b", 3200 - lower},
                            {nullptr, 0}};
        }
        // Starts with a gap where the left list starts with a tower, and has five entries against
        // seven, so towers do not stand in matching pairs across the road.
        e.right.backWalls = {{nullptr, 0},
                             {"tk_tower_b", 3600 - lower},
                             {nullptr, 0},
                             {"tk_tower_a", 4000 - lower},
                             {nullptr, 0}};
    }
    {
        // The tunnel's section is closed: a low side wall, a narrow outer strip that climbs 440 as
        // the upper wall, and a cover over the top. The portals in props() repeat the 440, so the
        // two must change together.
        Profile& u = p[kUnderpass];
        u.halfRoad = 300;
        u.roadTexture = "tk_express";
        for (Side* s : {&u.left, &u.right}) {
            s->band = 30, s->pavement = 40, s->outer = 60;
            s->outerRise = 440;
            s->bandTexture = "tk_shoulder";
            s->pavementTexture = "tk_shoulder";
            s->outerTexture = "tk_tunnel_wall";
            s->walls = {{"tk_tunnel_side", 224}};
        }
        u.cover = "tk_tunnel_roof";
    }
    return p;
}

// The lap in driving order. The second number is the turn in degrees, and these add up to 360 (90
// - 90 + 90 + 60 + 60 + 60 + 90), which the ring needs to meet itself in direction. The third is
// the level reached, not a change of level: it goes 20, 22, 22, 20, 2 and back to 0. Positions in
// this list, counted from 0, are used by props() and by closeA and closeB, so inserting or
// removing a piece means renumbering those.
std::vector<Piece> pieces() {
    return {
        {440, 0, 0, kMain, 18},          // the start: the main street; closes the ring
        {45, 90, 0, kMain, 14},          //
        {180, 0, 0, kBack, 11},          //
        {32, -90, 0, kBack, 11},         //
        {140, 0, 0, kBack, 11},          //
        {38, 90, 0, kBack, 13},          //
        {260, 0, 20, kRamp, 20, true},   // up onto the expressway
        {250, 60, 22, kExpressway, 20},  //
        {220, 0, 22, kExpressway, 22},   //
        {250, 60, 20, kExpressway, 20},  //
        {220, 0, 2, kRamp, 20, true},    // down
        {180, 0, 0, kUnderpass, 18},     // the underpass
        {160, 60, 0, kUnderpass, 18},    //
        {180, 0, 0, kMain, 18},          // closes the ring
        {60, 90, 0, kMain, 15},          //
    };
}

// The shop front style for variant v, which must be 0 to 3 because it indexes the wall and neon
// tables directly. The alley fronts also start from it and change a few fields.
FacadeStyle shops(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 5, f.bays = 4;
    const Rgba walls[4] = {Rgba::rgb(60, 60, 70), Rgba::rgb(80, 70, 60), Rgba::rgb(50, 60, 66),
                           Rgba::rgb(70, 56, 60)};
    const Rgba neon[4] = {Rgba::rgb(255, 60, 80), Rgba::rgb(60, 255, 200), Rgba::rgb(255, 220, 60),
                          Rgba::rgb(120, 120, 255)};
    f.wall = walls[v];
    f.trim = Rgba::rgb(90, 90, 100);
    f.frame = Rgba::rgb(110, 110, 120);
    f.glass = Rgba::rgb(16, 18, 26);
    // Odd variants have warm white windows and even ones bluish white. Both alley fronts build on
    // odd variants, 1 and 3, so their windows are warm.
    f.lit = v & 1 ? Rgba::rgb(255, 250, 230) : Rgba::rgb(200, 230, 255);
    f.litShare = 0.7f;
    f.windowWidth = 0.8f, f.windowHeight = 0.6f;
    f.shopFloor = 1;
    f.neon = neon[v];
    f.cornice = false;
    f.seed = 530 + v;
    return f;
}

// The tower style for variant v, used with 0 to 2. Variant 1 is the one without a curtain wall,
// variant 2 has bluer glass, and variant 0 has cold blue lit windows where the other two are
// amber.
FacadeStyle office(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 30, f.bays = 12;
    f.curtainWall = v != 1;
    f.wall = Rgba::rgb(40, 44, 54);
    f.glass = v == 2 ? Rgba::rgb(20, 30, 44) : Rgba::rgb(26, 28, 36);
    f.lit = v == 0 ? Rgba::rgb(150, 170, 210) : Rgba::rgb(220, 180, 120);
    f.litShare = 0.28f;
    f.frame = Rgba::rgb(30, 32, 40);
    f.trim = Rgba::rgb(44, 46, 56);
    f.windowWidth = 0.6f, f.windowHeight = 0.45f;
    f.cornice = false;
    f.seed = 540 + v;
    return f;
}

// Pairs each texture name with a function that paints it, so nothing is painted while the list is
// built. The functions outlive this call inside the description, so they must capture by value; a
// captured reference to sky, road or v would dangle. The names must match those used in profiles()
// and props().
std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(8, 8, 24);
    // The fog colour in tokyoDescription() has the same 60, 50, 90, so distant things fade into
    // the horizon; change both together.
    sky.horizon = Rgba::rgb(60, 50, 90);
    sky.ground = Rgba::rgb(14, 14, 22);
    sky.distant = Rgba::rgb(30, 28, 44);
    sky.cloud = Rgba::rgb(50, 44, 76);
    sky.clouds = 0.35f;
    sky.stars = 0.4f;
    sky.skyline = skyart::Skyline::Towers;
    sky.skylineNear = Rgba::rgb(20, 20, 34);
    sky.skylineFar = Rgba::rgb(34, 32, 54);
    sky.windows = Rgba::rgb(255, 230, 170, 0.3f);
    sky.seed = 14;
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    // One recipe for three roads. Kind 0, the main street, has a solid yellow centre line and lane
    // lines; kind 1, the back street, a dashed white centre and no lane lines; kind 2, the
    // expressway, ramp and underpass, a dashed white centre with lane lines.
    auto road = [](int kind, uint32_t seed) {
        AsphaltStyle a;
        a.base = Rgba::rgb(42, 42, 48);
        a.paint = Rgba::rgb(230, 230, 230);
        a.centre = kind == 0 ? CentreLine::Solid : CentreLine::Dashed;
        a.centrePaint = kind == 0 ? Rgba::rgb(240, 200, 60) : a.paint;
        a.laneLine = kind == 1 ? 0 : 0.5f;
        a.wet = 0.9f;
        a.wear = 0.3f;
        a.seed = seed;
        return asphalt(a);
    };
    t.push_back({"tk_road4", [road] { return road(0, 501); }, 2});
    t.push_back({"tk_road2", [road] { return road(1, 502); }, 2});
    t.push_back({"tk_express", [road] { return road(2, 503); }, 2});
    t.push_back(
        {"tk_kerb",
         [] { return kerb(Rgba::rgb(40, 40, 44), Rgba::rgb(110, 110, 114), Rgba{}, false, 504); },
         2});
    t.push_back(
        {"tk_gutter",
         [] { return kerb(Rgba::rgb(34, 34, 38), Rgba::rgb(90, 90, 96), Rgba{}, false, 505); }, 2});
    t.push_back({"tk_sidewalk",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(80, 80, 88), s.joint = Rgba::rgb(50, 50, 58);
                     s.blockU = 16, s.blockV = 16, s.staggered = false, s.seed = 506;
                     return paving(s);
                 },
                 2});
    t.push_back({"tk_shoulder",
                 [] { return ground(Rgba::rgb(60, 60, 66), Rgba::rgb(46, 46, 52), 4, 0.4f, 507); },
                 2});
    // The base colour equals the sky's ground colour, so the strip of lights runs into the ground
    // painted below the skyline.
    t.push_back(
        {"tk_lights",
         [] { return cityLights(Rgba::rgb(14, 14, 22), Rgba::rgb(255, 210, 140), 0.12f, 508); },
         3});
    t.push_back({"tk_barrier",
                 [] {
                     return concrete(Rgba::rgb(110, 110, 116), Rgba::rgb(70, 70, 76), 2, true,
                                     Rgba::rgb(255, 200, 90), 509, 64, 32);
                 },
                 2});
    t.push_back({"tk_tunnel_wall",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(180, 170, 140), s.joint = Rgba::rgb(110, 104, 90);
                     s.blockU = 8, s.blockV = 8, s.staggered = false, s.seed = 510;
                     return paving(s);
                 },
                 1});
    t.push_back({"tk_tunnel_side",
                 [] {
                     return concrete(Rgba::rgb(170, 160, 130), Rgba::rgb(110, 104, 90), 2, true,
                                     Rgba::rgb(255, 170, 60), 511);
                 },
                 1});
    t.push_back({"tk_tunnel_roof",
                 [] {
                     return concrete(Rgba::rgb(70, 66, 60), Rgba::rgb(40, 40, 40), 2, true,
                                     Rgba::rgb(255, 170, 60), 512);
                 },
                 1});
    static const char* shopNames[4] = {"tk_shops_a", "tk_shops_b", "tk_shops_c", "tk_shops_d"};
    for (int v = 0; v < 4; ++v) t.push_back({shopNames[v], [v] { return facade(shops(v)); }, 1});
    static const char* towerNames[3] = {"tk_tower_a", "tk_tower_b", "tk_tower_c"};
    for (int v = 0; v < 3; ++v) t.push_back({towerNames[v], [v] { return facade(office(v)); }, 1});
    // Starts from shop variant 1, then lowers the floor and bay counts and adds red awnings. The
    // seed is replaced too; otherwise it would keep the 531 of tk_shops_b.
    t.push_back({"tk_alley_a",
                 [] {
                     FacadeStyle f = shops(1);
                     f.floors = 3, f.bays = 3, f.litShare = 0.5f, f.awnings = true,
                     f.awning = Rgba::rgb(160, 30, 30), f.seed = 520;
                     return facade(f);
                 },
                 1});
    t.push_back({"tk_alley_b",
                 [] {
                     FacadeStyle f = shops(3);
                     f.floors = 3, f.bays = 2, f.litShare = 0.6f, f.seed = 521;
                     return facade(f);
                 },
                 1});
    // The signs are painted as upright 32 by 64 strips and then padded, because the texture itself
    // has to be square.
    t.push_back({"tk_sign_a", [] {
                     return padToSquare(
                         neonSign(Rgba::rgb(255, 40, 120), Rgba::rgb(80, 200, 255), 32, 64, 522));
                 }});
    t.push_back({"tk_sign_b", [] {
                     return padToSquare(
                         neonSign(Rgba::rgb(60, 255, 140), Rgba::rgb(255, 220, 60), 32, 64, 523));
                 }});
    t.push_back({"tk_sign_c", [] {
                     return padToSquare(
                         neonSign(Rgba::rgb(255, 160, 40), Rgba::rgb(255, 60, 60), 32, 64, 524));
                 }});
    t.push_back({"tk_lantern", [] {
                     return glowSprite(32, Rgba::rgb(255, 230, 200), Rgba::rgb(230, 40, 30), 0.4f);
                 }});
    t.push_back(
        {"tk_glow_white",
         [] { return glowSprite(32, Rgba::rgb(255, 255, 255), Rgba::rgb(140, 160, 255), 0.5f); }});
    // Object textures.
    t.push_back({"tk_lamp", [] {
                     return surface(Rgba::rgb(90, 94, 100), Rgba::rgb(60, 64, 70), 4, 0.3f, 530);
                 }});
    t.push_back({"tk_plot", [] {
                     return stripes(Rgba::rgb(255, 90, 20), Rgba::rgb(240, 240, 240), 4, true);
                 }});
    t.push_back({"tk_poubel2", [] {
                     return surface(Rgba::rgb(60, 120, 180), Rgba::rgb(40, 90, 140), 4, 0.2f, 531);
                 }});
    t.push_back(
        {"tk_carton",
         [] { return surface(Rgba::rgb(170, 140, 100), Rgba::rgb(140, 110, 80), 3, 0.4f, 532); }});
    t.push_back(
        {"tk_ramp",
         [] { return stripes(Rgba::rgb(240, 200, 40), Rgba::rgb(40, 40, 40), 8, false, 64, 64); }});
    t.push_back(
        {"tk_post",
         [] { return surface(Rgba::rgb(180, 180, 180), Rgba::rgb(140, 140, 140), 4, 0.2f, 533); }});
    t.push_back({"tk_portal", [] {
                     return concrete(Rgba::rgb(120, 118, 112), Rgba::rgb(80, 80, 78), 2, false,
                                     Rgba{}, 534);
                 }});
    return t;
}

// Places the roadside objects in two passes: the first repeats things by segment number and
// profile, the second puts single items at chosen pieces. Positive offsets across the road are on
// the left and negative ones on the right, measured from the centre line.
void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t lamp = p.texture("tk_lamp");
    const uint8_t cone = p.texture("tk_plot");
    const uint8_t bin = p.texture("tk_poubel2");
    const uint8_t box = p.texture("tk_carton");
    const uint8_t ramp = p.texture("tk_ramp");
    const uint8_t post = p.texture("tk_post");
    const uint8_t arrow = p.texture("bigarrow");
    const uint8_t portal = p.texture("tk_portal");
    const std::vector<Profile> prof = profiles();
    // Segments are counted from 1 here while the road's arrays start at 0, so segment s reads
    // entry s - 1. Stopping before n also keeps the look-ahead to piece[s] in the second pass
    // within the segment count.
    for (int s = 1; s < n; ++s) {
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        const Profile& pr = prof[id];
        // A lamp at every third segment, 10 short of the barrier: on the expressway 340 + 30 + 50
        // - 10 = 410, with the barrier at 420.
        if ((id == kExpressway || id == kRamp) && s % 3 == 0) {
            addLamp(p, road, s, 0.5, pr.halfRoad + pr.left.band + pr.left.pavement - 10, 360, -120,
                    lamp, 32);
        }
        // These lamps stand on the right at 320 + 30 + 30 = 380, on the pavement that runs from
        // 350 to 520. The cones further down go on the left, so the two cannot land on each other.
        if (id == kMain && s % 4 == 0) {
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 30), 320, 90, lamp, 32);
        }
        if (id == kBack && s % 4 == 3) {
            // Changes sides from one group to the next: s = 3 gives 3 / 4 = 0 and the right, s = 7
            // gives 1 and the left, s = 11 gives 2 and the right again. The distance is 210 + 20 +
            // 40 = 270, on the pavement between 230 and 300. Bin and box share it and are kept
            // apart by their places along the segment, 0.4 and 0.7.
            const double at =
                (s / 4) % 2 ? pr.halfRoad + pr.left.band + 40 : -(pr.halfRoad + pr.right.band + 40);
            addBreakable(p, road, s, 0.4, at, bin, 32, 14, 14, 44);
            addBreakable(p, road, s, 0.7, at, box, 32, 20, 20, 32);
        }
        if (id == kMain && s % 9 == 5)
            addBreakable(p, road, s, 0.5, pr.halfRoad + pr.left.band + 60, cone, 32, 12, 12, 40);
    }
    // This pass does not ask steady(), so its single items are placed even on segments the first
    // pass leaves empty.
    for (int s = 1; s < n; ++s) {
        const int piece = road.piece[s - 1];
        const int index = road.indexInPiece[s - 1];
        const Profile& pr = prof[road.profile[s - 1]];
        // Piece 3 is the back street's -90 degree bend. The board stands on the left at 210 + 20 +
        // 70 - 20 = 280, just in front of the alley fronts at 300.
        if ((piece == 3) && index == 1) {
            addArrowBoard(p, road, s, pr.halfRoad + pr.left.band + pr.left.pavement - 20, arrow,
                          post);
        }
        // Piece 8 is the straight between the two expressway curves. The ramp sits on its fifth
        // segment, so shortening the piece to fewer than five would drop the ramp without any
        // error.
        if (piece == 8 && index == 4) addRamp(p, road, s, 1, pr.halfRoad, ramp, 260, 60);
        // The underpass's mouths.
        if (piece == 11 && index == 0) addPortal(p, road, s - 1, 380, 440, 900, 900, portal, 64);
        // The way out is the last segment of piece 12, recognised by the next segment belonging to
        // piece 13. Its portal goes at s, the segment's far end, while the entrance above uses s -
        // 1, the near end of the first one.
        if (piece == 12 && road.piece[s] == 13)
            addPortal(p, road, s, 380, 440, 900, 900, portal, 64);
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid
// and later calls cost nothing.
const Description& tokyoDescription() {
    static const Description d = [] {
        Description c;
        c.city = 5;
        c.trackNumber = 14;
        c.mapName = "tokyo";
        c.settings.lighting = 0;
        c.settings.sunAzimuth = 0;
        // Below zero, so the sun is under the horizon, as the night sky needs.
        c.settings.sunElevation = -20;
        c.settings.fog[0] = 60, c.settings.fog[1] = 50, c.settings.fog[2] = 90;
        c.settings.surface[0] = 12, c.settings.surface[1] = 8, c.settings.surface[2] = 4;
        c.settings.helicopterLight = 90;
        c.profiles = profiles();
        c.pieces = pieces();
        // Indexes into pieces(): the two main street straights marked as closing the ring. Before
        // piece 13 the turns add up to 270 degrees, so it runs at right angles to piece 0, and the
        // lengths of the two can together take up a gap in any direction on the plan. Two parallel
        // straights could not.
        c.closeA = 0, c.closeB = 13;
        c.textures = textures();
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

KORVANE_GENERATOR(tokyo) {
    city::writeCity(city::tokyoDescription(), out);
}
