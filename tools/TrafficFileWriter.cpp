/*
 * Lays out a traffic record in memory, each name behind its length byte, and gives an empty result
 * when the names are too many or too long.
 */
#include "tools/TrafficFileWriter.h"

std::vector<uint8_t> writeTrafficFile(const trafficfile::TrafficFile& f) {
    if (f.textureNames.size() > static_cast<size_t>(trafficfile::kMaxTextureNames)) return {};
    ByteWriter w;
    w.u16(f.kind);
    w.bytes(f.unused, trafficfile::kUnusedSize);
    w.u8(static_cast<uint8_t>(f.textureNames.size()));
    for (const std::string& name : f.textureNames) {
        if (name.size() > 255) return {};
        w.u8(static_cast<uint8_t>(name.size()));
        w.bytes(name.data(), name.size());
    }
    return w.bytes();
}
