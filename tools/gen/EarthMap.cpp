// The city select's Earth: a 256 x 128 map drawn from coarse continent outlines
// (longitude and latitude in degrees), with biomes by latitude and region, relief
// along the great ranges, ice at the poles and an ocean shaded lighter over the
// shelves. Columns and rows follow the globe's own texel mapping: column c holds
// longitude 8c + 40 of the city table (real longitude + 180 degrees), row r the
// polar angle 8r from the north pole.
#include "tools/gen/EarthMap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "frontend/EarthGlobe.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "tools/Canvas.h"
#include "tools/gen/VectorArt.h"

namespace {

// Only 256 columns fit the formulas below (2048 units at 8 to a texel), and texelUnderCity packs a
// row and a column into one byte each.
constexpr int kW = EarthGlobe::kMapWidth, kH = EarthGlobe::kMapHeight;
constexpr int kUp = 4;  // the land mask is drawn four times finer
// A full turn is 2048 units, about 5.69 to a degree. At 8 units to a texel, one texel spans
// 1.40625 degrees both ways, so 128 rows cover the 180 degrees from pole to pole.
constexpr float kUnitsPerDegree = 2048.0f / 360.0f;

// A point in real degrees, east and north positive; the table's 180 degree offset enters in
// columnOf and leaves in lonOfTexel.
struct LL {
    float lon, lat;
};

// The globe's integer formulas show a city's point about two texels north-west of
// its table position: the map is drawn that much shifted, so the turned globe and
// its markers agree.
constexpr float kShiftColumns = 2.0f, kShiftRows = 1.75f;

// Texel coordinates (fractional) of a real longitude and latitude, and back.
float columnOf(float lon) {
    // Longitude 0 gives 1024 units, less 40 is 984, over 8 is 123, less the shift is column 121.
    // Nothing is wrapped: -180 gives -7, left of the map.
    return ((lon + 180.0f) * kUnitsPerDegree - 40.0f) / 8.0f - kShiftColumns;
}
float rowOf(float lat) {
    return (90.0f - lat) * kUnitsPerDegree / 8.0f - kShiftRows;
}
float lonOfTexel(int x) {
    // The inverse of columnOf at the texel's middle: 44 is the offset of 40 plus half a texel.
    // Column 121 gives about 0.7 degrees east. Over the map the result runs from about -169.5 to
    // 189.1 without wrapping at 180, so the ranges and dry lands compared with it have to use that
    // span.
    return (8.0f * (x + kShiftColumns) + 44.0f) / kUnitsPerDegree - 180.0f;
}
float latOfTexel(int y) {
    // Half a texel is added here too, so row 62 gives about -0.35 degrees. The last two rows come
    // out slightly beyond -90.
    return 90.0f - (8.0f * (y + kShiftRows) + 4.0f) / kUnitsPerDegree;
}

// The texel the globe shows under a city's marker once turned to it, found through
// the globe itself over a map whose texels name their row and column.
std::pair<int, int> texelUnderCity(int city) {
    SpriteBank coded;
    SpriteFrame f;
    f.width = static_cast<int16_t>(kW);
    f.height = static_cast<int16_t>(kH);
    f.pixels.resize(static_cast<size_t>(kW) * kH);
    // Row in the high byte, column in the low one: the largest code is 127 << 8 | 255 = 0x7FFF, so
    // no texel equals the 0xFFFF the screen is filled with.
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c)
            f.pixels[static_cast<size_t>(r) * kW + c] = static_cast<uint16_t>(r << 8 | c);
    coded.frames.push_back(f);
    EarthGlobe g(&coded);
    g.buildSphereMap();
    g.buildTextureMap();
    g.destX = 60;
    g.destY = 45;
    // The turn has to come before both the drawing and the projection, or the pixel read back
    // would belong to another position of the globe.
    g.turnToCity(city, false);
    std::vector<uint16_t> px(240 * 320, 0xFFFF);
    Surface screen(px.data(), 240, 320);
    g.draw(screen);
    const EarthGlobe::Projection p = g.projectCity(city);
    // A marker off the 240 x 320 screen has no pixel to read; the row of -1 makes landCover skip
    // the city.
    if (p.x < 0 || p.x >= 240 || p.y < 0 || p.y >= 320) return {-1, -1};
    const uint16_t v = px[static_cast<size_t>(p.y) * 240 + p.x];
    // Undoes the packing, row first. A pixel left at 0xFFFF gives row 255, which landCover's row
    // check rejects.
    return {v >> 8, v & 255};
}

// clang-format off
const std::vector<std::vector<LL>> kLand = {
    // North America (the coast bulges west at the bay so the city stands on it)
    {{-165,63},{-166,68},{-157,71},{-141,69.6},{-125,70},{-110,68},{-95,68},{-88,68.5},{-82,66},
     {-86,63},{-93,61},{-94,58.5},{-90,57},{-82,55},{-79,52},{-77,56},{-77,60},{-70,61},{-65,59},
     {-61,56},{-56,52.5},{-59,48},{-64,48},{-66,44.5},{-70,43},{-70,41.5},{-74,40.5},{-76,37},
     {-75.5,35.2},{-81,31.5},{-80,27},{-80.5,25.2},{-82,26.5},{-83,29.5},{-86,30.3},{-89,30},
     {-94,29.5},{-97,27.5},{-97.5,24},{-97.5,21.5},{-96,19},{-94.5,18.2},{-91,18.6},{-90.5,21},
     {-87,21.5},{-88,18},{-88,16},{-84,15.8},{-83.3,12},{-81.5,9},{-79,9.5},{-77.5,8},{-79,7.5},
     {-80.5,7.5},{-83,8.3},{-86,11},{-88,13.3},{-92,14.5},{-96,15.7},{-101,17.3},{-105.5,20},
     {-105.5,23},{-109,25.5},{-112.5,29.5},{-114.5,31.5},{-113,29},{-110,23},{-112,24.5},
     {-114,27.5},{-116,31},{-117.2,32.7},{-120.5,34.5},{-123.5,36},{-127.8,38},{-127.8,39.8},
     {-125,41},{-124.3,42.5},{-124,46},{-124.7,48.4},{-127,50.5},{-131,54},{-134,57},{-139,59.5},
     {-146,60.5},{-152,59},{-158,57},{-163,55},{-158,58.5},{-162,60}},
    // Greenland
    {{-73,78},{-60,82},{-30,83.5},{-20,81.5},{-18,77},{-21,72},{-22,70},{-32,68},{-40,65},{-43,60},
     {-48,61},{-53,66},{-54,70},{-60,75.5},{-70,77}},
    // The Arctic islands
    {{-80,73},{-68,70},{-62,66.5},{-66,62},{-72,63.5},{-78,64.5},{-78,68},{-88,70},{-90,73.5}},
    {{-122,72},{-112,76},{-95,80},{-75,83},{-63,82},{-78,78},{-92,76},{-100,72.5},{-115,69.5}},
    // South America
    {{-77.5,8},{-72,11.8},{-64,10.6},{-61,10.5},{-57,6},{-52,5},{-50,0},{-44,-2.5},{-35,-5.3},
     {-35,-9},{-39,-15},{-39.5,-19},{-41,-22},{-45,-23.5},{-48.5,-27},{-52,-32},{-58,-35},{-57,-37},
     {-62,-39},{-65,-42},{-65,-45},{-67.5,-47},{-69,-51},{-68.5,-53},{-71,-54.5},{-74.5,-52},
     {-75.5,-47},{-74,-43},{-73.5,-37},{-71.5,-30},{-70.2,-18.5},{-76,-14},{-79.5,-7},{-81,-4.5},
     {-80,-1},{-78.5,1.5},{-77.5,4}},
    // Eurasia: the Mediterranean shore eastward, Arabia, India, the south-east, the
    // Pacific shore north, the Arctic shore west, Scandinavia and the Baltic, France.
    {{-9,43.2},{-9.5,39},{-8.8,37},{-6,36.2},{-2,36.8},{0,38.8},{3.2,42},{6,43.2},{9,44.3},{10.5,43},
     {12,41.5},{15.6,38},{16.5,39},{17.1,39},{16.6,40.3},{18.5,40.2},{16,41.4},{13.5,43.6},{12.3,45.3},
     {13.7,45.7},{15,44.5},{19.5,41.8},{19.4,40},{21,38},{22.8,36.5},{24,38},{23,40.5},{26,40.8},
     {26.5,40},{26.2,38.2},{28,36.8},{36,36.5},{35.8,34.5},{34.5,31.5},{34.9,29.5},{36.7,26},{39,21.5},
     {42.8,15.5},{43.5,12.7},{45,12.8},{52,16},{55,17.5},{57.5,18.8},{59.8,22.5},{56.3,25.8},
     {56.3,26.3},{54,24.2},{51.5,25},{50,26.5},{48,29.5},{50.5,30},{54,27},{57,27.2},{61.5,25.2},
     {66.5,25.4},{68,23.5},{70,21},{72.8,19},{74,15.5},{76.5,9},{77.5,8},{80.2,13},{80.2,15.8},
     {82.3,17},{87,21.5},{89,21.9},{91.5,22.5},{92.6,20.5},{94.3,16},{97.7,16.5},{98.5,11},{98.5,8},
     {100.2,6.5},{103.5,1.3},{104.3,1.5},{103,5.5},{100.5,13.5},{102,12.3},{105,8.7},{109,11.5},
     {109.4,13},{106,18},{106.5,20.5},{108.5,21.5},{111,21.4},{114,22.3},{117,23.5},{120.5,28},
     {122,31},{120.8,32.5},{119.2,35},{121.5,37.3},{117.8,38.3},{118.5,39.2},{121.5,40.9},
     {121.3,39.4},{125.3,39.5},{126.5,37.5},{126.2,34.5},{129.3,35.2},{129.5,37},{128.5,38.7},
     {131,42.5},{135.3,43.5},{138.5,47},{140.5,50},{141,53},{137,54},{135.2,54.8},{140.5,57.8},
     {143,59.3},{151,59.1},{155.5,55},{156.5,51},{156,57},{162,57.8},{163.4,59.8},{170,60},
     {177,62.5},{180,65.5},{180,69},{170,70},{160,69.6},{150,71},{140,72.5},{130,71},{120,73},
     {113,73.7},{105,77.7},{98,76},{88,75.5},{80,73.5},{72,72.5},{68,68.5},{60,69.5},{55,68.3},
     {44,66.5},{41,67},{35,66.5},{33,69.2},{26,70.8},{18.5,70},{12.5,66},{8,63.5},{5,61.5},{5.5,59},
     {7,58},{10.5,59.2},{11.5,58},{12.8,55.6},{14.5,55.5},{16.5,56.5},{18.8,59.5},{17.5,61},
     {17.3,62.5},{21.5,65},{25.3,65.3},{21.5,63},{21.5,61},{23,60},{29.3,60.2},{28.5,59.4},
     {23.5,59.2},{24,58.3},{21.5,57.3},{21,56},{19.5,54.4},{14,54},{10.8,54},{10,55.5},{8.6,57.1},
     {8.1,55.6},{8.6,53.8},{7,53.4},{4.5,52},{3.3,51.3},{1.6,50.9},{-1.3,49.6},{-1.9,48.7},
     {-4.7,48.4},{-2.2,47.3},{-1.2,46},{-1.5,43.5}},
    // Africa
    {{-17,21},{-16,24},{-13,27.5},{-9.8,29.5},{-9.5,32.5},{-6.5,34},{-5.5,35.8},{-2,35.1},{3,36.8},
     {10,37.3},{11,35.5},{10,34},{11.5,33.2},{15,32.3},{19.5,30.3},{20,32},{23,32.7},{29,30.9},
     {32.3,31.2},{33.5,31},{34.2,30},{32.5,29.9},{33.5,27.5},{35.5,24},{37.3,21},{38.5,18},
     {39.7,15.5},{41.7,13.5},{43.3,11.8},{44.5,10.5},{51.2,11.8},{51,10.5},{49.5,6.5},{47.5,4},
     {43,-0.5},{40,-3},{39.2,-6.5},{40.5,-10.5},{40.7,-15},{36.8,-18},{35.3,-22},{32.9,-26},
     {32.5,-28.5},{30,-31.3},{27.5,-33.5},{25,-34},{20,-34.8},{18.4,-34},{17.8,-31},{15,-27},
     {14.5,-22.5},{12,-18},{12,-13.5},{13.6,-11},{12,-6},{9.5,-2},{9.3,1},{9.6,3.5},{8.5,4.5},
     {5.8,4.3},{4,6.4},{1,6},{-2,4.8},{-5,5.1},{-7.5,4.4},{-11,6.8},{-13.2,8.5},{-15,11},
     {-16.8,13.3},{-17.5,14.7},{-16.5,16.5},{-16,19.5}},
    {{44.2,-25},{43.3,-22},{44.4,-16.2},{47,-15.5},{49.3,-12},{50.4,-15.5},{49.8,-17.5},{47.2,-25},
     {45,-25.5}},
    // Australia and New Zealand
    {{113.5,-22},{114,-26.5},{115,-34},{118,-35},{123.5,-33.8},{126,-32.3},{131,-31.5},{135,-34.8},
     {138,-35.5},{138.5,-34.5},{140,-37.8},{144,-38.3},{146.5,-39},{150,-37.5},{151.3,-33.8},
     {153.5,-28},{153,-25},{150.8,-22.5},{149,-20.5},{146.2,-18.5},{145.3,-15},{143.5,-14},
     {142.5,-10.7},{141.5,-13},{141.5,-16.5},{140,-17.7},{137.5,-16},{135.5,-15},{136.8,-12.2},
     {132.5,-11.5},{130,-13},{129.5,-14.9},{126.5,-14},{124.3,-16.4},{122.2,-18},{121,-19.5},
     {116.7,-20.6}},
    {{144.7,-40.7},{148.3,-40.9},{148,-43.2},{146,-43.6},{145,-42}},
    {{172.7,-34.4},{174.5,-36.5},{178.5,-37.7},{177,-39.5},{175.2,-41.6},{174.6,-41.2},{174.5,-39.8},
     {173.8,-39.1},{174.6,-37.5}},
    {{172.7,-40.5},{174.3,-41.7},{172.8,-43.5},{171.2,-44.5},{169,-46.6},{166.5,-46},{168.3,-44},
     {171.5,-41.8}},
    // Japan (the main island reaches the city's table point)
    {{130.9,34},{132.5,35.9},{135.5,36.1},{136.5,37},{139.5,38.5},{140,40.6},{141.5,41.4},{142,39.5},
     {141,38.2},{140.9,36.5},{140.8,35.1},{139.8,35},{138.8,34.6},{136.8,34.3},{135.7,33.5},
     {135,34.4},{132.8,34.1},{131,33.9}},
    {{129.7,33.5},{131,33.9},{132,33},{131.3,31.3},{130.2,31.2},{129.8,32.6}},
    {{132.5,33.9},{134.5,34.2},{134.3,33.2},{133,32.8}},
    {{140,41.5},{141.5,42.5},{143.5,42},{145.5,43.3},{144,44.2},{141.8,45.5},{141.5,43.5},{140.2,43.1}},
    {{142,46},{143.5,49.3},{143,54},{142.5,54.3},{141.8,51.5},{142,48}},
    // The British Isles, Iceland
    {{-5.7,50},{-3,50.6},{1.4,51.2},{1.7,52.7},{0.2,53.5},{-1.5,55},{-2,56},{-1.8,57.6},{-3,58.6},
     {-5,58.6},{-6.2,57.5},{-5.6,55.5},{-4.8,54.8},{-3,54},{-3,53.3},{-4.6,53.3},{-4.5,52.2},
     {-5.3,51.7},{-3.3,51.4}},
    {{-6,52.2},{-6,54},{-7.3,55.3},{-10,54.2},{-9.8,52},{-8,51.6}},
    {{-22.5,64},{-24,65.5},{-21,66.2},{-16,66.5},{-13.5,65},{-15,64.3},{-18.7,63.4}},
    // The islands of the south-east
    {{95.3,5.6},{98,4},{104,-2},{106,-6},{104.5,-5.8},{101,-2.5},{97.5,1.5}},
    {{105.2,-6.8},{108,-6.2},{114.5,-7.7},{114.5,-8.6},{106,-7.6}},
    {{109,1.5},{109.6,-1},{110.3,-3},{114.5,-4},{116.5,-2.5},{118,0.8},{119,5},{117,7},{115.4,5},
     {113,3.2},{111,1.7}},
    {{119.5,-5.5},{120.5,0.5},{124.7,1.5},{121,-1.5},{122,-5}},
    {{131,-1},{135,-3.3},{138,-1.6},{141,-2.6},{145.7,-4.9},{147.5,-6.2},{150,-10.5},{147,-10},
     {143.5,-9},{140,-8.2},{138,-8.3},{137.5,-5.5},{133,-4},{132,-2.8}},
    {{120,18.5},{122.3,18.5},{122,16},{124,13},{120.6,14},{119.8,16.2}},
    {{122,7},{126.4,7.2},{126,9.5},{123,8.5}},
    {{120.1,23},{121,25.2},{121.9,25},{120.8,22}},
    {{79.8,8},{81.8,7},{80.2,9.8}},
    {{108.6,19.2},{110.5,20.1},{111,19.5},{109.5,18.2}},
    // The Caribbean, the Arctic seas' islands
    {{-85,21.9},{-82,23.1},{-77.5,22.3},{-74.2,20.2},{-77.7,19.9},{-80.5,21.8}},
    {{-74.4,19.8},{-70,19.8},{-68.4,18.6},{-71.5,17.7},{-74.4,18.4}},
    {{52,71},{58,75.5},{68,76.5},{61,73.5},{55,70.5}},
    {{11,78},{17,80},{27,80},{21,77}},
};
// Inland seas cut back out of the land.
const std::vector<std::vector<LL>> kSeas = {
    {{28,41.2},{28.5,43.5},{30,45.5},{33,46},{35,45.3},{37.5,47},{39.5,47},{41.5,42},{36,41.6},{33,42},
     {29,41}},
    {{47,45.5},{50,46.5},{53,45},{52.8,41.5},{54,37.5},{50,37},{49,38.5},{49.5,40.5},{47.5,43}},
};
// The islands of the Pacific city, centred where its table puts it.
struct Island {
    LL at;
    float radius;  // degrees
};
const Island kIslands[] = {
    {{-149.8,21.3},1.5f}, {{-146.6,19.5},1.4f}, {{-147.9,20.8},0.8f}, {{-151.6,22.1},0.7f},
};
// The great ranges: relief along each line, width in degrees.
struct Range {
    std::vector<LL> line;
    // Height is the relief on the line itself, width the distance at which it has fallen to zero.
    // Ground turns brown from 0.25 and snowy from 0.8, so before noise a range of 0.3 is faintly
    // tinted and one of 1.0 has snow.
    float width, height;
};
const Range kRanges[] = {
    {{{-150,62},{-132,58},{-122,50},{-112,42},{-106,34},{-103,25},{-98,18}}, 5.0f, 0.9f},
    {{{-76,8},{-78,-3},{-73,-14},{-69,-22},{-70,-34},{-72,-46},{-73,-52}}, 3.5f, 1.0f},
    {{{70,37},{78,34},{86,29.5},{95,28.5}}, 4.0f, 1.0f},
    {{{78,36},{90,34},{100,33}}, 6.0f, 0.7f},
    {{{5.5,45},{10,46.5},{15,47}}, 2.0f, 0.6f},
    {{{60,68},{59,60},{58,52}}, 1.8f, 0.4f},
    {{{-8,31},{0,33},{8,35.5}}, 2.0f, 0.5f},
    {{{36,38},{44,39},{50,36},{58,33},{66,35}}, 3.0f, 0.5f},
    {{{36,10},{38,2},{36,-6}}, 3.5f, 0.5f},
    {{{145,-37},{149,-31},{148,-22}}, 2.0f, 0.3f},
    {{{-45,63},{-40,70},{-38,78}}, 5.0f, 0.3f},
};
// Dry lands: an ellipse (centre, half sizes in degrees) and how dry.
struct Dry {
    LL at;
    // The amount holds over the inner 45 percent of the ellipse and fades to nothing at its rim;
    // where ellipses overlap the greatest value counts, not the sum.
    float rx, ry, amount;
};
const Dry kDry[] = {
    {{8,23},28,9,1.0f}, {{45,23},12,8,0.95f}, {{63,29},10,6,0.7f}, {{95,42},22,6,0.6f},
    {{62,43},10,5,0.55f}, {{132,-25},15,8,0.85f}, {{-110,32},8,7,0.6f}, {{-70,-24},4,8,0.7f},
    {{19,-24},7,6,0.6f}, {{-68,-45},5,5,0.45f},
};
// clang-format on

std::vector<Point> toPoints(const std::vector<LL>& ring, float dx) {
    std::vector<Point> out;
    out.reserve(ring.size());
    // The offset is in texels, so it is added before scaling to the fine canvas: longitude 0,
    // latitude 0 with no offset becomes (484, 249).
    for (const LL& p : ring) out.push_back({(columnOf(p.lon) + dx) * kUp, rowOf(p.lat) * kUp});
    return out;
}

// An S-shaped ramp from 0 at e0 to 1 at e1, flat outside. The edges may be given in falling order:
// smooth(-62, -68, -65) has t = -3 / -6 and gives 0.5. They must differ, since their difference is
// the divisor.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Treats longitude and latitude as a flat plane, so a degree counts the same at every latitude.
// Holding t to 0..1 makes the distance beyond an end run to that end. From (0, 0) to (10, 0), the
// point (5, 3) has t = 50 / 100 and distance 3.
float distanceToSegment(float px, float py, LL a, LL b) {
    const float vx = b.lon - a.lon, vy = b.lat - a.lat;
    const float len = vx * vx + vy * vy;
    // len is the squared length; two equal points make it 0, and t = 0 then measures to a instead
    // of dividing by zero.
    float t = len > 0 ? ((px - a.lon) * vx + (py - a.lat) * vy) / len : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = px - (a.lon + t * vx), dy = py - (a.lat + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// The land's cover (0..1) at texel resolution, with the coast antialiased.
std::vector<float> landCover() {
    // The canvas serves as a mask, black for sea and white for land, of which only the red channel
    // is read back. Later fills paint over earlier ones, so the seas have to follow the
    // continents.
    Canvas land(kW * kUp, kH * kUp, Rgba{0, 0, 0, 1});
    // Each ring is drawn three times, a whole map width apart, so that an outline running over one
    // side edge would also appear at the opposite one.
    for (const auto& ring : kLand)
        for (float dx : {-256.0f, 0.0f, 256.0f})
            fillShape(land, toPoints(ring, dx), Rgba{1, 1, 1, 1});
    // The seas lie between about columns 141 and 159, far from the edges, so one copy is enough.
    for (const auto& ring : kSeas) fillShape(land, toPoints(ring, 0), Rgba{0, 0, 0, 1});
    for (const Island& i : kIslands) {
        const float cx = columnOf(i.at.lon) * kUp, cy = rowOf(i.at.lat) * kUp;
        // Degrees to fine pixels: 1.5 degrees is 1.5 x 5.69 / 8 x 4, about 4.3 pixels or just over
        // one texel.
        const float r = i.radius * kUnitsPerDegree / 8 * kUp;
        land.fillCircle(cx, cy, r, Rgba{1, 1, 1, 1});
    }
    const Canvas small = land.downsample(kUp);
    std::vector<float> cover(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) cover[y * kW + x] = small.at(x, y).r;
    // Each city stands on land where its marker shows it.
    for (int c = 0; c < kSelectCityCount; ++c) {
        const auto [row, column] = texelUnderCity(c);
        if (row < 0) continue;
        // The city's texel becomes full land and its four neighbours at least 0.7, above the 0.5
        // that coastDistance takes as land. Columns wrap, so column 0 has 255 on its left, while
        // rows outside the map are dropped.
        for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int y = row + dy, x = (column + dx + kW) % kW;
            if (y >= 0 && y < kH)
                cover[y * kW + x] = std::max(cover[y * kW + x], dx || dy ? 0.7f : 1.0f);
        }
    }
    // Antarctica, with a ragged edge and its peninsula toward the south of the Americas.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float lon = lonOfTexel(x);
            const float lat = latOfTexel(y);
            // The two sines move the edge between -73 and -65 degrees at most.
            float edge =
                -69.0f + 2.5f * std::sin(lon * 0.07f) + 1.5f * std::sin(lon * 0.19f + 1.0f);
            // The peninsula is a bump of 6 degrees at longitude -62, gone 8 degrees to either
            // side; at its middle the edge reaches about -59.2.
            edge += 6.0f * std::max(0.0f, 1.0f - std::fabs(lon + 62.0f) / 8.0f);
            // Cover rises to full over the 1.5 degrees south of the edge, and max keeps land
            // already drawn there.
            if (lat < edge)
                cover[y * kW + x] = std::max(cover[y * kW + x], smooth(edge, edge - 1.5f, lat));
        }
    return cover;
}

// How far (in texels, up to 6) each ocean texel is from the coast.
std::vector<float> coastDistance(const std::vector<float>& cover) {
    // 6 is both the search reach and the ceiling: the corners of the 13 x 13 window are about 8.5
    // texels away, but the minimum stays at 6.
    std::vector<float> d(kW * kH, 6.0f);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (cover[y * kW + x] >= 0.5f) {
                d[y * kW + x] = 0;
                continue;
            }
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= kH) continue;
                    // Columns wrap round the globe, and adding kW keeps the left side of % from
                    // going negative; rows stop at the poles.
                    const int xx = (x + dx + kW) % kW;
                    if (cover[yy * kW + xx] >= 0.5f)
                        d[y * kW + x] =
                            std::min(d[y * kW + x], std::sqrt(float(dx * dx + dy * dy)));
                }
        }
    return d;
}

}  // namespace

// Land cover, coast distance and relief are worked out for the whole map first, because a texel's
// colour depends on its neighbours. Each texel then gets both a sea and a ground colour, mixed by
// its cover. The result runs row by row from the north.
std::vector<uint16_t> paintEarthMap() {
    const std::vector<float> cover = landCover();
    const std::vector<float> shelf = coastDistance(cover);
    // Relief needs a pass of its own: the shading reads the texel to the left, which for column 0
    // is column 255 of the same row.
    std::vector<float> relief(kW * kH, 0.0f);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float lon = lonOfTexel(x);
            const float lat = latOfTexel(y);
            float h = 0;
            // The highest single segment wins, so joints and crossing ranges do not pile up. At
            // 1.75 degrees from a range 3.5 wide and 1.0 high, the relief is 0.5.
            for (const Range& r : kRanges)
                for (size_t i = 0; i + 1 < r.line.size(); ++i) {
                    const float d = distanceToSegment(lon, lat, r.line[i], r.line[i + 1]);
                    h = std::max(h, r.height * std::max(0.0f, 1.0f - d / r.width));
                }
            h += 0.25f * valueNoise(701, x / 5.0f, y / 5.0f, 3);
            relief[y * kW + x] = h;
        }
    std::vector<uint16_t> texels(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t i = static_cast<size_t>(y) * kW + x;
            const float lon = lonOfTexel(x);
            const float lat = latOfTexel(y);
            const float alat = std::fabs(lat);
            // Ocean: deep in the open sea, lighter over the shelves, darker toward the poles.
            const float deep = smooth(0.5f, 5.0f, shelf[i]);
            Rgba sea = mix(Rgba::rgb(46, 128, 186), Rgba::rgb(16, 52, 124), deep);
            sea = mix(sea, Rgba::rgb(14, 36, 84), smooth(40, 80, alat) * 0.5f);
            const float ripple = 0.06f * valueNoise(311, x / 6.0f, y / 6.0f, 2);
            sea = {sea.r * (1 + ripple), sea.g * (1 + ripple), sea.b * (1 + ripple), 1};
            // Sea ice in the north only; the test just saves work, as the ramp is 0 up to 78.
            if (lat > 78) sea = mix(sea, Rgba::rgb(214, 228, 240), smooth(78, 84, lat));
            // Land: biomes by latitude, dry regions, relief, ice.
            Rgba green = mix(Rgba::rgb(34, 104, 40), Rgba::rgb(72, 134, 52), smooth(5, 30, alat));
            green = mix(green, Rgba::rgb(46, 92, 50), smooth(45, 58, alat));
            green = mix(green, Rgba::rgb(118, 122, 92), smooth(62, 70, alat));
            float dry = 0;
            for (const Dry& d : kDry) {
                // Distance from the centre in units of the half sizes, 1 at the rim. In the first
                // area, 14 degrees east of the centre gives 0.5, where the ramp is already about
                // 0.98.
                const float ex = (lon - d.at.lon) / d.rx, ey = (lat - d.at.lat) / d.ry;
                dry = std::max(dry, d.amount * smooth(1.0f, 0.45f, std::sqrt(ex * ex + ey * ey)));
            }
            dry = std::clamp(dry + 0.12f * valueNoise(97, x / 4.0f, y / 4.0f, 2), 0.0f, 1.0f);
            Rgba ground = mix(green, Rgba::rgb(206, 172, 110), dry);
            const float h = relief[i];
            ground = mix(ground, Rgba::rgb(132, 104, 76), smooth(0.25f, 0.7f, h));
            // Snow goes over the brown and stops at 80 percent, so some ground colour still shows
            // on the highest relief.
            ground = mix(ground, Rgba::rgb(224, 226, 230), smooth(0.8f, 1.05f, h) * 0.8f);
            // Light from the north-west: the relief's slope lights or shades the ground.
            const size_t left = static_cast<size_t>(y) * kW + (x + kW - 1) % kW;
            // Row 0 has nothing above it and uses itself, which makes its upward term 0.
            const size_t up = static_cast<size_t>(std::max(y - 1, 0)) * kW + x;
            const float slope = (relief[left] - h) + (relief[up] - h);
            const float light = std::clamp(1.0f + 0.9f * slope, 0.7f, 1.3f);
            ground = {std::min(1.0f, ground.r * light), std::min(1.0f, ground.g * light),
                      std::min(1.0f, ground.b * light), 1};
            const bool greenland = lon > -75 && lon < -10 && lat > 60;
            // The greatest ramp wins. At 67 degrees north the general one is still 0, while inside
            // the Greenland box the ice is already about 0.65.
            const float ice =
                std::max(smooth(70, 76, lat),
                         std::max(smooth(-62, -68, lat), greenland ? smooth(64, 69, lat) : 0.0f));
            // Ice goes on after the shading, so full ice hides the relief and the dry colour
            // beneath it.
            ground = mix(ground, Rgba::rgb(236, 242, 248), ice);
            const Rgba c = mix(sea, ground, cover[i]);
            texels[i] = rgb565(static_cast<int>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                               static_cast<int>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                               static_cast<int>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)));
        }
    return texels;
}
