/*
 * Serialises camera paths as 32-bit words: the path count, then for each path its key count and
 * its keys, so a path of n keys takes 4 + 16n bytes.
 */
#include "tools/CameraPathWriter.h"

namespace {

// Lowest byte first on any host: 0x01020304 gives 04 03 02 01.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putI32(std::vector<uint8_t>& out, int32_t v) {
    putU32(out, static_cast<uint32_t>(v));
}

}  // namespace

std::vector<uint8_t> writeCameraPaths(const std::vector<std::vector<camerafile::Key>>& paths) {
    std::vector<uint8_t> out;
    putU32(out, static_cast<uint32_t>(paths.size()));
    for (const std::vector<camerafile::Key>& path : paths) {
        putU32(out, static_cast<uint32_t>(path.size()));
        for (const camerafile::Key& k : path) {
            putI32(out, k.x);
            putI32(out, k.y);
            putI32(out, k.z);
            putI32(out, k.frame);
        }
    }
    return out;
}
