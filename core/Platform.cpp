#include "core/Platform.h"

#include <cstring>
#include <new>

#include "platform/HostFiles.h"

namespace {
uint16_t* allocBackBuffer() { return new uint16_t[kScreenWidth * kScreenHeight](); }
}  // namespace

uint16_t* backBuffer = allocBackBuffer();
Platform gPlatform;

char* Platform::dataPath(const char* relativeName) {
    char* buf = gPlatform.pathBuffer;
    const size_t cap = sizeof gPlatform.pathBuffer;
    buf[0] = 0;
    const size_t prefix = std::strlen(host::kDeviceDataFolder);
    const size_t name = relativeName ? std::strlen(relativeName) : 0;
    // A name too long for the buffer gives an empty path (which opens nothing)
    // rather than a cut one that could name another file.
    if (prefix + name >= cap) return buf;
    std::memcpy(buf, host::kDeviceDataFolder, prefix);
    if (name) std::memcpy(buf + prefix, relativeName, name);
    buf[prefix + name] = 0;
    return buf;
}
