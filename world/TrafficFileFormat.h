#pragma once
// Layout of a traffic vehicle's file "trafic\<name>.trf", shared by the game's
// reader (Track::loadTraffic) and the data builder's writer
// (tools/TrafficFileWriter.cpp). Little-endian, in order:
//
//   u16  kind: 1 heavy, 2 emergency (flashing lights), 3 very heavy; else ordinary
//   6    not used
//   u8   texture-name count n (at most 16), then n x {u8 length, characters}
//
// Each name becomes "trafic\" + name + ".rle"; the game uses only the first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteReader.h"

namespace trafficfile {

constexpr size_t kUnusedSize = 6;
constexpr size_t kHeaderSize = 2 + kUnusedSize + 1;
constexpr int kMaxTextureNames = 16;
// Whole-file reads are capped well above the largest valid file (9 + 16 x 256 bytes).
constexpr size_t kFileLimit = size_t{64} << 10;

enum Kind : int32_t {
    kOrdinary = 0,
    kHeavy = 1,
    kEmergency = 2,
    kVeryHeavy = 3,  // racers can drive up onto it
};

// The folder and extensions of the traffic files.
inline std::string trafficPath(const std::string& name, const char* extension) {
    return "trafic\\" + name + extension;
}

struct TrafficFile {
    uint16_t kind = 0;
    uint8_t unused[kUnusedSize] = {};
    std::vector<std::string> textureNames;
};

// False when the file is shorter than its names say or lists more than 16.
inline bool parseTrafficFile(ByteReader r, TrafficFile& f) {
    f = TrafficFile();
    f.kind = r.u16();
    r.bytes(f.unused, kUnusedSize);
    const size_t n = r.u8();
    if (!r.ok() || n > static_cast<size_t>(kMaxTextureNames)) return false;
    f.textureNames.resize(n);
    for (std::string& name : f.textureNames) {
        const size_t length = r.u8();
        const uint8_t* p = r.view(length);
        if (!p) return false;
        name.assign(reinterpret_cast<const char*>(p), length);
    }
    return r.ok();
}

}  // namespace trafficfile
