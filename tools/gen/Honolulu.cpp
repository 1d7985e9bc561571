// City 0, track 16: an island resort coast at midday. A palm boulevard along the
// beach with low hotels and towers behind, a resort street of shops, a climb
// through green hills to a cliff road above the sea with two waterfalls, a
// hairpin, a short tunnel and a long descent back to the beach. The attract race
// behind the title runs here.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

enum ProfileId { kBeach, kResort, kCliff, kTunnel, kHills, kHairpin, kFalls, kDescent };

const Rgba kSand = Rgba::rgb(232, 214, 170);
const Rgba kSea = Rgba::rgb(30, 140, 180);
const Rgba kShallow = Rgba::rgb(70, 200, 200);
const Rgba kLeaf = Rgba::rgb(70, 150, 50);
const Rgba kMoss = Rgba::rgb(70, 130, 50);

std::vector<Profile> profiles() {
    std::vector<Profile> p(8);
    {
        Profile& b = p[kBeach];  // sea on the right (outside the lap), hotels on the left
        b.halfRoad = 300;
        b.roadTexture = "hw_road4";
        b.right.band = 30, b.right.pavement = 190, b.right.outer = 2600;
        b.right.bandRise = 6, b.right.wallRise = 6, b.right.outerRise = -60;
        b.right.bandTexture = "hw_kerb";
        b.right.pavementTexture = "hw_promenade";
        b.right.outerTexture = "hw_beach";
        b.right.walls = {{"hw_balustrade", 64}};
        b.right.stretched = {"hw_palm", 0, 0, 620, 0, 63, 2, 0};
        b.left.band = 30, b.left.pavement = 220, b.left.outer = 520;
        b.left.bandRise = 6, b.left.wallRise = 6, b.left.outerRise = 6;
        b.left.bandTexture = "hw_kerb";
        b.left.pavementTexture = "hw_sidewalk";
        b.left.outerTexture = "hw_garden";
        b.left.walls = {{"hw_hotel_a", 416}, {"hw_hotel_b", 352}, {"hw_hotel_a", 384},
                        {"hw_hotel_c", 416}, {"hw_hotel_a", 416}, {"hw_hotel_b", 352},
                        {"hw_hotel_c", 416}};
        b.left.raisedEdge = 352;
        b.left.backWalls = {{"hw_tower_a", 1600},
                            {"hw_tower_a", 1600},
                            {"hw_tower_b", 1280},
                            {nullptr, 0},
                            {"hw_tower_b", 1280}};
        b.left.stretched = {"hw_palm", 0, 0, 560, 0, 63, 2, 1};
    }
    {
        Profile& r = p[kResort];
        r.halfRoad = 250;
        r.roadTexture = "hw_road2";
        for (Side* s : {&r.left, &r.right}) {
            s->band = 30, s->pavement = 210, s->outer = 400;
            s->bandRise = s->wallRise = s->outerRise = 6;
            s->bandTexture = "hw_kerb";
            s->pavementTexture = "hw_sidewalk";
            s->outerTexture = "hw_garden";
            s->walls = {{"hw_shops_a", 320},
                        {"hw_shops_b", 320},
                        {"hw_shops_c", 384},
                        {"hw_shops_a", 320},
                        {"hw_hotel_b", 352}};
            s->backWalls = {{"hw_tower_b", 1280}, {nullptr, 0}, {"hw_tower_a", 1600}};
            s->raisedEdge = 320;  // the lowest shop: the towers' feet stand hidden
        }
        r.left.stretched = {"hw_palm", 0, 0, 520, 0, 63, 3, 0};
        r.right.stretched = {"hw_palm", 0, 0, 520, 0, 63, 3, 1};
    }
    {
        Profile& c = p[kCliff];  // rock rising on the left, the sea far below on the right
        c.halfRoad = 260;
        c.roadTexture = "hw_road2";
        c.left.band = 30, c.left.pavement = 70, c.left.outer = 220;
        c.left.bandTexture = "hw_verge";
        c.left.pavementTexture = "hw_verge";
        // One slope from the verge: its face shows the cliff's foot and the rock above
        // (a wall at the foot would hide the slope's lower third, drawn for nothing).
        c.left.outerTexture = "hw_rock";
        c.left.outerRise = 1600;
        c.right.band = 30, c.right.pavement = 90, c.right.outer = 2200;
        c.right.bandTexture = "hw_verge";
        c.right.pavementTexture = "hw_verge";
        c.right.outerTexture = "hw_drop";
        c.right.outerRise = -1100;
        c.right.walls = {{"hw_guardrail", 64}};
        c.right.stretched = {"hw_bush", 0, 0, 240, 0, 63, 3, 1};
    }
    {
        Profile& t = p[kTunnel];
        t.halfRoad = 260;
        t.roadTexture = "hw_road2";
        for (Side* s : {&t.left, &t.right}) {
            s->band = 30, s->pavement = 50, s->outer = 90;
            s->bandTexture = "hw_verge";
            s->pavementTexture = "hw_tunnel_floor";
            s->outerTexture = "hw_tunnel_wall";
            s->outerRise = 420;
            s->walls = {{"hw_tunnel_side", 192}};
        }
        t.cover = "hw_ceiling";
    }
    {
        Profile& h = p[kHills];
        h.halfRoad = 260;
        h.roadTexture = "hw_road2";
        for (Side* s : {&h.left, &h.right}) {
            s->band = 30, s->pavement = 150, s->outer = 900;
            s->bandTexture = "hw_verge";
            s->pavementTexture = "hw_grass";
            s->outerTexture = "hw_grass";
            s->outerRise = 120;
            s->walls = {{"hw_lavawall", 64}, {"hw_lavawall", 64}, {nullptr, 0}};
            s->backWalls = {
                {"hw_house", 320}, {nullptr, 0}, {nullptr, 0}, {"hw_hedge", 160}, {nullptr, 0}};
        }
        h.left.stretched = {"hw_tree", 0, 0, 560, 0, 63, 2, 0};
        h.right.stretched = {"hw_palm", 0, 0, 600, 0, 63, 3, 1};
        h.right.outerRise = -200;
    }
    // The hairpin: the cliff road with the rock kept close on the inside.
    p[kHairpin] = p[kCliff];
    p[kHairpin].left.outer = 60;
    p[kHairpin].left.outerRise = 900;
    // Where the waterfalls come down, the rock leans back farther from the verge.
    p[kFalls] = p[kCliff];
    p[kFalls].left.pavement = 110;
    p[kFalls].left.outer = 260;
    p[kFalls].left.outerRise = 1400;
    // The descent is the hill road with the ramp.
    p[kDescent] = p[kHills];
    return p;
}

std::vector<Piece> pieces() {
    return {
        {420, 0, 0, kBeach, 16},      // the start: the beach boulevard
        {190, 45, 0, kBeach, 16},     //
        {140, 0, 0, kBeach, 16},      //
        {140, 45, 0, kBeach, 16},     //
        {200, 0, 1, kResort, 18},     // closes the ring (along x)
        {47, 90, 2, kResort, 15},     // into the resort street
        {300, 0, 3, kResort, 18},     // closes the ring (along z)
        {39, -90, 4, kResort, 13},    //
        {180, 0, 12, kHills, 18},     // the climb
        {110, 90, 18, kHills, 16},    //
        {90, 0, 24, kCliff, 20},      // the cliff road
        {70, -20, 25, kFalls, 18},    // the first waterfall, ahead on the bend's outside
        {130, 0, 26, kCliff, 20},     //
        {70, -20, 26, kFalls, 18},    // the second
        {60, 0, 26, kCliff, 20},      //
        {52, 165, 28, kHairpin, 13},  // the hairpin
        {130, 0, 24, kCliff, 20},     //
        {150, -35, 20, kTunnel, 18},  // the tunnel
        {520, 0, 8, kDescent, 20},    // the descent
        {79, 90, 0, kBeach, 16},      // back to the beach
    };
}

AsphaltStyle road(bool wide) {
    AsphaltStyle a;
    a.base = Rgba::rgb(86, 86, 90);
    a.centre = wide ? CentreLine::Double : CentreLine::Dashed;
    a.centrePaint = wide ? Rgba::rgb(240, 200, 60) : Rgba::rgb(240, 240, 230);
    a.laneLine = wide ? 0.5f : 0;
    a.wear = 0.4f;
    a.seed = wide ? 11 : 12;
    return a;
}

FacadeStyle hotel(int variant) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.balconies = true;
    f.seed = 40 + variant;
    switch (variant) {
        case 0:
            f.floors = 4, f.bays = 4, f.wall = Rgba::rgb(245, 240, 228),
            f.glass = Rgba::rgb(70, 130, 160);
            break;
        case 1:
            f.floors = 3, f.bays = 5, f.wall = Rgba::rgb(250, 214, 180),
            f.glass = Rgba::rgb(60, 110, 140);
            f.shutters = true, f.shutter = Rgba::rgb(40, 140, 140), f.balconies = false;
            break;
        default:
            f.floors = 4, f.bays = 3, f.wall = Rgba::rgb(200, 230, 225),
            f.glass = Rgba::rgb(50, 100, 130);
            f.shopFloor = 1, f.awnings = true, f.awning = Rgba::rgb(30, 140, 150);
            break;
    }
    return f;
}

FacadeStyle tower(int variant) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 12, f.bays = 6;
    f.balconies = variant == 0;
    f.wall = variant == 0 ? Rgba::rgb(238, 236, 230) : Rgba::rgb(222, 210, 190);
    f.glass = Rgba::rgb(80, 140, 175);
    f.windowWidth = 0.7f, f.windowHeight = 0.5f;
    f.cornice = true;
    f.seed = 50 + variant;
    return f;
}

FacadeStyle shops(int variant) {
    FacadeStyle f;
    f.width = 128, f.height = 64;
    f.floors = 2, f.bays = 3;
    f.shopFloor = 1, f.awnings = true;
    const Rgba walls[3] = {Rgba::rgb(250, 236, 200), Rgba::rgb(240, 200, 190),
                           Rgba::rgb(210, 230, 240)};
    const Rgba awnings[3] = {Rgba::rgb(210, 60, 50), Rgba::rgb(40, 120, 180),
                             Rgba::rgb(40, 150, 90)};
    f.wall = walls[variant];
    f.awning = awnings[variant];
    f.glass = Rgba::rgb(50, 70, 90);
    f.shutters = variant == 1;
    f.seed = 60 + variant;
    return f;
}

Picture beach() {
    // From the promenade wall: sand, the wet edge and foam, then the shallows and the sea.
    Sheet sh(64, 64, 2, kSand);
    for (int y = 0; y < sh.c.height(); ++y) {
        const float v = y / 2.0f;
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f;
            const float shore = 18 + 2.5f * tiledNoise(5, u / 16, 0, 4, 1, 2);
            Rgba c;
            if (v < shore) {
                c = mix(kSand, Rgba::rgb(205, 185, 140), std::max(0.0f, (v - shore + 5) / 5));
            } else {
                const float t = std::min(1.0f, (v - shore) / 30.0f);
                c = mix(kShallow, kSea, std::sqrt(t));
                const float wave =
                    std::sin((v - shore) * 0.7f + 2 * tiledNoise(8, u / 16, v / 8, 4, 8, 2));
                if (v < shore + 4 || wave > 0.85f)
                    c = mix(c, Rgba::rgb(240, 250, 250), v < shore + 4 ? 0.8f : 0.35f);
            }
            sh.c.at(x, y) = c;
        }
    }
    sh.grain(9, 2, 0.04f, 2);
    Picture p = sh.picture();
    p.texels[0] = rgb565(48, 160, 190);  // the far pairs show the sea
    return p;
}

Picture drop() {
    // Below the guard rail: grass and rock falling steeply to the sea.
    Sheet sh(64, 64, 2, kSea);
    for (int y = 0; y < sh.c.height(); ++y) {
        const float v = y / 2.0f;
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f;
            const float n = tiledNoise(21, u / 8, v / 8, 8, 8, 3);
            Rgba c;
            if (v < 14 + 4 * n) {
                c = mix(Rgba::rgb(80, 140, 60), Rgba::rgb(60, 110, 45), 0.5f + n);
            } else if (v < 40 + 6 * n) {
                c = mix(Rgba::rgb(90, 80, 70), Rgba::rgb(60, 55, 52), 0.5f + n);
            } else {
                c = mix(Rgba::rgb(230, 245, 245), kSea, std::min(1.0f, (v - 40) / 10.0f));
            }
            sh.c.at(x, y) = c;
        }
    }
    Picture p = sh.picture();
    p.texels[0] = rgb565(70, 120, 60);
    return p;
}

Picture cliffFace() {
    // The rock slope from the verge up, row 0 at the foot: a finer, less mossy foot
    // over the slope's lowest 480 of 1600, then the rock at twice its texel size.
    constexpr int kSide = 128, kFootRows = 38;
    const Picture foot = rock(Rgba::rgb(96, 88, 80), Rgba::rgb(58, 54, 52), kMoss, 0.25f, 11);
    const Picture above =
        rock(Rgba::rgb(92, 84, 76), Rgba::rgb(60, 56, 54), kMoss, 0.35f, 10, 64, 64);
    Picture p{kSide, kSide, std::vector<uint16_t>(kSide * kSide), false};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            p.texels[y * kSide + x] =
                y < kFootRows ? foot.texels[(y * foot.height / kFootRows) * foot.width + x]
                              : above.texels[(y / 2) * above.width + x / 2];
        }
    }
    return p;
}

Picture waterfall(int which, int frame) {
    // Falling water streaks over dark rock; each frame moves the streaks down.
    Sheet sh(64, 64, 2, Rgba::rgb(40, 46, 50));
    for (int y = 0; y < sh.c.height(); ++y) {
        for (int x = 0; x < sh.c.width(); ++x) {
            const float u = x / 2.0f, v = y / 2.0f + frame * 16.0f;
            const float edge = std::min(u, 63 - u) / 10.0f;
            const float streak = tiledNoise(70 + which, u / 2, v / 16, 32, 4, 3);
            const float k =
                std::clamp(0.55f + streak * 1.2f, 0.0f, 1.0f) * std::min(1.0f, edge + 0.15f);
            sh.c.at(x, y) = mix(Rgba::rgb(70, 110, 130), Rgba::rgb(235, 245, 250), k);
        }
    }
    return sh.picture(true);
}

std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(40, 110, 210);
    sky.horizon = Rgba::rgb(175, 215, 240);
    sky.ground = Rgba::rgb(40, 120, 150);
    sky.distant = Rgba::rgb(60, 150, 180);
    sky.cloud = Rgba::rgb(255, 255, 255);
    sky.clouds = 0.45f;
    sky.sunGlow = Rgba::rgb(255, 250, 220, 0.55f);
    // Where the sun stands over the start straight (the attract race's first view).
    sky.sunColumn = 182, sky.sunRow = 18;
    sky.skyline = skyart::Skyline::Resort;
    sky.skylineNear = Rgba::rgb(70, 120, 90);
    sky.skylineFar = Rgba::rgb(120, 160, 185);
    sky.seed = 16;
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    t.push_back({"hw_road4", [] { return asphalt(road(true)); }, 2});
    t.push_back({"hw_road2", [] { return asphalt(road(false)); }, 2});
    t.push_back({"hw_kerb",
                 [] {
                     return kerb(Rgba::rgb(110, 108, 104), Rgba::rgb(205, 200, 190),
                                 Rgba::rgb(0, 0, 0), false, 3);
                 },
                 2});
    t.push_back({"hw_promenade",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(226, 206, 176), s.joint = Rgba::rgb(180, 160, 130);
                     s.blockU = 16, s.blockV = 8, s.seed = 5;
                     return paving(s);
                 },
                 2});
    t.push_back({"hw_sidewalk",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(200, 196, 188), s.joint = Rgba::rgb(150, 146, 140);
                     s.blockU = 16, s.blockV = 16, s.staggered = false, s.seed = 6;
                     return paving(s);
                 },
                 2});
    t.push_back({"hw_garden",
                 [] { return ground(Rgba::rgb(80, 150, 60), Rgba::rgb(60, 120, 45), 8, 0.6f, 7); },
                 2});
    t.push_back({"hw_grass",
                 [] { return ground(Rgba::rgb(96, 160, 64), Rgba::rgb(70, 130, 50), 10, 0.7f, 8); },
                 2});
    t.push_back(
        {"hw_verge",
         [] { return ground(Rgba::rgb(150, 140, 110), Rgba::rgb(120, 110, 90), 4, 0.5f, 9); }, 2});
    t.push_back({"hw_beach", beach, 2});
    t.push_back({"hw_drop", drop, 2});
    t.push_back({"hw_rock", cliffFace, 1});
    t.push_back({"hw_balustrade",
                 [] {
                     return railing(Rgba::rgb(245, 245, 240), Rgba::rgb(230, 226, 215), 0.25f, 4,
                                    true, 12);
                 },
                 2});
    t.push_back({"hw_guardrail",
                 [] { return guardRail(Rgba::rgb(190, 195, 200), Rgba::rgb(120, 100, 80), 13); },
                 2});
    t.push_back({"hw_lavawall",
                 [] {
                     return stoneWall(Rgba::rgb(70, 66, 64), Rgba::rgb(40, 38, 38),
                                      Rgba::rgb(90, 86, 82), 2, 14);
                 },
                 2});
    t.push_back({"hw_hedge",
                 [] {
                     return tree(Rgba::rgb(90, 160, 60), Rgba::rgb(40, 90, 30),
                                 Rgba::rgb(90, 70, 50), 1.6f, 15);
                 },
                 2});
    t.push_back({"hw_tunnel_floor",
                 [] { return ground(Rgba::rgb(90, 90, 92), Rgba::rgb(70, 70, 72), 4, 0.4f, 16); },
                 2});
    t.push_back({"hw_tunnel_wall",
                 [] {
                     return concrete(Rgba::rgb(150, 146, 138), Rgba::rgb(100, 98, 94), 2, false,
                                     Rgba{}, 17);
                 },
                 1});
    t.push_back({"hw_tunnel_side",
                 [] {
                     return concrete(Rgba::rgb(200, 196, 186), Rgba::rgb(120, 118, 112), 2, true,
                                     Rgba::rgb(255, 240, 200), 18);
                 },
                 1});
    t.push_back({"hw_ceiling",
                 [] {
                     return concrete(Rgba::rgb(110, 108, 104), Rgba::rgb(70, 70, 70), 4, true,
                                     Rgba::rgb(255, 245, 210), 19);
                 },
                 1});
    for (int v = 0; v < 3; ++v) {
        static const char* names[3] = {"hw_hotel_a", "hw_hotel_b", "hw_hotel_c"};
        t.push_back({names[v], [v] { return facade(hotel(v)); }, 1});
    }
    t.push_back({"hw_tower_a", [] { return facade(tower(0)); }, 1});
    t.push_back({"hw_tower_b", [] { return facade(tower(1)); }, 1});
    for (int v = 0; v < 3; ++v) {
        static const char* names[3] = {"hw_shops_a", "hw_shops_b", "hw_shops_c"};
        t.push_back({names[v], [v] { return facade(shops(v)); }, 1});
    }
    t.push_back({"hw_house",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 64, f.floors = 2, f.bays = 3;
                     f.wall = Rgba::rgb(240, 230, 200), f.shutters = true,
                     f.shutter = Rgba::rgb(170, 80, 60);
                     f.seed = 70;
                     return facade(f);
                 },
                 1});
    t.push_back({"hw_palm", [] { return palm(kLeaf, Rgba::rgb(130, 100, 70), 0.6f, 20); }});
    t.push_back({"hw_tree", [] {
                     return tree(Rgba::rgb(100, 170, 60), Rgba::rgb(40, 100, 40),
                                 Rgba::rgb(100, 80, 60), 0.8f, 21);
                 }});
    t.push_back({"hw_bush", [] {
                     return tree(Rgba::rgb(110, 160, 60), Rgba::rgb(50, 100, 40),
                                 Rgba::rgb(100, 80, 60), 1.4f, 22);
                 }});
    // Object textures.
    t.push_back({"hw_lamp", [] {
                     return surface(Rgba::rgb(60, 70, 66), Rgba::rgb(40, 46, 44), 4, 0.3f, 30, 32,
                                    32);
                 }});
    t.push_back({"hw_planter_jardi",
                 [] { return stripes(Rgba::rgb(180, 90, 60), Rgba::rgb(80, 150, 60), 4, true); }});
    t.push_back({"hw_paras", [] {
                     return stripes(Rgba::rgb(250, 250, 245), Rgba::rgb(230, 80, 70), 8, false);
                 }});
    t.push_back({"hw_hotdog", [] {
                     return stripes(Rgba::rgb(250, 220, 90), Rgba::rgb(240, 240, 240), 6, false);
                 }});
    t.push_back({"hw_island", [] {
                     return stripes(Rgba::rgb(220, 210, 190), Rgba::rgb(90, 150, 60), 4, true, 64,
                                    64);
                 }});
    t.push_back(
        {"hw_ramp",
         [] { return stripes(Rgba::rgb(240, 200, 40), Rgba::rgb(40, 40, 40), 8, false, 64, 64); }});
    t.push_back({"hw_portal", [] {
                     return rock(Rgba::rgb(96, 88, 80), Rgba::rgb(58, 54, 52),
                                 Rgba::rgb(70, 130, 50), 0.3f, 33, 64, 64);
                 }});
    t.push_back({"hw_post", [] {
                     return surface(Rgba::rgb(200, 200, 200), Rgba::rgb(150, 150, 150), 4, 0.2f, 31,
                                    32, 32);
                 }});
    t.push_back({"hw_pool", [] {
                     return water(Rgba::rgb(30, 110, 130), Rgba::rgb(120, 200, 210),
                                  Rgba::rgb(240, 250, 250), 12, 32);
                 }});
    for (int w = 1; w <= 2; ++w) {
        for (int f = 0; f < 4; ++f) {
            const std::string name =
                "Haw_waterfall" + std::to_string(w) + (f ? "_" + std::to_string(f + 1) : "");
            t.push_back({name, [w, f] { return waterfall(w, f); }});
        }
    }
    return t;
}

// The rock over a tunnel mouth at section s: a hillside face round the opening
// that climbs from the sea side, where its foot goes down the drop, to the cliff,
// and a top that rises away from the mouth over the tunnel and falls back to the
// cover. `into` is +1 where the tunnel lies ahead along the road, -1 behind.
void addRockPortal(Props& props, const Road& road, int s, int into, uint8_t texture) {
    trackfile::ObjectRecord& o = props.add(road, s + 1, 0.04, 0, 'S');
    Mesh m(o, Props::headingAt(road, s + 1));
    m.use(texture, 64);
    // Columns across (toward point 8, the cliff), the face's lower and upper edges.
    // The opening (half 440, 420 high) is the span between columns 3 and 5.
    constexpr int kColumns = 8;
    const double left[kColumns] = {-1600, -1150, -700, -440, 0, 440, 800, 1600};
    const double lower[kColumns] = {-1000, -640, -260, 0, 0, 0, 0, 0};
    const double upper[kColumns] = {-1000, 240, 700, 880, 1000, 1120, 1450, 1900};
    const double ridge = 520, back = 900;  // along, from the face
    const double rise = 260;               // the ridge above the face's edge
    // Where the top comes down behind the ridge: over the cover, lower on the sea side.
    const double rearUp[kColumns] = {-1000, -60, 480, 560, 600, 560, 900, 1900};
    auto uOf = [](double l) { return (l + 1600) * 127 / 3200; };
    auto vOf = [](double up) { return (up + 1000) * 127 / 2900; };
    // A quad shown toward `out` (along, left, up), whichever way its corners run.
    auto quad = [&](const Local& a, const Local& b, const Local& c, const Local& d,
                    const Local& out) {
        const double e[3] = {b.along - a.along, b.left - a.left, b.up - a.up};
        const double f[3] = {d.along - a.along, d.left - a.left, d.up - a.up};
        const double n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2],
                             e[0] * f[1] - e[1] * f[0]};
        const bool flip = n[0] * out.along + n[1] * out.left + n[2] * out.up < 0;
        const Local* q[4] = {&a, flip ? &d : &b, &c, flip ? &b : &d};
        int v[4];
        for (int k = 0; k < 4; ++k) v[k] = m.vertex(*q[k]);
        // Texel coordinates from the corners' place across and up (the faces of a
        // quad read them corner by corner).
        m.face(v[0], v[2], v[1], uOf(q[0]->left), vOf(q[0]->up), uOf(q[2]->left), vOf(q[2]->up),
               uOf(q[1]->left), vOf(q[1]->up));
        m.face(v[0], v[3], v[2], uOf(q[0]->left), vOf(q[0]->up), uOf(q[3]->left), vOf(q[3]->up),
               uOf(q[2]->left), vOf(q[2]->up));
    };
    const double out = -into;  // the face looks out of the tunnel
    for (int i = 0; i + 1 < kColumns; ++i) {
        const bool opening = i == 3 || i == 4;
        const double lo0 = opening ? 420 : lower[i], lo1 = opening ? 420 : lower[i + 1];
        const Local a{0, left[i], lo0}, b{0, left[i + 1], lo1};
        const Local c{0, left[i + 1], upper[i + 1]}, d{0, left[i], upper[i]};
        quad(a, b, c, d, {out, 0, 0});
        // The top: up to the ridge, then down toward the cover behind it; the foot on
        // the sea side stays at its depth.
        auto top = [&](int k, double at, double extra) {
            const double h = k == 0 ? upper[0] : upper[k] + extra;
            return Local{into * at, left[k], h};
        };
        const Local r0 = top(i, ridge, rise), r1 = top(i + 1, ridge, rise);
        quad(d, c, r1, r0, {out * 0.3, 0, 1});
        auto rear = [&](int k) { return Local{into * back, left[k], rearUp[k]}; };
        const Local b0 = rear(i), b1 = rear(i + 1);
        quad(r0, r1, b1, b0, {-out * 0.5, 0, 1});
        // Underneath on the sea side, from the face's foot back under the ridge.
        if (lower[i] < 0 || lower[i + 1] < 0) {
            const Local f0{into * back, left[i], lower[i]},
                f1{into * back, left[i + 1], lower[i + 1]};
            quad(a, b, f1, f0, {0, -0.3, -1});
        }
    }
    // The cliff end, against the rock face.
    const int e = kColumns - 1;
    quad({0, left[e], lower[e]}, {0, left[e], upper[e]}, {into * ridge, left[e], upper[e] + rise},
         {into * back, left[e], lower[e]}, {0, 1, 0});
    o.radius = static_cast<int16_t>(std::lround(1700 / 4.0));
}

void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t lamp = p.texture("hw_lamp");
    const uint8_t planter = p.texture("hw_planter_jardi");
    const uint8_t parasol = p.texture("hw_paras");
    const uint8_t stand = p.texture("hw_hotdog");
    const uint8_t island = p.texture("hw_island");
    const uint8_t ramp = p.texture("hw_ramp");
    const uint8_t post = p.texture("hw_post");
    const uint8_t arrow = p.texture("bigarrow");
    const uint8_t fall[2] = {p.texture("Haw_waterfall1"), p.texture("Haw_waterfall2")};
    const uint8_t pool = p.texture("hw_pool");
    const uint8_t portal = p.texture("hw_portal");
    const std::vector<Profile> prof = profiles();
    for (int s = 1; s < n; ++s) {
        const Profile& pr = prof[road.profile[s - 1]];
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        // Lamps on the beach promenade and the resort pavements, arms over the road.
        if ((id == kBeach || id == kResort) && s % 3 == 0) {
            const double at = -(pr.halfRoad + pr.right.band + 40);
            addLamp(p, road, s, 0.5, at, 300, 90, lamp, 32);
        }
        // Café and beach furniture on the pavements.
        if (id == kResort && s % 5 == 2) {
            const double at = pr.halfRoad + pr.left.band + pr.left.pavement * 0.6;
            addBreakable(p, road, s, 0.3, at, planter, 32, 24, 24, 40);
            addBreakable(p, road, s, 0.7, at, parasol, 32, 30, 30, 12);
        }
        if (id == kBeach && s % 7 == 4) {
            const double at = -(pr.halfRoad + pr.right.band + pr.right.pavement * 0.6);
            addBreakable(p, road, s, 0.5, at, stand, 32, 40, 24, 80);
        }
    }
    // The two waterfalls on the rock faces, with pools at their feet; an arrow board
    // at the hairpin's outside, the tunnel's mouths, a ramp on the descent beside the
    // lanes, an island on the boulevard's centre line.
    int falls = 0;
    for (int s = 1; s < n; ++s) {
        const int id = road.profile[s - 1], next = road.profile[s % n];
        const int index = road.indexInPiece[s - 1];
        const Profile& pr = prof[id];
        if (id == kFalls && index == 1 && falls < 2) {
            // On the slope a little above the verge, leaning back with it.
            const double at = pr.halfRoad + pr.left.band + pr.left.pavement + 30;
            trackfile::ObjectRecord& o = p.add(road, s, 0.5, at, 'S');
            Mesh m(o, Props::headingAt(road, s));
            m.use(fall[falls], 64);
            const int a = m.vertex({-230, 0, 0}), b = m.vertex({230, 0, 0});
            const int c = m.vertex({200, 180, 960}), d = m.vertex({-200, 180, 960});
            m.twoSidedQuad(a, b, c, d, 0, 0, 63, 63);
            m.use(pool, 64);
            const int e = m.vertex({-280, 0, 4}), f = m.vertex({280, 0, 4});
            const int g = m.vertex({260, -100, 4}), h = m.vertex({-260, -100, 4});
            m.quad(e, h, g, f, 0, 0, 63, 31);
            o.radius = 250;
            ++falls;
        }
        if (id == kHairpin && index == 1) {
            addArrowBoard(p, road, s, -(pr.halfRoad + pr.right.band + pr.right.pavement - 20),
                          arrow, post);
        }
        if (id != kTunnel && next == kTunnel) addRockPortal(p, road, s, 1, portal);
        if (id == kTunnel && next != kTunnel) addRockPortal(p, road, s, -1, portal);
        if (id == kDescent && index == 8) addRamp(p, road, s, -1, pr.halfRoad, ramp, 240, 60);
        if (id == kBeach && road.piece[s - 1] == 2 && index == 4) {
            addObstacle(p, road, s, 0.5, island, 64, 180, 60, 30);
        }
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

const Description& honoluluDescription() {
    static const Description d = [] {
        Description c;
        c.city = 0;
        c.trackNumber = 16;
        c.mapName = "honolulu";
        c.settings.lighting = 1;
        c.settings.sunAzimuth = 4;
        c.settings.sunElevation = 70;
        c.settings.fog[0] = 175, c.settings.fog[1] = 215, c.settings.fog[2] = 240;
        c.settings.surface[0] = 12, c.settings.surface[1] = 8, c.settings.surface[2] = 4;
        c.settings.helicopterLight = 200;
        c.profiles = profiles();
        c.pieces = pieces();
        c.closeA = 4, c.closeB = 6;
        c.textures = textures();
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

KORVANE_GENERATOR(honolulu) {
    city::writeCity(city::honoluluDescription(), out);
}
