#pragma once
// Sending the police after a wanted car, as one operation over the race's car list
// (the race object's dispatch calls it), and the vector helpers the drivers and the
// pursuit share.
#include <cstdint>

#include "gfx/Vec3.h"

class Car;
class Track;
struct RaceCarList;

// The race type in which the player drives a police car: nobody is sent.
constexpr int32_t kPoliceRaceType = 22;

// Sends an idle pursuer of unit (1 patrol car, 2 motorbike, 3 cop car, 4 helicopter;
// a patrol car or motorbike may stand in for the other) segmentsBehind behind
// target. False when none was sent: never for a car other than the player's, a
// police car or in the police race, nor a helicopter near covered road or a
// motorbike on it; a target in a crash or busted, a unit without an idle vehicle
// or a cop car while the helicopter flies keep the unit in target's pendingPursuer.
bool dispatchPursuerIn(const RaceCarList& cars, Track& track, int32_t raceType, Car* target,
                       int32_t segmentsBehind, int32_t unit);

// v less its projection on n (v itself when n is zero); the products are halved
// down to safe sizes first.
Vec3 rejectFromVector(const Vec3& v, const Vec3& n);
// Scales v down to length len when it is longer.
void capLength3D(Vec3& v, int32_t len);
// The nitro level of a running boost, else -1.
int32_t boostLevel(const Car& c);
