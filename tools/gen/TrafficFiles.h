#pragma once
// The traffic vehicles' ".trf" files (kind and texture name), one per vehicle of
// the shared table of traffic names and kinds (tools/gen/TrafficDesigns.h).
#include <string>
#include <vector>

#include "world/TrafficFileFormat.h"

namespace vehicle {

struct TrafficVehicle;

// The ".trf" record of a vehicle: its kind and its one texture, named as the model.
trafficfile::TrafficFile trafficFileOf(const TrafficVehicle& v);

// Every file Track::loadTraffic opens for the traffic vehicles: "trafic\" + name +
// ".trf", ".obj" and ".rle".
std::vector<std::string> trafficRequiredFiles();

}  // namespace vehicle
