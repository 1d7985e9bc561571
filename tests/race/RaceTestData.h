#pragma once
// Data folders for the race tests: the built data set with its tracks taken out,
// or with the small fixture circuit as city 0's track.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/TestDataFolder.h"
#include "tests/world/TrackFixture.h"
#include "tools/BarWriter.h"

namespace racetest {

// Takes every track archive out of the folder.
inline void removeTracks(const TestDataFolder& data) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data.path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("tracks", 0) == 0) std::filesystem::remove(e.path(), ec);
    }
}

// The fixture circuit as city 0's track, in the last track archive.
inline void addFixtureTrack(TestDataFolder& data) {
    std::vector<BarInput> inputs;
    for (const trackfixture::File& f : trackfixture::files())
        inputs.push_back({f.name, f.bytes, BarStorage::Stored});
    data.put("tracksh.bar", writeBar(inputs));
}

}  // namespace racetest
