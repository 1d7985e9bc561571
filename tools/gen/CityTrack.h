#pragma once
// The track generator: a city's description becomes its track files in both
// directions ("tracks\trackNN\trackNN.cfg", "trackNNr.cfg", ".trk", "r.trk", the
// shared ".bg") and every texture they name.
#include <string>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/gen/CityLayout.h"
#include "tools/gen/CityProps.h"
#include "world/TrackFormat.h"

namespace city {

struct TrackFiles {
    trackfile::Config config[2];  // forward, reverse
    trackfile::Road road[2];
    trackfile::Objects objects;
};

// The look records and segment files of both directions. Reverse section r is
// forward section n - 1 - r with its points swapped across; it takes forward
// segment n - 2 - r's look, mirrored (mirrored looks keep their forward index).
// The fog is the painted sky's colour at its horizon (the settings' fog without one).
TrackFiles buildTrackFiles(const Description& d, const Road& road, const Props& props,
                           const Picture* sky);

// The mirror image of a look across the centre line.
trackfile::LookRecord mirroredLook(const trackfile::LookRecord& l);

// The 2 to 4 drift zones of a road, at its longest bends, in increasing order.
std::vector<trackfile::DriftZoneRecord> driftZonesOf(const Road& road);

// Writes a city's files into the sink.
void writeCity(const Description& d, DataSink& out);

// The name of track file "trackNN" + suffix in its folder.
std::string trackFilePath(int trackNumber, const std::string& suffix);

}  // namespace city
