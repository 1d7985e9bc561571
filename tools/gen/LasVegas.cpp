// City 2, track 03: a desert resort strip at night. The start is the wide
// boulevard between lit casino facades, neon pylons and hotel towers; a road out
// to the rocky desert edge sweeps round under the mountains, and the lap comes
// back through the covered downtown street of lights and the back streets.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

// Each value is an index into the vector that profiles() returns. A new value needs its own block
// there and a larger count than the 5 allocated, or p[value] reads past the end.
enum ProfileId { kStrip, kBoulevard, kDesert, kDowntown, kBackStreet };

const Rgba kNight = Rgba::rgb(16, 14, 34);

// Builds the cross-sections, one per ProfileId. Each block first fills both sides in a loop and
// then overrides what differs between left and right, so the overrides must stay after the loop or
// they would be overwritten. Texture names must match entries of textures().
std::vector<Profile> profiles() {
    std::vector<Profile> p(5);
    {
        Profile& s = p[kStrip];
        s.halfRoad = 380;
        s.roadTexture = "lv_road6";
        for (Side* d : {&s.left, &s.right}) {
            d->band = 30, d->pavement = 280, d->outer = 600;
            d->bandRise = d->wallRise = d->outerRise = 6;
            d->bandTexture = "lv_kerb";
            d->pavementTexture = "lv_sidewalk";
            d->outerTexture = "lv_plaza";
            // Unbroken fronts: the plaza behind them and the towers' feet are seen
            // only past the ends of the strip.
            d->walls = {{"lv_casino_a", 512}, {"lv_casino_b", 448}, {"lv_casino_c", 512},
                        {"lv_casino_b", 448}, {"lv_casino_a", 512}, {"lv_casino_c", 480}};
            d->raisedEdge = 448;
            d->backWalls = {{"lv_tower_a", 2560},
                            {"lv_tower_b", 2240},
                            {"lv_tower_a", 2880},
                            {nullptr, 0},
                            {"lv_tower_b", 1920}};
            d->billboard = {"lv_glow_pink", RoadsidePlacement::kAdditive, 96, 0, 0, 63, 2, 0};
        }
        s.left.stretched = {"lv_pylon_a", RoadsidePlacement::kAdditive, 0, 700, 16, 47, 4, 0};
        s.right.stretched = {"lv_pylon_b", RoadsidePlacement::kAdditive, 0, 700, 16, 47, 4, 2};
        // The pink glow set in the loop gives way to cyan on the right, with another phase, so the
        // two pavements neither match in colour nor repeat in step.
        s.right.billboard.texture = "lv_glow_cyan";
        s.right.billboard.phase = 1;
    }
    {
        Profile& b = p[kBoulevard];
        b.halfRoad = 300;
        b.roadTexture = "lv_road4";
        for (Side* d : {&b.left, &b.right}) {
            d->band = 30, d->pavement = 200, d->outer = 800;
            d->bandRise = d->wallRise = d->outerRise = 6;
            d->bandTexture = "lv_kerb";
            d->pavementTexture = "lv_sidewalk";
            d->outerTexture = "lv_lot";
            d->walls = {
                {"lv_motel", 320}, {nullptr, 0}, {"lv_motel", 320}, {nullptr, 0}, {nullptr, 0}};
            d->backWalls = {{"lv_tower_b", 1600}, {nullptr, 0}, {nullptr, 0}};
            d->billboard = {"lv_glow_amber", RoadsidePlacement::kAdditive, 160, 0, 0, 63, 3, 0};
        }
        b.left.stretched = {"lv_pylon_a", RoadsidePlacement::kAdditive, 0, 560, 16, 47, 6, 3};
    }
    {
        Profile& d = p[kDesert];
        d.halfRoad = 280;
        d.roadTexture = "lv_road2";
        for (Side* s : {&d.left, &d.right}) {
            // The desert reaches 280 + 40 + 220 + 1800 = 2340 from the centre line and climbs by
            // 80 over its outer part. bandRise and wallRise keep their defaults, unlike in the
            // four town profiles.
            s->band = 40, s->pavement = 220, s->outer = 1800;
            s->bandTexture = "lv_shoulder";
            s->pavementTexture = "lv_sand";
            s->outerTexture = "lv_desert";
            s->outerRise = 80;
            s->walls = {{nullptr, 0}};
            s->backWalls = {{"lv_rocks", 384}, {nullptr, 0}, {"lv_rocks", 256},
                            {nullptr, 0},      {nullptr, 0}, {"lv_rocks", 512}};
            s->stretched = {"lv_cactus", 0, 0, 260, 0, 63, 3, 0};
        }
        d.right.stretched.phase = 1;
    }
    {
        Profile& t = p[kDowntown];
        t.halfRoad = 260;
        t.roadTexture = "lv_road2";
        for (Side* s : {&t.left, &t.right}) {
            // outer is only 40 wide but rises by 640, so what is open ground in the other profiles
            // becomes a near-upright upper face here, 16 up for 1 out, and carries a casino facade
            // instead of a ground texture.
            s->band = 30, s->pavement = 180, s->outer = 40;
            s->bandRise = 6, s->wallRise = 6;
            s->outerRise = 640;
            s->bandTexture = "lv_kerb";
            s->pavementTexture = "lv_sidewalk";
            s->outerTexture = "lv_casino_c";
            s->walls = {{"lv_old_a", 640}, {"lv_old_b", 640}, {"lv_old_a", 640}, {"lv_old_c", 640}};
        }
        t.cover = "lv_canopy";
    }
    {
        Profile& r = p[kBackStreet];
        r.halfRoad = 240;
        r.roadTexture = "lv_road2";
        for (Side* s : {&r.left, &r.right}) {
            s->band = 30, s->pavement = 140, s->outer = 500;
            s->bandRise = s->wallRise = s->outerRise = 6;
            s->bandTexture = "lv_kerb";
            s->pavementTexture = "lv_sidewalk";
            s->outerTexture = "lv_lot";
            s->walls = {{"lv_back", 384}, {"lv_back", 384}, {"lv_motel", 320}, {nullptr, 0}};
            s->backWalls = {{"lv_tower_a", 2240}, {nullptr, 0}};
            s->billboard = {"lv_glow_amber", RoadsidePlacement::kAdditive, 160, 0, 0, 63, 3, 1};
        }
    }
    return p;
}

// Lists the lap in driving order. The second values are turns in degrees and add up to -360, which
// brings the road back to its starting direction; an edit must keep that sum. Positions in the
// list matter too: props() tests for pieces 0, 4, 9 and 11, and the description names 4 and 6 as
// closing pieces, so inserting a row means renumbering those.
std::vector<Piece> pieces() {
    return {
        {700, 0, 0, kStrip, 18},        // the start: the strip
        {80, -90, 0, kStrip, 17},       //
        {400, 0, 0, kBoulevard, 20},    //
        {240, -45, 2, kDesert, 20},     // out to the desert
        {260, 0, 4, kDesert, 20},       // closes the ring
        {400, -90, 6, kDesert, 20},     // the long sweep under the mountains
        {220, 0, 3, kDesert, 20},       // closes the ring
        {120, -45, 0, kBoulevard, 18},  //
        {300, 0, 0, kDowntown, 18},     // the covered street of lights
        {40, 90, 0, kBackStreet, 13},   //
        {200, 0, 0, kBackStreet, 16},   //
        {40, -90, 0, kBackStreet, 13},  //
        {150, 0, 0, kBackStreet, 16},   //
        {70, -90, 0, kStrip, 16},       // onto the strip
    };
}

// Casino front in variant v, which must be 0, 1 or 2 because it indexes both colour tables.
// textures() uses it directly for the strip and as the base of the downtown fronts.
FacadeStyle casino(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    const Rgba walls[3] = {Rgba::rgb(90, 40, 70), Rgba::rgb(40, 50, 90), Rgba::rgb(90, 70, 40)};
    const Rgba neon[3] = {Rgba::rgb(255, 60, 200), Rgba::rgb(60, 220, 255),
                          Rgba::rgb(255, 200, 40)};
    f.wall = walls[v];
    f.trim = neon[v];
    f.frame = mix(neon[v], Rgba::rgb(255, 255, 255), 0.3f);
    f.glass = Rgba::rgb(20, 20, 40);
    f.lit = Rgba::rgb(255, 220, 150);
    f.litShare = 0.75f;
    f.floors = 4, f.bays = 4;
    f.arched = v == 1;
    f.shopFloor = 1;
    // The sign takes the next variant's colour, so it never matches the trim: v = 2 has gold trim
    // and, as (2 + 1) % 3 = 0, a pink sign.
    f.neon = neon[(v + 1) % 3];
    f.grainAmount = 0.03f;
    f.seed = 230 + v;
    return f;
}

FacadeStyle hotelTower(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    // 24 floors on 128 texels leave about 5.3 rows each and, at a window height of 0.45, some 2.4
    // rows of glass, so many more floors would lose their windows.
    f.floors = 24, f.bays = 10;
    f.wall = v ? Rgba::rgb(50, 40, 36) : Rgba::rgb(36, 40, 56);
    f.glass = Rgba::rgb(24, 26, 40);
    f.lit = v ? Rgba::rgb(230, 170, 90) : Rgba::rgb(170, 180, 220);
    f.litShare = 0.32f;
    f.frame = Rgba::rgb(30, 32, 40);
    f.trim = Rgba::rgb(44, 46, 56);
    f.windowWidth = 0.55f, f.windowHeight = 0.45f;
    f.cornice = false;
    f.seed = 240 + v;
    return f;
}

// Pairs each texture name with a function that draws it. Nothing is drawn while the list is built,
// and a function may be called after this one has returned. The lambdas therefore capture by
// value: a reference to sky, road or v would dangle.
std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(6, 6, 20);
    // The same colour as the fog in lasVegasDescription() (70, 40, 80), so distant scenery fades
    // into the horizon; change both together.
    sky.horizon = Rgba::rgb(70, 40, 80);
    sky.ground = Rgba::rgb(20, 16, 24);
    sky.distant = Rgba::rgb(40, 30, 44);
    sky.cloud = Rgba::rgb(60, 40, 70);
    sky.clouds = 0.2f;
    sky.stars = 1.0f;
    sky.skyline = skyart::Skyline::Desert;
    sky.skylineNear = Rgba::rgb(30, 22, 40);
    sky.skylineFar = Rgba::rgb(44, 30, 56);
    sky.windows = Rgba::rgb(255, 210, 140, 0.35f);
    sky.seed = 3;
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    // Draws the road for 2, 4 or 6 lanes. The lane lines fit a texture that spans half the road: 6
    // lanes put three in it, with lines near 1/3 (0.36) and 2/3; 4 lanes put two in it, split at
    // 0.5; 2 lanes need no line, hence 0. Above two lanes the centre line is double and yellow
    // instead of dashed in the lane paint.
    auto road = [](int lanes, uint32_t seed) {
        AsphaltStyle a;
        a.base = Rgba::rgb(40, 40, 46);
        a.paint = Rgba::rgb(220, 220, 210);
        a.centre = lanes > 2 ? CentreLine::Double : CentreLine::Dashed;
        a.centrePaint = lanes > 2 ? Rgba::rgb(230, 190, 50) : a.paint;
        a.laneLine = lanes == 6 ? 0.36f : lanes == 4 ? 0.5f : 0;
        a.wet = 0.8f;
        a.wear = 0.3f;
        a.seed = seed;
        Picture p = asphalt(a);
        // The style holds a single lane line, so the second is painted straight into the texels:
        // rows 42 and 43 of 64, about 0.67 across, and columns 12 to 39, a dash of 28. The index v
        // * 64 + u relies on a picture 64 texels wide with at least 44 rows.
        if (lanes == 6) {
            // A second lane line two thirds across.
            for (int u = 12; u < 40; ++u)
                for (int v : {42, 43}) p.texels[v * 64 + u] = rgb565(200, 200, 190);
        }
        return p;
    };
    t.push_back({"lv_road6", [road] { return road(6, 201); }, 2});
    t.push_back({"lv_road4", [road] { return road(4, 202); }, 2});
    t.push_back({"lv_road2", [road] { return road(2, 203); }, 2});
    t.push_back(
        {"lv_kerb",
         [] { return kerb(Rgba::rgb(50, 50, 54), Rgba::rgb(120, 118, 116), Rgba{}, false, 204); },
         2});
    t.push_back({"lv_sidewalk",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(110, 96, 96), s.joint = Rgba::rgb(70, 60, 64);
                     s.blockU = 16, s.blockV = 16, s.seed = 205;
                     return paving(s);
                 },
                 2});
    t.push_back({"lv_plaza",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(120, 90, 80), s.joint = Rgba::rgb(200, 170, 90);
                     s.blockU = 32, s.blockV = 32, s.staggered = false, s.seed = 206;
                     return paving(s);
                 },
                 2});
    t.push_back({"lv_lot",
                 [] { return ground(Rgba::rgb(44, 42, 46), Rgba::rgb(34, 32, 36), 6, 0.5f, 207); },
                 2});
    t.push_back({"lv_shoulder",
                 [] { return ground(Rgba::rgb(90, 70, 56), Rgba::rgb(70, 56, 46), 3, 0.5f, 208); },
                 2});
    t.push_back({"lv_sand",
                 [] { return ground(Rgba::rgb(100, 76, 60), Rgba::rgb(80, 62, 50), 6, 0.6f, 209); },
                 2});
    t.push_back({"lv_desert",
                 [] { return ground(Rgba::rgb(74, 58, 52), Rgba::rgb(52, 42, 40), 10, 0.8f, 210); },
                 2});
    t.push_back({"lv_rocks",
                 [] {
                     return rock(Rgba::rgb(92, 60, 50), Rgba::rgb(50, 36, 34),
                                 Rgba::rgb(60, 50, 40), 0.1f, 211);
                 },
                 1});
    static const char* casinos[3] = {"lv_casino_a", "lv_casino_b", "lv_casino_c"};
    for (int v = 0; v < 3; ++v) t.push_back({casinos[v], [v] { return facade(casino(v)); }, 1});
    t.push_back({"lv_tower_a", [] { return facade(hotelTower(0)); }, 1});
    t.push_back({"lv_tower_b", [] { return facade(hotelTower(1)); }, 1});
    t.push_back({"lv_motel",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 2, f.bays = 5;
                     f.wall = Rgba::rgb(80, 60, 60), f.glass = Rgba::rgb(20, 20, 30),
                     f.lit = Rgba::rgb(255, 200, 130);
                     f.litShare = 0.5f, f.neon = Rgba::rgb(255, 90, 60), f.shopFloor = 1,
                     f.seed = 212;
                     return facade(f);
                 },
                 1});
    t.push_back({"lv_back",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 3, f.bays = 4;
                     f.wall = Rgba::rgb(60, 56, 60), f.glass = Rgba::rgb(18, 18, 26),
                     f.lit = Rgba::rgb(255, 220, 160);
                     f.litShare = 0.3f, f.seed = 213;
                     return facade(f);
                 },
                 1});
    static const char* old[3] = {"lv_old_a", "lv_old_b", "lv_old_c"};
    for (int v = 0; v < 3; ++v) {
        t.push_back({old[v],
                     [v] {
                         // Keeps the colours and sign of the casino of the same variant but cuts 4
                         // x 4 windows to 3 x 3 and lights 0.9 of them instead of 0.75. The
                         // overrides must follow casino(), which fills the same fields.
                         FacadeStyle f = casino(v);
                         f.floors = 3, f.bays = 3, f.litShare = 0.9f, f.seed = 220 + v;
                         return facade(f);
                     },
                     1});
    }
    t.push_back(
        {"lv_canopy",
         [] { return neonSign(Rgba::rgb(255, 60, 180), Rgba::rgb(60, 200, 255), 64, 64, 214); },
         1});
    t.push_back({"lv_glow_pink", [] {
                     return glowSprite(32, Rgba::rgb(255, 220, 255), Rgba::rgb(220, 40, 160), 0.6f);
                 }});
    t.push_back({"lv_glow_cyan", [] {
                     return glowSprite(32, Rgba::rgb(220, 255, 255), Rgba::rgb(30, 160, 220), 0.6f);
                 }});
    t.push_back({"lv_glow_amber", [] {
                     return glowSprite(32, Rgba::rgb(255, 240, 200), Rgba::rgb(220, 140, 30), 0.5f);
                 }});
    t.push_back({"lv_pylon_a", [] {
                     return padToSquare(
                         neonSign(Rgba::rgb(255, 80, 40), Rgba::rgb(255, 230, 80), 32, 64, 215));
                 }});
    t.push_back({"lv_pylon_b", [] {
                     return padToSquare(
                         neonSign(Rgba::rgb(80, 255, 120), Rgba::rgb(255, 60, 200), 32, 64, 216));
                 }});
    t.push_back({"lv_cactus", [] { return cactus(Rgba::rgb(50, 80, 56), 217); }});
    // Object textures.
    t.push_back({"lv_lamp", [] {
                     return surface(Rgba::rgb(80, 80, 86), Rgba::rgb(60, 60, 66), 4, 0.3f, 218);
                 }});
    t.push_back({"lv_Bag_roches", [] {
                     return surface(Rgba::rgb(110, 80, 64), Rgba::rgb(70, 50, 44), 4, 0.7f, 219);
                 }});
    t.push_back({"lv_plot", [] {
                     return stripes(Rgba::rgb(255, 110, 20), Rgba::rgb(240, 240, 240), 4, true);
                 }});
    t.push_back({"lv_glace", [] {
                     return stripes(Rgba::rgb(250, 180, 210), Rgba::rgb(250, 250, 250), 6, false);
                 }});
    t.push_back(
        {"lv_ramp",
         [] { return stripes(Rgba::rgb(240, 200, 40), Rgba::rgb(40, 40, 40), 8, false, 64, 64); }});
    t.push_back(
        {"lv_post",
         [] { return surface(Rgba::rgb(180, 180, 180), Rgba::rgb(140, 140, 140), 4, 0.2f, 220); }});
    t.push_back({"lv_fountain", [] {
                     return water(Rgba::rgb(30, 60, 120), Rgba::rgb(120, 200, 255),
                                  Rgba::rgb(240, 250, 255), 10, 221);
                 }});
    return t;
}

// Places objects in two passes: the first repeats props by segment number and profile, the second
// sets single props by piece and index. Offsets run from the centre line, positive to the left and
// negative to the right.
void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t lamp = p.texture("lv_lamp");
    const uint8_t rocks = p.texture("lv_Bag_roches");
    const uint8_t cone = p.texture("lv_plot");
    const uint8_t stand = p.texture("lv_glace");
    const uint8_t ramp = p.texture("lv_ramp");
    const uint8_t post = p.texture("lv_post");
    const uint8_t arrow = p.texture("bigarrow");
    const uint8_t fountain = p.texture("lv_fountain");
    const std::vector<Profile> prof = profiles();
    // Segments count from 1 here while the road's arrays start at 0, hence the s - 1. The loop
    // stops before n, so the last array entry is not visited.
    for (int s = 1; s < n; ++s) {
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        const Profile& pr = prof[id];
        // A pair of lamps every third segment, 40 beyond the kerb: 380 + 30 + 40 = 450 on the
        // strip. reach has the opposite sign to the offset, so each arm points back over the road,
        // to 340 where the road edge is at 380.
        if ((id == kStrip || id == kBoulevard) && s % 3 == 0) {
            const double reach = 110;
            addLamp(p, road, s, 0.5, pr.halfRoad + pr.left.band + 40, 360, -reach, lamp, 32);
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 40), 360, reach, lamp, 32);
        }
        if (id == kDesert && s % 6 == 3) {
            // Rocks swap sides from one to the next: s = 3 gives the right, s = 9 the left, s = 15
            // the right again. left.band serves both sides because the desert bands are equal.
            const double side = (s / 6) % 2 ? 1 : -1;
            addBreakable(p, road, s, 0.5, side * (pr.halfRoad + pr.left.band + 120), rocks, 32, 40,
                         34, 44);
        }
        // Stands are at -(380 + 30 + 140) = -550, 100 further out than the lamps, so a segment
        // such as 21, which passes both tests, gets the two at separate spots.
        if (id == kStrip && s % 8 == 5) {
            addBreakable(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 140), stand, 32, 40, 26,
                         90);
        }
        if (id == kBackStreet && s % 5 == 2) {
            addBreakable(p, road, s, 0.5, pr.halfRoad + pr.left.band + 50, cone, 32, 12, 12, 40);
        }
    }
    // These props belong to exact places, corners included, so steady() is not asked. A piece that
    // never reaches the tested index goes without its prop.
    for (int s = 1; s < n; ++s) {
        const int piece = road.piece[s - 1];
        const int index = road.indexInPiece[s - 1];
        const Profile& pr = prof[road.profile[s - 1]];
        // The two sharp corners of the back streets, turning +90 and -90. The board stands on the
        // outside, right for 9 and left for 11, at 240 + 30 + 140 - 30 = 380, just inside the
        // pavement's outer edge.
        if ((piece == 9 || piece == 11) && index == 1) {
            const bool left = piece == 9;
            const double out = pr.halfRoad + pr.right.band + pr.right.pavement - 30;
            addArrowBoard(p, road, s, left ? -out : out, arrow, post);
        }
        if (piece == 4 && index == 5) addRamp(p, road, s, -1, pr.halfRoad, ramp, 260, 64);
        // A fountain island on the strip's centre line.
        if (piece == 0 && index == 24) addObstacle(p, road, s, 0.5, fountain, 64, 200, 60, 24);
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

// Built on the first call and kept for the rest of the run, so callers can hold on to the
// reference.
const Description& lasVegasDescription() {
    static const Description d = [] {
        Description c;
        c.city = 2;
        c.trackNumber = 3;
        c.mapName = "las_vegas";
        c.settings.lighting = 0;
        c.settings.sunAzimuth = 0;
        c.settings.sunElevation = -20;
        c.settings.fog[0] = 70, c.settings.fog[1] = 40, c.settings.fog[2] = 80;
        c.settings.surface[0] = 14, c.settings.surface[1] = 10, c.settings.surface[2] = 6;
        c.settings.helicopterLight = 100;
        c.profiles = profiles();
        c.pieces = pieces();
        // Positions in pieces(), both straights. The -90 sweep between them sets them at right
        // angles, so changes to their two lengths move the end of the lap in two independent
        // directions to meet its start.
        c.closeA = 4, c.closeB = 6;
        c.textures = textures();
        // Stored as a function rather than called, because it needs a finished Road to place
        // things on.
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

KORVANE_GENERATOR(las_vegas) {
    city::writeCity(city::lasVegasDescription(), out);
}
