#pragma once
// The six city circuits as compact descriptions: a closed centre line of straights
// and arcs with heights, cross-section profiles with their looks, and the props
// along the road. The track generator (tools/gen/CityTrack.cpp) writes the track
// files from them; other generators (the race select's track maps) read the same
// descriptions through cityDescription() and buildCityRoad().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/TrackStrip.h"
#include "world/TrackFormat.h"

namespace city {

constexpr int32_t kMetre = 40;  // world units
constexpr int kCities = 6;

// A wall panel of a side: texture and height in world units (stored in steps of 32).
struct Wall {
    const char* texture = nullptr;
    int32_t height = 0;
};

// A roadside sprite of a side. Billboards are square, `size` 256 world units, lifted
// by `lift` (+ the texture height) from the anchor; stretched sprites are `height`
// units high and show the texel columns u0..u1. Shown on the segments where
// (segment + phase) % every == 0.
struct Roadside {
    const char* texture = nullptr;
    uint8_t placement = 0;  // RoadsidePlacement bits
    int32_t lift = 0;       // billboards: added to the texture height
    int32_t height = 0;     // stretched sprites
    uint8_t u0 = 0, u1 = 63;
    int every = 1;
    int phase = 0;
};

// One side of a cross-section from the road edge outward: the band (road edge to
// band edge, points 3-2 or 5-6), the pavement (band edge to wall line, 2-1 or
// 6-7) and the outer strip (wall line to outer edge, 1-0 or 7-8), their heights
// above the centre line and their textures; the walls on the wall line (cycled
// along the road, a null entry leaves a gap) and on the outer edge.
struct Side {
    int32_t band = 30, pavement = 120, outer = 240;
    int32_t bandRise = 0, wallRise = 0, outerRise = 0;
    const char* bandTexture = nullptr;
    const char* pavementTexture = nullptr;
    const char* outerTexture = nullptr;
    std::vector<Wall> walls;      // on the wall line, one per segment in turn
    std::vector<Wall> backWalls;  // on the outer edge, one per segment in turn
    // Above 0: where the fronts on this side stand unbroken and at least this high
    // from a few segments before to a few after, the outer edge is raised to this
    // height above the centre line (the back walls' feet, hidden behind the fronts,
    // are not drawn; their tops stay) and the outer strip is not drawn.
    int32_t raisedEdge = 0;
    Roadside billboard;
    Roadside stretched;
};

// A cross-section and its look. Left is the point-8 side (left of travel on the
// forward track), right the point-0 side.
struct Profile {
    int32_t halfRoad = 280;  // centre line to road edge
    const char* roadTexture = nullptr;
    Side left, right;
    const char* cover = nullptr;  // a quad across the whole section (tunnels, arcades)
};

// One piece of the centre line: a straight (turn 0) or an arc turning by `turn`
// degrees (positive to the left, toward point 8) over `length` metres, in segments
// of about `segment` metres, ending at `height` metres. Heights ease in and out of
// a piece unless `linear` is set (crests and ramps of the road).
struct Piece {
    double length = 100;
    double turn = 0;
    double height = 0;
    int profile = 0;
    double segment = 16;
    bool linear = false;
};

struct Road;
struct Props;

// A texture of the track's folder: its name in the configuration (the file is
// folder + name + ".rle"), its picture and, for strip textures, the repeat along a
// strip.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> texels;  // 0 transparent, else RGB565
    bool mirroredSquare = false;   // stored as its upper half (symmetric top to bottom)
};
struct Art {
    std::string name;
    std::function<Picture()> paint;
    uint8_t repeat = 1;
};

// The settings of a city's configuration files.
struct Settings {
    int8_t lighting = 1;  // 0 night, 1 day, 2 overcast or fog, 3 low sun
    int8_t sunAzimuth = 0, sunElevation = 0;
    uint8_t fog[3] = {};
    uint8_t surface[4] = {};        // engine loss at the walls, the outer band, the inner band
    uint8_t helicopterLight = 200;  // below 129 the rotor glows
};

struct Description {
    int city = 0;
    int trackNumber = 0;
    const char* mapName = "";  // the track-map name of game.cfg's table
    Settings settings;
    std::vector<Profile> profiles;
    std::vector<Piece> pieces;
    // Two straights whose lengths close the ring (their directions must differ).
    // The first piece is the start straight of both directions: the forward start
    // line opens it, the reverse start line opens it from its other end.
    int closeA = 0, closeB = 0;
    // The sky ("sky"), the flare ("flare") and every texture the looks and props name.
    std::vector<Art> textures;
    // The track objects along the built road.
    std::function<void(const Road&, Props&)> props;
};

// The built road: the ring of sections in world units, and what each segment of
// the ring came from. Section j's look is that of the stretch from section j to
// j + 1 (segment j's).
struct Section {
    double x[9], y[9], z[9];
    double heading = 0;  // radians, of the stretch to the next section (0 = +z, pi/2 = +x)
};

struct Road {
    std::vector<Section> sections;
    std::vector<int> piece;         // per segment
    std::vector<int> profile;       // per segment
    std::vector<int> indexInPiece;  // per segment
    std::vector<double> distance;   // centre-line distance from section 0 to each section
    double length = 0;              // of the lap
    int startSegment = 0;           // forward
    int reverseStartSegment = 0;    // in reverse numbering
    int startStraightSegments = 0;
    int segmentCount() const { return static_cast<int>(sections.size()); }
};

// The closed ring of a description; the start straight begins at section kStartSegment.
constexpr int kStartSegment = 2;
Road buildRoad(const Description& d);

// The position at fraction f (0..1) of the way from section s - 1 to section s,
// `across` units toward point 8 from the centre line, at the road's height there.
struct Place {
    double x = 0, y = 0, z = 0;
    double heading = 0;  // of the road there
};
Place placeOn(const Road& road, int segment, double f, double across);

// The six cities' descriptions, by city index 0..5 (track numbers 16, 13, 3, 7, 10, 14);
// null outside 0..5. Each is named after its track map.
const Description* cityDescription(int city);
const Description& honoluluDescription();
const Description& sanFranciscoDescription();
const Description& lasVegasDescription();
const Description& romeDescription();
const Description& saintPetersburgDescription();
const Description& tokyoDescription();

}  // namespace city
