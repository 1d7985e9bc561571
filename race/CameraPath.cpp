/*
 * Parses camera paths from a byte reader into owned key arrays, refusing a key count that the
 * remaining bytes can't hold.
 */
#include "race/CameraPath.h"

std::unique_ptr<CameraPath> CameraPath::read(ByteReader& in) {
    const uint32_t count = in.u32();
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
    // overflowing.
    if (!in.ok() || count > in.remaining() / camerafile::kKeySize) {
        in.fail();
        return nullptr;
    }
    auto path = std::make_unique<CameraPath>();
    path->keyCount = count;
    path->keys.reset(new CameraPathKey[count]);
    for (uint32_t i = 0; i < count; ++i) {
        CameraPathKey& k = path->keys[i];
        k.x = in.i32();
        k.y = in.i32();
        k.z = in.i32();
        k.frame = in.i32();
    }
    return path;
}

int readCameraPaths(ByteReader in, std::unique_ptr<CameraPath> (&out)[camerafile::kMaxPaths]) {
    for (auto& p : out) p.reset();
    const uint32_t declared = in.u32();
    if (!in.ok()) return 0;
    int kept = 0;
    for (uint32_t i = 0; i < declared && i < camerafile::kMaxPaths; ++i) {
        std::unique_ptr<CameraPath> path = CameraPath::read(in);
        if (!path) break;
        // A path without keys still uses up one of the five reads: with six declared and the
        // second empty, four are kept.
        if (path->keyCount > 0) out[kept++] = std::move(path);
    }
    return kept;
}
