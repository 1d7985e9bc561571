// City 3, track 07: an old stone city at sunset. The start runs along the river
// embankment under plane trees, then the lap dives into narrow winding lanes of
// ochre palaces on cobbles, through a covered arcade and across two squares with
// café tables and an obelisk, and back down to the river.
#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/gen/CityArt.h"
#include "tools/gen/CityTrack.h"
#include "tools/gen/SkyArt.h"

namespace city {
namespace {

// Describes one city lap as data and hands it to the shared track writer: road cross-sections, an
// ordered list of pieces, textures as named drawing functions, and a routine that places props
// along the built road. The parts meet through plain values. Enum values index the table from
// profiles() and are stored in the pieces, texture names tie cross-sections and props to drawings,
// and piece numbers in props() and the closing indexes count positions in pieces().
// romeDescription() gathers it all once, and the generator at the end passes the result to
// writeCity().
enum ProfileId { kEmbankment, kLane, kArcade, kSquare };

// Builds a fresh table on each call, with one slot for each ProfileId, so the size 4 and the enum
// must grow together. romeDescription() and props() both call it, and since it depends on no
// outside state they work from equal tables.
std::vector<Profile> profiles() {
    std::vector<Profile> p(4);
    {
        Profile& e = p[kEmbankment];  // the river on the right
        e.halfRoad = 280;
        e.roadTexture = "ro_road";
        e.right.band = 30, e.right.pavement = 220, e.right.outer = 1800;
        // A negative outerRise makes the ground beyond the pavement fall to the river, while the
        // kerb and pavement stay 8 above the road.
        e.right.bandRise = e.right.wallRise = 8, e.right.outerRise = -420;
        e.right.bandTexture = "ro_kerb";
        e.right.pavementTexture = "ro_travertine";
        e.right.outerTexture = "ro_river";
        e.right.walls = {{"ro_parapet", 64}};
        e.right.stretched = {"ro_plane", 0, 0, 640, 0, 63, 2, 0};
        e.left.band = 30, e.left.pavement = 180, e.left.outer = 300;
        e.left.bandRise = e.left.wallRise = e.left.outerRise = 8;
        e.left.bandTexture = "ro_kerb";
        e.left.pavementTexture = "ro_travertine";
        e.left.outerTexture = "ro_travertine";
        e.left.walls = {{"ro_palazzo_a", 640},
                        {"ro_palazzo_b", 576},
                        {"ro_palazzo_c", 640},
                        {"ro_palazzo_d", 704}};
        // Ends in 1 where the right bank's row ends in 0, so the two rows of trees are not set
        // alike.
        e.left.stretched = {"ro_plane", 0, 0, 600, 0, 63, 2, 1};
    }
    {
        Profile& l = p[kLane];
        l.halfRoad = 210;
        l.roadTexture = "ro_cobbles";
        // Both sides are filled through one pointer, so the lane is symmetric. Its pavement ends
        // 210 + 20 + 60 = 290 from the centre line, and props() builds its lantern and arrow board
        // positions from the same fields, so they follow a change of width.
        for (Side* s : {&l.left, &l.right}) {
            s->band = 20, s->pavement = 60, s->outer = 200;
            s->bandRise = s->wallRise = s->outerRise = 6;
            s->bandTexture = "ro_gutter";
            s->pavementTexture = "ro_travertine";
            s->outerTexture = "ro_travertine";
            s->walls = {{"ro_palazzo_b", 704},
                        {"ro_palazzo_c", 768},
                        {"ro_palazzo_a", 704},
                        {"ro_palazzo_d", 768},
                        {"ro_palazzo_e", 640}};
        }
    }
    {
        Profile& a = p[kArcade];
        a.halfRoad = 210;
        a.roadTexture = "ro_cobbles";
        for (Side* s : {&a.left, &a.right}) {
            s->band = 20, s->pavement = 70, s->outer = 60;
            // The outer strip climbs 520 over a width of just 60, which makes it a steep wall
            // behind the arches instead of ground.
            s->bandRise = s->wallRise = 6, s->outerRise = 520;
            s->bandTexture = "ro_gutter";
            s->pavementTexture = "ro_travertine";
            s->outerTexture = "ro_arcade_wall";
            s->walls = {{"ro_arcade", 352}};
        }
        // The other three profiles leave cover at its default, so the vault belongs to the arcade
        // alone.
        a.cover = "ro_vault";
    }
    {
        Profile& q = p[kSquare];
        q.halfRoad = 260;
        q.roadTexture = "ro_cobbles";
        for (Side* s : {&q.left, &q.right}) {
            s->band = 20, s->pavement = 520, s->outer = 200;
            s->bandRise = s->wallRise = s->outerRise = 6;
            s->bandTexture = "ro_gutter";
            s->pavementTexture = "ro_piazza";
            s->outerTexture = "ro_travertine";
            s->walls = {{"ro_church", 960},
                        {"ro_palazzo_a", 704},
                        {"ro_palazzo_e", 704},
                        {"ro_palazzo_c", 768}};
        }
        // Must stay after the loop, which gives both sides the same list and would overwrite this
        // one. The left list starts with the church and this one ends with it, so the lists do not
        // begin with the same building on both sides.
        q.right.walls = {{"ro_palazzo_d", 704}, {"ro_palazzo_b", 704}, {"ro_church", 960}};
        q.left.stretched = {"ro_pine", 0, 0, 560, 0, 63, 3, 0};
    }
    return p;
}

// The order is the lap, and the position of a line is its identity, counted from 0: props() looks
// for pieces 3, 12 and 20, and romeDescription() names 2 and 20 as the closing ones. Adding or
// removing a line before them means renumbering those places. The second values are turns that add
// up to 360 (30 + 120 - 50 + 50 - 60 + 90 + 45 - 45 + 90 + 30 - 30 + 90), so the lap ends heading
// the way it began.
std::vector<Piece> pieces() {
    return {
        {500, 0, 0, kEmbankment, 18},   // the start along the river
        {200, 30, 0, kEmbankment, 18},  //
        {200, 0, 0, kEmbankment, 18},   // closes the ring (along)
        {70, 120, 1, kLane, 14},        // sharp into the old city
        {110, 0, 2, kLane, 14},         //
        {50, -50, 2, kLane, 14},        //
        {80, 0, 2, kLane, 14},          //
        {50, 50, 2, kLane, 14},         //
        {90, 0, 2, kLane, 14},          //
        {47, -60, 3, kLane, 15},        //
        {110, 0, 4, kArcade, 14},       // the arcade
        {35, 90, 4, kLane, 12},         //
        {180, 0, 5, kSquare, 15},       // the first square
        {63, 45, 6, kLane, 15},         //
        {200, 0, 6, kLane, 14},         //
        {63, -45, 7, kLane, 15},        //
        {160, 0, 6, kLane, 15},         //
        {40, 90, 5, kLane, 13},         //
        {70, 30, 4, kLane, 15},         //
        {70, -30, 4, kLane, 15},        //
        {160, 0, 3, kSquare, 15},       // the second square; closes the ring (across)
        {94, 90, 0, kEmbankment, 16},   // back to the river
    };
}

// v must be 0 to 4, because it indexes walls directly. The comparisons with v below give each
// variant its features: 1 has darker shutters, 2 has arches, 3 has balconies and awnings, and 4
// has no shutters.
FacadeStyle palazzo(int v) {
    FacadeStyle f;
    f.width = 128, f.height = 128;
    f.floors = 5, f.bays = 4;
    const Rgba walls[5] = {Rgba::rgb(214, 150, 80), Rgba::rgb(190, 100, 64),
                           Rgba::rgb(226, 190, 120), Rgba::rgb(200, 130, 110),
                           Rgba::rgb(230, 210, 170)};
    f.wall = walls[v];
    f.trim = Rgba::rgb(236, 222, 190);
    f.frame = Rgba::rgb(230, 220, 196);
    f.glass = Rgba::rgb(50, 40, 36);
    f.shutters = v != 4;
    f.shutter = v == 1 ? Rgba::rgb(60, 90, 60) : Rgba::rgb(80, 110, 70);
    f.windowWidth = 0.36f, f.windowHeight = 0.56f;
    f.arched = v == 2;
    f.balconies = v == 3;
    // The comparisons bind before the question mark, so variants 0 and 3 get one shop floor and
    // the others none.
    f.shopFloor = v == 0 || v == 3 ? 1 : 0;
    f.awnings = v == 3;
    f.awning = Rgba::rgb(150, 40, 40);
    f.grainAmount = 0.1f;
    // Gives 330 to 334, so each variant has its own seed, and none collides with the church's 340
    // or the arcade's 341.
    f.seed = 330 + v;
    return f;
}

// Pairs each name with a function that draws the picture when called, so building this list draws
// nothing. The functions outlive this call, which is why they capture sky and v by value: a
// reference to either local would dangle.
std::vector<Art> textures() {
    std::vector<Art> t;
    skyart::SkyStyle sky;
    sky.zenith = Rgba::rgb(60, 60, 120);
    // The fog in romeDescription() has the same colour, 250, 160, 90, so that distant scenery can
    // fade into the horizon. Change the two together.
    sky.horizon = Rgba::rgb(250, 160, 90);
    sky.ground = Rgba::rgb(60, 44, 40);
    sky.distant = Rgba::rgb(120, 80, 64);
    sky.cloud = Rgba::rgb(250, 130, 110);
    sky.clouds = 0.45f;
    sky.sunGlow = Rgba::rgb(255, 210, 120, 0.8f);
    // The setting sun ahead of the start along the river.
    sky.sunColumn = 24, sky.sunRow = 76;
    sky.skyline = skyart::Skyline::Domes;
    sky.skylineNear = Rgba::rgb(90, 60, 60);
    sky.skylineFar = Rgba::rgb(130, 90, 80);
    sky.windows = Rgba::rgb(255, 200, 120, 0.1f);
    sky.seed = 7;
    // The capture copies sky at this point, so a setting changed below this line would not reach
    // the picture.
    t.push_back(
        {"sky", [sky] {
             return Picture{skyart::kSkyWidth, skyart::kSkyHeight, skyart::skyTexels(sky), false};
         }});
    t.push_back(
        {"flare", [] {
             return Picture{skyart::kFlareSide, skyart::kFlareSide, skyart::flareTexels(), true};
         }});
    t.push_back({"ro_road",
                 [] {
                     AsphaltStyle a;
                     a.base = Rgba::rgb(80, 76, 74), a.wear = 0.6f, a.seed = 301;
                     return asphalt(a);
                 },
                 2});
    t.push_back({"ro_cobbles",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(96, 90, 84), s.joint = Rgba::rgb(60, 56, 52);
                     s.blockU = 8, s.blockV = 8, s.variation = 0.2f, s.seed = 302;
                     return paving(s);
                 },
                 2});
    t.push_back(
        {"ro_kerb",
         [] { return kerb(Rgba::rgb(90, 86, 80), Rgba::rgb(214, 204, 180), Rgba{}, false, 303); },
         2});
    t.push_back(
        {"ro_gutter",
         [] { return kerb(Rgba::rgb(70, 66, 62), Rgba::rgb(200, 190, 168), Rgba{}, false, 304); },
         2});
    t.push_back({"ro_travertine",
                 [] {
                     PavingStyle s;
                     s.stone = Rgba::rgb(214, 200, 170), s.joint = Rgba::rgb(170, 156, 130);
                     s.blockU = 32, s.blockV = 16, s.variation = 0.08f, s.seed = 305;
                     return paving(s);
                 },
                 2});
    t.push_back({"ro_piazza",
                 [] {
                     PavingStyle s;
                     // The joints are lighter than the stones, the reverse of ro_cobbles. With
                     // equal 8 by 8 blocks, this contrast is what sets the square's paving apart
                     // from its road.
                     s.stone = Rgba::rgb(120, 112, 104), s.joint = Rgba::rgb(200, 190, 170);
                     s.blockU = 8, s.blockV = 8, s.variation = 0.18f, s.seed = 306;
                     Picture p = paving(s);
                     return p;
                 },
                 4});
    t.push_back({"ro_river",
                 [] {
                     // The embankment's wall falling to the water, then the river.
                     Picture wall = rock(Rgba::rgb(170, 150, 120), Rgba::rgb(130, 116, 96),
                                         Rgba::rgb(80, 100, 60), 0.3f, 307, 64, 64);
                     Picture river = water(Rgba::rgb(70, 84, 56), Rgba::rgb(150, 130, 90),
                                           Rgba::rgb(180, 170, 130), 2, 308);
                     Picture p = river;
                     // Rows 0 to 19 come from the wall and rows 20 to 63 stay river. Both pictures
                     // are indexed as v * 64 + u, so both have to be 64 texels wide for the rows
                     // to line up.
                     for (int v = 0; v < 20; ++v)
                         for (int u = 0; u < 64; ++u)
                             p.texels[v * 64 + u] = wall.texels[v * 64 + u];
                     // Texel 0 lies in the rows just copied, so this has to follow the loop or the
                     // wall would replace it.
                     p.texels[0] = rgb565(80, 90, 62);
                     return p;
                 },
                 2});
    t.push_back({"ro_parapet",
                 [] {
                     return stoneWall(Rgba::rgb(214, 200, 170), Rgba::rgb(160, 146, 120),
                                      Rgba::rgb(230, 220, 196), 2, 309);
                 },
                 2});
    static const char* names[5] = {"ro_palazzo_a", "ro_palazzo_b", "ro_palazzo_c", "ro_palazzo_d",
                                   "ro_palazzo_e"};
    // Entry v of names gets variant v of palazzo(), so the order of the array decides which look
    // appears under each name used in profiles().
    for (int v = 0; v < 5; ++v) t.push_back({names[v], [v] { return facade(palazzo(v)); }, 1});
    t.push_back({"ro_church",
                 [] {
                     FacadeStyle f;
                     f.width = 128, f.height = 128, f.floors = 3, f.bays = 3;
                     f.wall = Rgba::rgb(230, 220, 196), f.trim = Rgba::rgb(246, 240, 224),
                     f.glass = Rgba::rgb(40, 34, 30);
                     f.pilasters = true, f.arched = true, f.windowWidth = 0.4f,
                     f.windowHeight = 0.7f, f.seed = 340;
                     return facade(f);
                 },
                 1});
    t.push_back({"ro_arcade",
                 [] {
                     FacadeStyle f;
                     // The arcade is a facade with a single floor of four large arched openings
                     // and no cornice.
                     f.width = 128, f.height = 64, f.floors = 1, f.bays = 4, f.cornice = false;
                     f.wall = Rgba::rgb(220, 170, 110), f.trim = Rgba::rgb(236, 222, 190),
                     f.frame = Rgba::rgb(236, 222, 190);
                     f.glass = Rgba::rgb(40, 30, 26), f.arched = true, f.windowWidth = 0.75f,
                     f.windowHeight = 0.85f;
                     f.pilasters = true, f.seed = 341;
                     return facade(f);
                 },
                 1});
    t.push_back(
        {"ro_arcade_wall",
         [] { return ground(Rgba::rgb(200, 150, 96), Rgba::rgb(170, 120, 80), 6, 0.4f, 342); }, 1});
    t.push_back({"ro_vault",
                 [] {
                     Sheet sh(64, 64, 2, Rgba::rgb(200, 160, 110));
                     // The ribs start at columns 0 and 32 and are 4 wide, and the lamps sit midway
                     // in the gaps, at columns 18 and 50. A period of 32 in a width of 64 lets the
                     // pattern carry on across the texture's edge.
                     for (int i = 0; i < 2; ++i) {
                         sh.rect(i * 32, 0, i * 32 + 4, 64, Rgba::rgb(236, 220, 190));
                         sh.ellipse(i * 32 + 18, 32, 4, 4, Rgba::rgb(255, 230, 170));
                     }
                     // Comes after the shapes so that the grain covers the ribs and lamps too.
                     sh.grain(343, 6, 0.1f, 3);
                     return sh.picture();
                 },
                 1});
    t.push_back({"ro_plane", [] {
                     return tree(Rgba::rgb(120, 150, 60), Rgba::rgb(60, 80, 40),
                                 Rgba::rgb(150, 130, 100), 0.75f, 344);
                 }});
    t.push_back({"ro_pine", [] {
                     return tree(Rgba::rgb(80, 110, 50), Rgba::rgb(40, 60, 30),
                                 Rgba::rgb(110, 80, 60), 0.35f, 345);
                 }});
    // Object textures.
    t.push_back({"ro_lamp", [] {
                     return surface(Rgba::rgb(40, 40, 36), Rgba::rgb(26, 26, 24), 4, 0.3f, 350);
                 }});
    t.push_back({"ro_chaise",
                 [] { return stripes(Rgba::rgb(120, 70, 40), Rgba::rgb(90, 50, 30), 4, false); }});
    t.push_back(
        {"ro_table",
         [] { return surface(Rgba::rgb(240, 236, 226), Rgba::rgb(210, 206, 196), 4, 0.2f, 351); }});
    t.push_back({"ro_paras", [] {
                     return stripes(Rgba::rgb(240, 236, 220), Rgba::rgb(150, 40, 40), 8, false);
                 }});
    t.push_back({"ro_jardi",
                 [] { return stripes(Rgba::rgb(190, 110, 70), Rgba::rgb(70, 110, 50), 4, true); }});
    t.push_back({"ro_obelisk", [] {
                     return surface(Rgba::rgb(200, 160, 120), Rgba::rgb(170, 130, 100), 6, 0.3f,
                                    352, 64, 64);
                 }});
    t.push_back({"ro_ramp", [] {
                     return surface(Rgba::rgb(160, 150, 130), Rgba::rgb(120, 110, 96), 4, 0.4f, 353,
                                    64, 64);
                 }});
    t.push_back({"ro_post", [] {
                     return surface(Rgba::rgb(60, 60, 56), Rgba::rgb(40, 40, 38), 4, 0.2f, 354);
                 }});
    return t;
}

// Makes two passes over the segments: furniture that repeats by profile, then objects tied to one
// place in one piece. s starts at 1 and the road's arrays are read at s - 1, so entry 0 belongs to
// segment 1. Distances across the road are positive to the left and negative to the right.
void props(const Road& road, Props& p) {
    const int n = road.segmentCount();
    const uint8_t lamp = p.texture("ro_lamp");
    const uint8_t chair = p.texture("ro_chaise");
    const uint8_t table = p.texture("ro_table");
    const uint8_t parasol = p.texture("ro_paras");
    const uint8_t planter = p.texture("ro_jardi");
    const uint8_t obelisk = p.texture("ro_obelisk");
    const uint8_t ramp = p.texture("ro_ramp");
    const uint8_t post = p.texture("ro_post");
    // textures() above has no entry of this name. SaintPetersburg.cpp draws the board, so renaming
    // it there must be matched here.
    const uint8_t arrow = p.texture("bigarrow");
    const std::vector<Profile> prof = profiles();
    for (int s = 1; s < n; ++s) {
        // This test guards the repeating furniture alone. The second pass places its objects
        // without asking steady().
        if (!steady(road, s)) continue;
        const int id = road.profile[s - 1];
        const Profile& pr = prof[id];
        // On every third segment, on the river side: 280 + 30 + 40 puts the lamp 350 right of the
        // centre line, 40 past the kerb.
        if (id == kEmbankment && s % 3 == 1) {
            addLamp(p, road, s, 0.5, -(pr.halfRoad + pr.right.band + 40), 280, 40, lamp, 32);
        }
        // On every fourth lane segment, on the left: 210 + 20 + 60 - 8 = 282, which is 8 short of
        // the pavement's outer edge.
        if (id == kLane && s % 4 == 2) {
            // Lanterns on the palace walls.
            addWallLantern(p, road, s, 0.5, pr.halfRoad + pr.left.band + pr.left.pavement - 8, 8,
                           300, -40, lamp, 32);
        }
        if (id == kSquare) {
            // Café tables with their chairs and parasols on both sides of the square.
            for (double side : {-1.0, 1.0}) {
                const Side& sd = side > 0 ? pr.left : pr.right;
                // Staggers the tables from one segment to the next: 260 + 20 + 140 = 420 from the
                // centre line when s is even and 540 when it is odd. Both lie on the pavement,
                // which spans 280 to 800. The factor side supplies the sign, so one sum serves
                // left and right.
                const double at = side * (pr.halfRoad + sd.band + 140 + 120 * (s % 2));
                addBreakable(p, road, s, 0.3, at, table, 32, 20, 20, 36);
                // Scaling the 40 by side keeps the chair on the far side of its table from the
                // road. A plain + 40 would put the right-hand chairs on the road side.
                addBreakable(p, road, s, 0.3, at + side * 40, chair, 32, 10, 10, 40);
                addBreakable(p, road, s, 0.6, at, parasol, 32, 44, 44, 10);
                if (s % 3 == 0)
                    addBreakable(p, road, s, 0.8, side * (pr.halfRoad + sd.band + 40), planter, 32,
                                 22, 22, 40);
            }
        }
    }
    // Each object here needs an exact match of piece and index. If a piece becomes so short that
    // it has no segment with that index, its object is left out without an error.
    for (int s = 1; s < n; ++s) {
        const int piece = road.piece[s - 1];
        const int index = road.indexInPiece[s - 1];
        const Profile& pr = prof[road.profile[s - 1]];
        // The piece turns left by 120, so the right is the outside of the bend, where an
        // approaching driver faces the board. It stands 210 + 20 + 60 - 20 = 270 from the centre
        // line.
        if (piece == 3 && index == 1) {
            addArrowBoard(p, road, s, -(pr.halfRoad + pr.right.band + pr.right.pavement - 20),
                          arrow, post);
        }
        if (piece == 12 && index == 6) {
            // The obelisk on the square's centre line.
            addObstacle(p, road, s, 0.5, obelisk, 64, 40, 40, 60);
            // A second object at the obstacle's own spot. The obstacle forms the base, and this
            // one carries the shaft and the tip.
            trackfile::ObjectRecord& o = p.add(road, s, 0.5, 0, 'S');
            Mesh m(o, Props::headingAt(road, s));
            m.use(obelisk, 64);
            // The shaft starts at 60, on top of the base, and is 900 tall, so the tip starts at
            // 960 and ends at 1020. The final 14 matches the tip's own 14, so the two meet without
            // a step. Change these numbers together.
            m.prism({0, 0, 60}, 28, 900, 4, 63, 63, false, 14);
            m.prism({0, 0, 960}, 14, 60, 4, 16, 16, false, 0);
            o.radius = 240;
        }
        // Piece 20 is the second square, and -1 selects its right side.
        if (piece == 20 && index == 3) addRamp(p, road, s, -1, pr.halfRoad, ramp, 220, 50);
    }
    addPickups(p, road, prof, 6);
}

}  // namespace

// The description is built on the first call and kept until the program ends, so the returned
// reference stays valid. C++ initialises such a static once, even if several threads arrive
// together.
const Description& romeDescription() {
    static const Description d = [] {
        Description c;
        c.city = 3;
        c.trackNumber = 7;
        c.mapName = "rome";
        c.settings.lighting = 3;
        c.settings.sunAzimuth = -6;
        c.settings.sunElevation = 14;
        c.settings.fog[0] = 250, c.settings.fog[1] = 160, c.settings.fog[2] = 90;
        c.settings.surface[0] = 14, c.settings.surface[1] = 8, c.settings.surface[2] = 5;
        c.settings.helicopterLight = 110;
        c.profiles = profiles();
        c.pieces = pieces();
        // These are the straights of pieces() marked as closing the ring. The turns before them
        // give headings of 30 and 270, which are not parallel, so their two lengths can make up a
        // gap in both directions of the plane. Two parallel straights could not.
        c.closeA = 2, c.closeB = 20;
        c.textures = textures();
        // Stores the function without calling it, since it needs a road and that is not built yet.
        c.props = props;
        return c;
    }();
    return d;
}

}  // namespace city

// The macro supplies out. All that is specific to the track sits in the description.
KORVANE_GENERATOR(rome) {
    city::writeCity(city::romeDescription(), out);
}
