#pragma once
// Writer of a traffic vehicle's file "trafic\<name>.trf" (layout in
// world/TrafficFileFormat.h).
#include <cstdint>
#include <vector>

#include "world/TrafficFileFormat.h"

// The file's bytes, field by field as parseTrafficFile reads them. Empty when the
// record cannot be stored: more than 16 names, or a name longer than 255.
std::vector<uint8_t> writeTrafficFile(const trafficfile::TrafficFile& f);
