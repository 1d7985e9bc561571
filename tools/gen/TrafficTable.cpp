#include "tools/gen/TrafficTable.h"

namespace {

// Direction modes of the traffic settings.
constexpr uint16_t kTwoWay = 0;         // first table along the road, second against it
constexpr uint16_t kOneWay = 1;         // both along the road
constexpr uint16_t kOneWayAgainst = 2;  // both against it, scrolled four times slower

struct CityRow {
    std::vector<std::string> models;  // eight: each table's cars 1..8 take one each
    trackfile::TrafficSettings forward, reverse;
};

trackfile::TrafficSettings settings(uint16_t seed, uint16_t spacing, uint16_t speed,
                                    uint16_t mode) {
    trackfile::TrafficSettings t;
    t.seed = seed;
    t.spacing = spacing;
    t.speed = speed;
    t.direction = mode;
    return t;
}

// Speeds: the first table scrolls speed / 4096 of a segment per step (shift 8, the
// clock growing by 256), so it drives speed x L / 4096 units a step over a segment
// of length L, and km/h = units x 144 / 100. The second table of a two-way city
// (shift 10) goes a quarter of that the other way, and is five times sparser.
// Spacing S: a car every 1 + (S - 1) / 2 segments on average in the first table,
// alternating the inner and the outer lane, so a racer has a free lane beside most
// cars and one to three segments (1,500 units and more) between them.
// Models: the heavy vehicle and the car transporter (which racers can drive up) sit at
// odd places, in the outer lane; one emergency vehicle.
const CityRow kRows[6] = {
    // The resort: segments 503..799, mean 701. 240: 29..47 units a step, 42..67 km/h
    // (mean 41 units, 59 km/h); oncoming 10..17 km/h.
    {{"sedan", "bus", "hatch_b", "carrier", "taxi", "pickup", "ambulance", "van"},
     settings(4711, 4, 240, kTwoWay),
     settings(1187, 4, 240, kTwoWay)},
    // The bay city: segments 523..960, mean 687. 210: 27..49 units, 39..71 km/h (mean 35
    // units, 51 km/h); oncoming 10..18 km/h.
    {{"sedan_b", "lorry", "hatch", "carrier", "taxi_b", "van_b", "firetruck", "pickup"},
     settings(2903, 4, 210, kTwoWay),
     settings(6121, 4, 210, kTwoWay)},
    // The strip, one way: segments 523..1037, mean 723. Forward 205 along the racers:
    // 26..52 units, 38..75 km/h (mean 36 units, 52 km/h). Driven in reverse the same
    // street's traffic comes the other way: both tables against, shift 10 for both, so
    // 4 x 205 keeps the same speeds.
    {{"taxi", "bus", "sedan", "carrier", "taxi_b", "hatch_b", "ambulance", "sedan_b"},
     settings(3517, 3, 205, kOneWay),
     settings(8443, 4, 820, kOneWayAgainst)},
    // The old city: segments 457..729, mean 609. 260: 29..46 units, 42..67 km/h (mean 39
    // units, 56 km/h); oncoming 10..17 km/h.
    {{"hatch", "bus", "sedan", "carrier", "hatch_b", "van", "ambulance", "taxi"},
     settings(5021, 5, 260, kTwoWay),
     settings(7309, 5, 260, kTwoWay)},
    // The snowy city: segments 527..858, mean 744. 215: 28..45 units, 40..65 km/h (mean 39
    // units, 56 km/h); oncoming 10..16 km/h.
    {{"sedan_b", "lorry", "van", "carrier", "hatch", "pickup_b", "firetruck", "sedan"},
     settings(6607, 5, 215, kTwoWay),
     settings(9973, 5, 215, kTwoWay)},
    // The neon city: segments 414..879, mean 715. 225: 23..48 units, 33..70 km/h (mean 39
    // units, 57 km/h); oncoming 8..17 km/h.
    {{"taxi_b", "bus", "hatch_b", "carrier", "sedan", "van_b", "ambulance", "taxi"},
     settings(8191, 3, 225, kTwoWay),
     settings(2221, 3, 225, kTwoWay)},
};

}  // namespace

CityTraffic cityTraffic(int city, bool reverse) {
    if (city < 0 || city >= 6) return {};
    const CityRow& row = kRows[city];
    return {row.models, reverse ? row.reverse : row.forward};
}
