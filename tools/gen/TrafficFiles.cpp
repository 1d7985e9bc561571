/*
 * Both the generator and the required-file list walk the one shared vehicle table, so an entry
 * added there gets its .trf written and its three paths listed with no change here.
 */
#include "tools/gen/TrafficFiles.h"

#include "tools/DataRegistry.h"
#include "tools/TrafficFileWriter.h"
#include "tools/gen/TrafficDesigns.h"

namespace vehicle {

trafficfile::TrafficFile trafficFileOf(const TrafficVehicle& v) {
    trafficfile::TrafficFile f;
    f.kind = static_cast<uint16_t>(v.kind);
    f.textureNames = {v.name};
    return f;
}

std::vector<std::string> trafficRequiredFiles() {
    std::vector<std::string> out;
    for (const TrafficVehicle& v : trafficVehicles()) {
        for (const char* extension : {".trf", ".obj", ".rle"})
            out.push_back(trafficfile::trafficPath(v.name, extension));
    }
    return out;
}

}  // namespace vehicle

// Adds the .trf alone, though trafficRequiredFiles also lists each vehicle's .obj and .rle.
KORVANE_GENERATOR(trafficFiles) {
    for (const vehicle::TrafficVehicle& v : vehicle::trafficVehicles())
        out.add(trafficfile::trafficPath(v.name, ".trf"),
                writeTrafficFile(vehicle::trafficFileOf(v)));
}
