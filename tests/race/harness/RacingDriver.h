#pragma once
// A racing driver for the harness: the player's keys as a player who wants to win
// presses them. Throttle stays held (the profile's auto-throttle), the car follows a
// line that cuts the inside of the turns within the road's edges, it steers only as
// much as the heading needs (steering held in the higher gears costs revs), brakes
// only where the car cannot turn sharply enough at its speed, keeps to the half of the
// road the traffic with it drives on and passes the cars ahead, and fires its nitro
// (a press of accelerate) on runs that need no brake: chained at the end of a boost,
// in the last half lap when a car behind closes in, and when it is far behind. A
// reserve can be kept for the last half lap. When it stands against something the
// lap driver backs it out.
#include <cstdint>

#include "tests/race/harness/RaceHarness.h"

struct RacingDriverOptions {
    int32_t deadBand = 10;        // heading error (1/2048 turn) left alone
    int32_t tapError = 48;        // in the higher gears, below this error steering is tapped
    int32_t steerLead = 2;        // steps of the current heading change counted ahead
    int32_t lookSteps = 6;        // steps of travel to the point steered for
    int32_t insideShare = 60;     // % of the usable half road taken on a turn's inside
    int32_t turnMargin = 250;     // % of the gear's turn rate a turn may ask before braking
    int32_t edgeRoom = 70;        // kept from the road's edge beyond the car's half width
    int32_t oncomingCost = 3;     // weight of a line in the oncoming traffic's half
    bool nitro = true;            // false: no boost at all (for comparisons)
    int32_t keptReserve = 0;      // nitro kept for the last half lap (256 = one boost)
    int32_t pressedSegments = 6;  // a car this close behind in the last half lap: boost
    int32_t boostSegments = 12;   // segments a boost is counted to carry toward the line
    int32_t behindSegments = 25;  // this far behind the car ahead: a boost to close up
};

RaceHarness::Driver racingDriver(const RacingDriverOptions& options = RacingDriverOptions());
