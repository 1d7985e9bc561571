// Fuzzes the traffic file reader; a file it accepts is written again and must read
// back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/TrafficFileWriter.h"
#include "world/TrafficFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    trafficfile::TrafficFile f;
    if (!trafficfile::parseTrafficFile(ByteReader(data, size), f)) return 0;
    if (f.textureNames.size() > static_cast<size_t>(trafficfile::kMaxTextureNames)) std::abort();
    trafficfile::TrafficFile back;
    const std::vector<uint8_t> bytes = writeTrafficFile(f);
    if (!trafficfile::parseTrafficFile(ByteReader(bytes), back) || back.kind != f.kind ||
        std::memcmp(back.unused, f.unused, sizeof f.unused) != 0 ||
        back.textureNames != f.textureNames)
        std::abort();
    return 0;
}
