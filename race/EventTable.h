#pragma once
// The race table: the four races of each of the six cities, row = city x 4 + race.
#include <cstdint>

enum RaceType : int32_t {
    kRaceCircuit = 20,   // against 7 opponents, places 1 to 3 win
    kRaceTakedown = 21,  // crash count against 7 opponents
    kRacePolice = 22,    // the player drives a police car
    kRaceDuel = 23,      // one rival, 2 laps, no traffic
    kRaceMoney = 24,     // money race against 7 opponents
};

struct EventTableEntry {
    int32_t raceType;
    int32_t spare1;
    int32_t requiredLevel;  // career level needed to enter the race
    int32_t spare2;
    int32_t bronze, silver, gold;  // takedowns (21), money (24), else 0
};

constexpr int kEventCities = 6;
constexpr int kEventsPerCity = 4;
extern const EventTableEntry EventTable[kEventCities * kEventsPerCity];

// The row of a city's race, with city and race clamped into the table.
const EventTableEntry& eventTableRow(int city, int race);
