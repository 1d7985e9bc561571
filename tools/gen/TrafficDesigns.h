#pragma once
// The traffic vehicles "trafic\<name>.obj" and "trafic\<name>.rle" (one texture,
// doubled in height at load), and the one table of their names and kinds that
// the tracks (which list the traffic models they use) and the traffic files
// ".trf" (which carry the kind) are written from.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/CarDesign.h"

namespace vehicle {

struct TrafficVehicle {
    const char* name;  // "trafic\" + name + ".obj", ".rle" and ".trf"; the texture name too
    int kind;          // 0 ordinary, 1 heavy, 2 emergency (roof lights), 3 very heavy (drive up)
    const char* what;
};

// Saloons, hatchbacks, taxis, vans and pickups; kind 1 bus and lorry; kind 2
// ambulance and fire engine (their roof lights are model vertices 37 and 78);
// kind 3 the car transporter whose ramp a racer can drive up.
const std::vector<TrafficVehicle>& trafficVehicles();

// The model and texture files of one traffic vehicle.
std::vector<NamedFile> trafficFiles(const TrafficVehicle& v);

// Vertex indices of a kind-2 vehicle's two flashing roof lights.
constexpr int kTrafficLight0 = 37;
constexpr int kTrafficLight1 = 78;

}  // namespace vehicle
