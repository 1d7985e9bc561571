#pragma once
// The motorbikes of the vehicle generator: the catalogue's street bike, sports
// bike and superbike, and the police bike; and the rider, a separate model of
// sixteen poses for the high-detail bikes (0 riding, 1 and 2 leaning left and
// right, 3 a foot down, 4 tucked, 5 to 8 tumbling, 9 to 15 falling to rest),
// and part of the low-detail model for the rest.
#include <string>
#include <vector>

#include "gfx/ObjFormat.h"
#include "tools/gen/CarDesign.h"

namespace vehicle {

// 0 "Dukano" street bike, 1 "Hellkat" sports bike, 2 "Bracer" superbike,
// 3 "Pomoto" police bike.
CarDesign bikeDesign(int which);

constexpr int kRiderPoses = 16;
constexpr int kRiderTextureSide = 64;
// Rider pose p of a bike (the same vertices in every pose).
obj::File riderPose(int which, int pose);
std::vector<uint16_t> riderTexels(int which);

}  // namespace vehicle
