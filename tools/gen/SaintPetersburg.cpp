// City 4, track 10: a northern port in snow under an overcast sky. The start is a
// wide avenue of classical facades; the lap follows frozen canals with granite
// parapets and hump bridges, then the industrial road past the refinery with its
// smoking chimneys and flare stack, and back along the port. The arrow boards of
// every city live in this track's folder.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

// Defines a winter port lap by filling a Description with five road cross-sections, seventeen
// pieces, texture-drawing functions and a prop placer. Pieces pick their cross-section by enum
// value, and props() later walks the built road and reads the same cross-sections to find its
// distances. Names and positions join the parts, so texture strings must agree between them and
// piece numbers must follow the order of pieces(). The unnamed namespace keeps the helpers apart
// from the same-named functions in Rome.cpp, whose props also use an arrow board drawn here.
enum ProfileId { kAvenue, kCanal, kBridge, kIndustry, kRefinery };
// Position of the refinery's bend in pieces(), counted from 0. Adding or removing a piece before
// it shifts this number, as well as the 13 and 16 in props() and the closing indexes 11 and 15.
constexpr int kRefineryPiece = 12;

// Shared by the snowbank, the open snow and the ramp, so one change recolours all three.
const Rgba kSnow = Rgba::rgb(226, 230, 236);
// sp_canal repeats this colour as plain numbers for its texel 0, so a change here does not reach
// that texel.
const Rgba kIce = Rgba::rgb(176, 190, 200);

// One slot for each ProfileId, so the size 5 must follow the enum. Fields that a profile does not
// set keep their type's defaults: the industrial road and the refinery leave wallRise and
// outerRise that way.
std::vector<Profile> profiles() {
    std::vector<Profile> p(5);
    {
        Profile& a = p[kAvenue];
        a.halfRoad = 320;
        a.roadTexture = "sp_road4";
        for (Side* s : {&a.left, &a.right}) {
            s->band = 40, s->pavement = 200, s->outer = 300;
            // The band rises to 24 and the pavement behind it is back at 8, so the snowbank stands
            // as a ridge between road and pavement.
            s->bandRise = 24, s->wallRise = 8, s->outerRise = 8;
            s->bandTexture = "sp_snowbank";
            s->pavementTexture = "sp_pavement";
            s->outerTexture = "sp_pavement";
            s->walls = {{"sp_classic_a", 640},
                        {"sp_classic_b", 640},
                        {"sp_classic_c", 704},
                        {"sp_classic_d", 640},
                        {"sp_classic_b", 640}};
        }
        // Has to follow the loop, which would otherwise overwrite it. With a different order, and
        // four entries against the left side's five, the two sides of the avenue do not mirror
        // each other.
        a.right.walls = {{"sp_classic_c", 704},
                         {"sp_classic_a", 640},
                         {"sp_classic_d", 640},
                         {"sp_classic_b", 640}};
    }
    {
        Profile& c = p[kCanal];  // the canal on the right, the far bank's facades beyond it
        c.halfRoad = 280;
        c.roadTexture = "sp_road2";
        c.right.band = 40, c.right.pavement = 140, c.right.outer = 1100;
        // Beyond the parapet the ground falls by 160 to the ice, while the left side of this
        // profile stays level with its pavement.
        c.right.bandRise = 24, c.right.wallRise = 8, c.right.outerRise = -160;
        c.right.bandTexture = "sp_snowbank";
        c.right.pavementTexture = "sp_pavement";
        c.right.outerTexture = "sp_canal";
        c.right.walls = {{"sp_parapet", 72}};
        // These facades stand beyond the canal strip, whose far edge is 280 + 40 + 140 + 1100 =
        // 1560 from the centre line.
        c.right.backWalls = {{"sp_classic_b", 800},
                             {"sp_classic_d", 800},
                             {"sp_classic_a", 800},
                             {"sp_classic_c", 864}};
        c.left.band = 40, c.left.pavement = 180, c.left.outer = 300;
        c.left.bandRise = 24, c.left.wallRise = 8, c.left.outerRise = 8;
        c.left.bandTexture = "sp_snowbank";
        c.left.pavementTexture = "sp_pavement";
        c.left.outerTexture = "sp_pavement";
        c.left.walls = {{"sp_classic_d", 640},
                        {"sp_classic_a", 640},
                        {"sp_classic_c", 704},
                        {"sp_classic_b", 640}};
        c.left.stretched = {"sp_birch", 0, 0, 420, 0, 63, 3, 0};
    }
    {
        Profile& b = p[kBridge];
        b.halfRoad = 280;
        b.roadTexture = "sp_road2";
        for (Side* s : {&b.left, &b.right}) {
            // Both sides drop to the ice here, where kCanal has a bank on its left, so the road
            // crosses the water instead of running beside it.
            s->band = 30, s->pavement = 90, s->outer = 1400;
            s->bandRise = 16, s->wallRise = 16, s->outerRise = -200;
            s->bandTexture = "sp_snowbank";
            s->pavementTexture = "sp_pavement";
            s->outerTexture = "sp_canal";
            s->walls = {{"sp_ironrail", 80}};
            s->backWalls = {{"sp_classic_a", 800}, {"sp_classic_c", 864}, {"sp_classic_b", 800}};
        }
    }
    {
        Profile& i = p[kIndustry];
        i.halfRoad = 300;
        i.roadTexture = "sp_road2";
        for (Side* s : {&i.left, &i.right}) {
            s->band = 40, s->pavement = 120, s->outer = 900;
            s->bandRise = 24;
            s->bandTexture = "sp_snowbank";
            s->pavementTexture = "sp_snow";
            s->outerTexture = "sp_snow";
            // An entry with a null texture and 0 stands for a stretch without a wall. It breaks
            // the fence in one entry of three, and the buildings behind in one entry of four.
            s->walls = {{"sp_fence", 96}, {"sp_fence", 96}, {nullptr, 0}};
            s->backWalls = {
                {"sp_factory", 512}, {"sp_warehouse", 448}, {nullptr, 0}, {"sp_factory", 576}};
            s->stretched = {"sp_birch", 0, 0, 420, 0, 63, 4, 0};
        }
        // The loop assigned the same birches to both sides, phase included. Changing the phase on
        // the right afterwards keeps the trees from standing in mirrored pairs.
        i.right.stretched.phase = 2;
    }
    {
        Profile& r = p[kRefinery];  // the refinery's ground on the left
        r.halfRoad = 300;
        r.roadTexture = "sp_road2";
        // This width makes room for the refinery. props() places its objects 900 past the fence,
        // at 300 + 40 + 120 + 900 = 1360 from the centre line, and the yard reaches out to 3060.
        r.left.band = 40, r.left.pavement = 120, r.left.outer = 2600;
        r.left.bandRise = 24;
        r.left.bandTexture = "sp_snowbank";
        r.left.pavementTexture = "sp_snow";
        r.left.outerTexture = "sp_yard";
        r.left.walls = {{"sp_fence", 128}};
        r.right.band = 40, r.right.pavement = 120, r.right.outer = 800;
        r.right.bandRise = 24;
        r.right.bandTexture = "sp_snowbank";
        r.right.pavementTexture = "sp_snow";
        r.right.outerTexture = "sp_snow";
        r.right.walls = {{"sp_fence", 96}, {nullptr, 0}};
        r.right.backWalls = {
            {"sp_warehouse", 448}, {nullptr, 0}, {"sp_warehouse", 512}, {nullptr, 0}};
    }
    return p;
}

// The turns add up to -360 (-90 - 20 - 70 - 60 - 30 - 90), so the lap closes its heading while
// turning the opposite way to Rome's. Each hump bridge takes two pieces, whose third value goes to
// 2 and then back to the canal's 0. The four bridge pieces are the ones that set the final flag.
std::vector<Piece> pieces() {
    return {
        {560, 0, 0, kAvenue, 20},       // the start: the avenue
        {60, -90, 0, kAvenue, 15},      //
        {260, 0, 0, kCanal, 18},        //
        {40, 0, 2, kBridge, 13, true},  // a hump bridge over a side canal
        {40, 0, 0, kBridge, 13, true},  //
        {200, 0, 0, kCanal, 18},        //
        {120, -20, 0, kCanal, 18},      //
        {240, 0, 0, kCanal, 18},        //
        {40, 0, 2, kBridge, 13, true},  // another
        {40, 0, 0, kBridge, 13, true},  //
        {160, -70, 0, kIndustry, 16},   //
        {120, 0, 2, kIndustry, 22},     // closes the ring
        {300, -60, 3, kRefinery, 22},   // round the refinery
        {200, 0, 2, kRefinery, 20},     //
        {120, -30, 0, kIndustry, 20},   //
        {400, 0, 0, kAvenue, 20},       // the port avenue; closes the ring
        {80, -90, 0, kAvenue, 16},      //
    };
}

// v must be 0 to 3, because it indexes walls directly. Variants 1 and 3 have arched windows, 2 has
// a shop floor and 0 has neither. The seeds 430 to 433 stay clear of the factory's 440 and the
// warehouse's 441.
FacadeStyle classic(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 4, f.bays = 4;
    const Rgba walls[4] = {Rgba::rgb(230, 200, 120), Rgba::rgb(140, 180, 150),
                           Rgba::rgb(220, 160, 160), Rgba::rgb(160, 180, 210)};
    f.wall = walls[v];
    f.trim = Rgba::rgb(244, 244, 240);
    f.frame = Rgba::rgb(244, 244, 240);
    f.glass = Rgba::rgb(60, 66, 76);
    f.lit = Rgba::rgb(255, 220, 150);
    f.litShare = 0.25f;
    f.pilasters = true;
    f.arched = v == 1 || v == 3;
    f.windowWidth = 0.42f, f.windowHeight = 0.55f;
    f.shopFloor = v == 2 ? 1 : 0;
    f.seed = 430 + v;
    return f;
}

// Draws one of four frames. Seven puffs spaced 12 apart fill a cycle of 84, which is also the
// range of the fmod, and each frame lifts them by 3, a quarter of the spacing. After four frames
// each puff is at the height its neighbour had in frame 0, so the heights loop without a jump.
Picture smoke(int frame) {
    // A column of puffs rising; each frame moves them up a quarter of the texture.
    Sheet sh(64, 64, 2, Rgba{0, 0, 0, 0});
    for (int i = 0; i < 7; ++i) {
        // Adding 128 keeps the dividend positive, at least 64 - 72 - 9 + 128 = 111. A negative one
        // would give a negative remainder and the puff would not wrap. In frame 0, puff 0 has 192,
        // remainder 24, so y is 14, and puff 3 has 156, remainder 72, so y is 62. Subtracting 10
        // lets puffs slide past the top edge before they return at the bottom.
        const float y = std::fmod(64 - i * 12 - frame * 3.0f + 128, 84.0f) - 10;
        // Puffs widen as they rise: the radius is about 8.4 at y = 62 and 17 at y = 14.
        const float r = 8 + (64 - y) * 0.18f;
        const float x = 32 + std::sin(i * 1.7f + frame * 0.3f) * 4;
        const float grey = 0.55f + 0.1f * static_cast<float>(i % 3);
        sh.ellipse(x, y, r, r * 0.85f, Rgba{grey, grey, grey + 0.04f, 0.95f});
        // A smaller, paler ellipse shifted up and to the left gives the puff a lit side. grey is
        // at most 0.75, so the brightest channel reaches 0.92 and stays below 1.
        sh.ellipse(x - r * 0.3f, y - r * 0.3f, r * 0.5f, r * 0.4f,
                   Rgba{grey + 0.15f, grey + 0.15f, grey + 0.17f, 0.9f});
    }
    return sh.picture(true);
}

Picture fire(int frame) {
    // A flare-stack flame licking up, flickering from frame to frame.
    Sheet sh(64, 64, 2, Rgba{0, 0, 0, 0});
    // Works from base to tip: y goes from 60 to about 10 while r shrinks from 14 to 2.5. Painting
    // in this order lays the narrow, redder ellipses over the wide, pale base.
    for (int i = 0; i < 24; ++i) {
        const float t = i / 24.0f;
        const float y = 60 - t * 52;
        // The factor t holds the base still and lets the tip sway by almost 6 texels. The frame
        // shifts the phase of the sine, so each frame bends the flame differently.
        const float wobble = std::sin(t * 9 + frame * 1.9f) * 6 * t;
        const float r = 12 * (1 - t) + 2;
        const Rgba c = mix(Rgba::rgb(255, 250, 200), Rgba::rgb(255, 90, 20), t);
        sh.ellipse(32 + wobble, y, r, r * 1.2f, c.withAlpha(0.9f));
    }
    return sh.picture(true);
}

// Returns drawing functions that run after this call has ended, so whatever they need from here is
// captured by value.
std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(150, 156, 166);
    // Equal to the fog colour in saintPetersburgDescription(), 206, 210, 216, so that far
    // buildings can fade into the sky. Keep the two in step.
    sky.horizon = Rgba::rgb(206, 210, 216);
    sky.ground = Rgba::rgb(200, 204, 210);
    sky.distant = Rgba::rgb(196, 200, 206);
    sky.cloud = Rgba::rgb(180, 184, 192);
    sky.clouds = 0.9f;
    sky.overcast = true;
    sky.skyline = skyart::Skyline::Spires;
    sky.skylineNear = Rgba::rgb(150, 150, 156);
    sky.skylineFar = Rgba::rgb(176, 178, 184);
    sky.seed = 10;
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    // Draws both road textures. wide gives the avenue a solid centre line and lane lines, and the
    // narrower roads get a dashed centre line and no lane lines. The functions below copy this
    // lambda because it is itself a local.
    auto road = [](bool wide, uint32_t seed) {
        AsphaltStyle a;
        a.base = Rgba::rgb(96, 98, 102);
        a.centre = wide ? CentreLine::Solid : CentreLine::Dashed;
        a.laneLine = wide ? 0.5f : 0;
        a.wear = 0.6f;
        a.seed = seed;
        Picture p = asphalt(a);
        // Packed snow toward the road's edge and in a wavy band between the tracks.
        for (int v = 0; v < 64; ++v) {
            for (int u = 0; u < 64; ++u) {
                // Stays 0 up to row 48, then grows to about 0.94 at row 63.
                const float edge = std::max(0.0f, (v - 48) / 16.0f);
                // Dividing by 8 spreads the 64 texels over 8 noise cells, which is the period
                // passed, so the snow's outline joins up where the texture repeats.
                const float n = tiledNoise(seed, u / 8.0f, v / 8.0f, 8, 8, 3);
                // For noise between 0 and 1, rows from 54 on are white whatever the noise (row 54
                // gives 0.375 * 1.4 = 0.525), rows 51 to 53 depend on it, and rows up to 50 keep
                // their asphalt. The snow's edge therefore wavers over three rows.
                if (edge * 1.4f + 0.3f * n > 0.5f) p.texels[v * 64 + u] = rgb565(220, 224, 230);
            }
        }
        return p;
    };
    t.push_back({"sp_road4", [road] { return road(true, 401); }, 2});
    t.push_back({"sp_road2", [road] { return road(false, 402); }, 2});
    t.push_back({"sp_snowbank",
                 [] { return ground(kSnow, Rgba::rgb(190, 198, 210), 4, 0.5f, 403, 32, 32); }, 2});
    t.push_back(
        {"sp_snow", [] { return ground(kSnow, Rgba::rgb(200, 206, 216), 8, 0.5f, 404); }, 2});
    t.push_back({"sp_pavement",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(200, 204, 210), s.joint = Rgba::rgb(160, 166, 174);
                     s.blockU = 32, s.blockV = 32, s.staggered = false, s.variation = 0.05f,
                     s.seed = 405;
                     return paving(s);
                 },
                 2});
    t.push_back({"sp_canal",
                 [] {
                     Picture p = ground(kIce, Rgba::rgb(140, 156, 170), 12, 0.6f, 406);
                     // The granite wall of the embankment at the near edge.
                     for (int v = 0; v < 10; ++v)
                         for (int u = 0; u < 64; ++u)
                             p.texels[v * 64 + u] = rgb565(110 - v * 3, 100 - v * 3, 100 - v * 2);
                     // Must come after the loop, which fills rows 0 to 9 with the wall and so
                     // covers texel 0.
                     p.texels[0] = rgb565(176, 190, 200);
                     return p;
                 },
                 2});
    t.push_back(
        {"sp_yard",
         [] { return ground(Rgba::rgb(200, 200, 204), Rgba::rgb(120, 116, 110), 6, 0.5f, 407); },
         2});
    t.push_back({"sp_parapet",
                 [] {
                     return stoneWall(Rgba::rgb(120, 100, 100), Rgba::rgb(80, 70, 70),
                                      Rgba::rgb(230, 234, 240), 2, 408);
                 },
                 2});
    t.push_back({"sp_ironrail",
                 [] {
                     return railing(Rgba::rgb(40, 40, 44), Rgba::rgb(120, 100, 100), 0.3f, 4, true,
                                    409);
                 },
                 2});
    t.push_back({"sp_fence",
                 [] { return chainLink(Rgba::rgb(120, 126, 130), Rgba::rgb(80, 84, 88), 410); },
                 2});
    static const char* names[4] = {"sp_classic_a", "sp_classic_b", "sp_classic_c", "sp_classic_d"};
    // Pairs name v with variant v of classic(), so reordering names changes which facade stands
    // wherever profiles() uses a name.
    for (int v = 0; v < 4; ++v) t.push_back({names[v], [v] { return facade(classic(v)); }, 1});
    t.push_back({"sp_factory",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 2, f.bays = 6;
                     f.wall = Rgba::rgb(150, 80, 60), f.trim = Rgba::rgb(200, 200, 200),
                     f.glass = Rgba::rgb(70, 80, 90);
                     f.windowWidth = 0.7f, f.windowHeight = 0.6f, f.seed = 440;
                     return facade(f);
                 },
                 1});
    t.push_back({"sp_warehouse",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 1, f.bays = 3;
                     f.wall = Rgba::rgb(110, 120, 130), f.trim = Rgba::rgb(220, 224, 230),
                     f.glass = Rgba::rgb(60, 64, 70);
                     f.windowWidth = 0.6f, f.windowHeight = 0.7f, f.seed = 441;
                     return facade(f);
                 },
                 1});
    t.push_back({"sp_birch", [] {
                     return tree(Rgba::rgb(150, 160, 150), Rgba::rgb(100, 106, 100),
                                 Rgba::rgb(230, 230, 220), 0.6f, 442);
                 }});
    // Object textures: the arrow boards every city names, the refinery's smoke and fire.
    t.push_back({"bigarrow", [] { return arrowBoard(0); }});
    t.push_back({"bigarrow2", [] { return arrowBoard(1); }});
    t.push_back({"bigarrow3", [] { return arrowBoard(2); }});
    t.push_back({"bigarrow4", [] { return arrowBoard(3); }});
    // Names count frames from 1 while the drawing functions count from 0. The two prefixes differ
    // in the case of their first letter, and refinery() has to repeat each spelling.
    for (int f = 0; f < 4; ++f) {
        t.push_back({"bag_rafinery_smoke_" + std::to_string(f + 1), [f] { return smoke(f); }});
        t.push_back({"Bag_rafinery_fire_" + std::to_string(f + 1), [f] { return fire(f); }});
    }
    t.push_back({"sp_steel", [] {
                     return surface(Rgba::rgb(170, 170, 166), Rgba::rgb(120, 110, 100), 6, 0.4f,
                                    450, 64, 64);
                 }});
    t.push_back({"sp_tank", [] {
                     return stripes(Rgba::rgb(230, 230, 226), Rgba::rgb(200, 60, 50), 8, true, 64,
                                    64);
                 }});
    t.push_back({"sp_lamp", [] {
                     return surface(Rgba::rgb(40, 44, 48), Rgba::rgb(28, 30, 34), 4, 0.3f, 451);
                 }});
    t.push_back({"sp_carton2", [] {
                     return surface(Rgba::rgb(170, 130, 90), Rgba::rgb(140, 100, 70), 3, 0.4f, 452);
                 }});
    t.push_back({"sp_bidon2", [] {
                     return stripes(Rgba::rgb(40, 80, 150), Rgba::rgb(230, 230, 230), 4, true);
                 }});
    t.push_back({"sp_poste", [] {
                     return surface(Rgba::rgb(40, 90, 160), Rgba::rgb(30, 70, 130), 4, 0.2f, 453);
                 }});
    t.push_back(
        {"sp_ramp", [] { return surface(kSnow, Rgba::rgb(190, 200, 214), 4, 0.4f, 454, 64, 64); }});
    t.push_back({"sp_post", [] {
                     return surface(Rgba::rgb(40, 40, 44), Rgba::rgb(30, 30, 34), 4, 0.2f, 455);
                 }});
    return t;
}

// The refinery on the bend's outside: distillation columns with smoke, tanks and a
// flare stack with its fire, on the yard beyond the fence.
void refinery(const Road& road, Props& p, int s, double across, int which) {
    const uint8_t steel = p.texture("sp_steel");
    const uint8_t tank = p.texture("sp_tank");
    const uint8_t smokeTex = p.texture("bag_rafinery_smoke_1");
    const uint8_t fireTex = p.texture("Bag_rafinery_fire_1");
    // Each call adds one object and builds all its shapes into it. which picks the columns (0),
    // the tanks (1) or, for other values, the flare stack.
    trackfile::ObjectRecord& o = p.add(road, s, 0.5, across, 'S');
    Mesh m(o, Props::headingAt(road, s));
    // use() sets the texture for the shapes that follow, so a branch that needs another one must
    // switch before it draws them.
    m.use(steel, 64);
    if (which == 0) {
        m.prism({0, 0, 0}, 90, 1800, 8, 63, 63, true);
        m.prism({-300, 260, 0}, 70, 1400, 8, 63, 63, true);
        // Centred at -150, 130, halfway between the two columns at 0, 0 and -300, 260. Moving a
        // column means moving this box as well.
        m.box({-150, 130, 0}, 200, 30, 700, 63, 32, true);  // the pipe rack between them
        m.use(smokeTex, 64);
        // The smoke starts at 1800, the height of the first column, and the next panel starts at
        // 1400, the height of the second. Each is centred on its column: 30 to 490 has its middle
        // at 260.
        m.panel({0, -260, 1800}, {0, 260, 1800}, 640, 0, 63, 63);
        m.panel({-300, 30, 1400}, {-300, 490, 1400}, 520, 0, 63, 63);
    } else if (which == 1) {
        m.use(tank, 64);
        m.prism({0, 0, 0}, 360, 500, 10, 63, 63, true);
        // The centres are about 728 apart and the radii add up to 660, so the tanks stand clear of
        // each other.
        m.prism({700, 200, 0}, 300, 440, 10, 63, 63, true);
    } else {
        m.prism({0, 0, 0}, 30, 2200, 6, 16, 63, false);
        m.use(fireTex, 64);
        // Starts 20 below the stack's top at 2200, so no gap shows between pipe and flame.
        m.panel({0, -140, 2180}, {0, 140, 2180}, 420, 0, 63, 63);
    }
    o.radius = 800;
}

// Places repeating street furniture first, on segments that steady() accepts, and then the
// refinery, arrow boards and ramp by piece number. As in Rome, segment s reads the road's arrays
// at s - 1, and a positive distance is to the left.
void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t lamp = p.texture("sp_lamp");
    const uint8_t box = p.texture("sp_carton2");
    const uint8_t drum = p.texture("sp_bidon2");
    const uint8_t postbox = p.texture("sp_poste");
    const uint8_t ramp = p.texture("sp_ramp");
    const uint8_t post = p.texture("sp_post");
    const uint8_t arrow = p.texture("bigarrow");
    const std::vector<Profile> prof = profiles();
    for (int s = 1; s < n; ++s) {
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        const Profile& pr = prof[id];
        // Lamps stand on every third segment. The canal has them on the right, by the water, 280 +
        // 40 + 30 = 350 out, and the avenue has them on both sides at 390. The last offset changes
        // sign with the side.
        if ((id == kAvenue || id == kCanal) && s % 3 == 0) {
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 30), 320, 70, lamp, 32);
            if (id == kAvenue)
                addLamp(p, road, s, 0.5, pr.halfRoad + pr.left.band + 30, 320, -70, lamp, 32);
        }
        // A hump is made of two pieces, so matching one index gives each half its own pair of
        // lamps, 330 out on either side.
        if (id == kBridge && road.indexInPiece[s - 1] == 1) {
            addLamp(p, road, s, 0.5, pr.halfRoad + pr.left.band + 20, 260, 0, lamp, 32);
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 20), 260, 0, lamp, 32);
        }
        // At 320 + 40 + 80 = 440 the postbox is 50 further out than the lamps, so the two do not
        // collide on segments that get both, such as 24.
        if (id == kAvenue && s % 10 == 4)
            addBreakable(p, road, s, 0.5, pr.halfRoad + pr.left.band + 80, postbox, 32, 16, 16, 70);
        if (id == kIndustry && s % 6 == 2) {
            const double at = -(pr.halfRoad + pr.right.band + 50);
            // Box and drum share the distance of 390 to the right, and their positions of 0.4 and
            // 0.7 along the segment keep them apart.
            addBreakable(p, road, s, 0.4, at, box, 32, 24, 24, 40);
            addBreakable(p, road, s, 0.7, at, drum, 32, 16, 16, 50);
        }
    }
    // Counts the refinery groups across the whole second pass, so it has to be declared outside
    // the loop.
    int which = 0;
    for (int s = 1; s < n; ++s) {
        const int piece = road.piece[s - 1];
        const int index = road.indexInPiece[s - 1];
        const Profile& pr = prof[road.profile[s - 1]];
        // Matches indexes 1, 5 and 9 of the bend, which build variants 0, 1 and 2 in that order.
        // The test on which stops after the flare stack, however long the bend is. A bend without
        // an index 9 would lose the flare stack.
        if (piece == kRefineryPiece && index % 4 == 1 && which < 3) {
            refinery(road, p, s, pr.halfRoad + pr.left.band + pr.left.pavement + 900, which++);
        }
        // Both pieces turn right by 90, so the left is the outside of the bend. The boards stand
        // 320 + 40 + 200 - 30 = 530 out, just inside the facades.
        if ((piece == 1 || piece == 16) && index == 1) {
            addArrowBoard(p, road, s, pr.halfRoad + pr.left.band + pr.left.pavement - 30, arrow,
                          post);
        }
        // Side 1 puts the ramp on the left, on the straight that follows the refinery's bend.
        if (piece == 13 && index == 5) addRamp(p, road, s, 1, pr.halfRoad, ramp, 260, 60);
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

// Fills the description on first use and returns the same object from then on, so callers may keep
// the reference.
const Description& saintPetersburgDescription() {
    static const Description d = [] {
        Description c;
        c.city = 4;
        c.trackNumber = 10;
        c.mapName = "saint_petersburg";
        c.settings.lighting = 2;
        c.settings.sunAzimuth = 10;
        c.settings.sunElevation = 20;
        c.settings.fog[0] = 206, c.settings.fog[1] = 210, c.settings.fog[2] = 216;
        c.settings.surface[0] = 16, c.settings.surface[1] = 12, c.settings.surface[2] = 8;
        c.settings.helicopterLight = 170;
        c.profiles = profiles();
        c.pieces = pieces();
        // Zero-based indexes of the two straights marked in pieces(). The turns before them give
        // headings of -180 and -270, a right angle apart, so one length corrects the gap along the
        // lap and the other the gap across it.
        c.closeA = 11, c.closeB = 15;
        c.textures = textures();
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

// Passes the finished description to the same writer that Rome uses, so what sets the two tracks
// apart is their data and their props().
KORVANE_GENERATOR(saint_petersburg) {
    city::writeCity(city::saintPetersburgDescription(), out);
}
