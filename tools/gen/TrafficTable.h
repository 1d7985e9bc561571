#pragma once
// The traffic part of each city's track configurations: the traffic models (names
// from the vehicle table, written as "trafic\" + name by the game) and the first
// traffic-settings record, chosen per city and direction (TrafficTable.cpp).
#include <string>
#include <vector>

#include "world/TrackFormat.h"

struct CityTraffic {
    std::vector<std::string> models;
    trackfile::TrafficSettings settings;  // spacing 0: traffic off
};

// City 0..5, forward or reverse.
CityTraffic cityTraffic(int city, bool reverse);
