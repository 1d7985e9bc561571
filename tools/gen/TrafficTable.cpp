#include "tools/gen/TrafficTable.h"

namespace {

// One row per city. Off until the traffic models exist: no models, spacing 0.
const CityTraffic kCityTraffic[6] = {};

}  // namespace

CityTraffic cityTraffic(int city, bool /*reverse*/) {
    if (city < 0 || city >= 6) return {};
    return kCityTraffic[city];
}
