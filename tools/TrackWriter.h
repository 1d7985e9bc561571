#pragma once
// Writers of the three track files (layout in world/TrackFormat.h).
#include <cstdint>
#include <vector>

#include "world/TrackFormat.h"

// Each gives the file's bytes, or nothing when the record cannot be stored: a
// count over its limit or past its count byte, a name over 255 characters, the
// repeat or unused lists not matching the strip textures.
std::vector<uint8_t> writeTrackConfig(const trackfile::Config& c);
std::vector<uint8_t> writeTrackRoad(const trackfile::Road& road);
std::vector<uint8_t> writeTrackObjects(const trackfile::Objects& objects);
