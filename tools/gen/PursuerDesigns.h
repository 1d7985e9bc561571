#pragma once
// The police pursuers of the vehicle generator (the police bike is a motorbike,
// BikeDesigns.h) and the roof siren of the player's police car.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/VobjFormat.h"
#include "tools/gen/CarDesign.h"

namespace vehicle {

// 0 the patrol car "police", 1 the unmarked "cop" car, 2 the helicopter's stand-in.
CarDesign pursuerDesign(int which);
// The mesh list of a pursuer's car file: it is only ever built at low detail.
std::vector<std::string> pursuerMeshNames(const std::string& model);

// "objects\siren.vobj" (coordinates halved at load) and "objects\siren.rle".
vobj::File sirenModel();
std::vector<uint16_t> sirenTexels();
constexpr int kSirenTextureSide = 64;

}  // namespace vehicle
