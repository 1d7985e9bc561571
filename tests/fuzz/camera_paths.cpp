// Fuzzes the reader of "game\camera.bin": any bytes give at most five paths, each
// with keys that were in the bytes; the kept paths write back and read again the
// same; an animator plays each on a camera with no overflow however large the keys.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "race/Camera.h"
#include "race/CameraPath.h"
#include "tests/world/TestWorldObject.h"
#include "tools/CameraPathWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<CameraPath> paths[camerafile::kMaxPaths];
    const int n = readCameraPaths(ByteReader(data, size), paths);
    if (n < 0 || n > camerafile::kMaxPaths) std::abort();
    std::vector<std::vector<camerafile::Key>> lists;
    size_t keys = 0;
    for (int i = 0; i < camerafile::kMaxPaths; ++i) {
        if ((i < n) != (paths[i] != nullptr)) std::abort();
        if (i >= n) continue;
        if (paths[i]->keyCount == 0) std::abort();
        keys += paths[i]->keyCount;
        lists.emplace_back(paths[i]->keys.get(), paths[i]->keys.get() + paths[i]->keyCount);
    }
    if (keys * camerafile::kKeySize + 4 * (n + 1) > size && n > 0) std::abort();

    std::unique_ptr<CameraPath> back[camerafile::kMaxPaths];
    const std::vector<uint8_t> bytes = writeCameraPaths(lists);
    if (readCameraPaths(ByteReader(bytes), back) != n) std::abort();
    for (int i = 0; i < n; ++i) {
        if (back[i]->keyCount != paths[i]->keyCount) std::abort();
        for (uint32_t k = 0; k < back[i]->keyCount; ++k)
            if (!(back[i]->keys[k] == paths[i]->keys[k])) std::abort();
    }

    TestWorldObject car;
    Camera camera;
    for (int i = 0; i < n; ++i) {
        const CameraPathKey& first = paths[i]->keys[0];
        car.position.set(first.frame, first.x, first.y);
        car.headingValue = first.z;
        CameraAnimator a;
        a.setPath(*paths[i]);
        for (int s = 0; s < 80 && !a.finished(); ++s) {
            a.step();
            a.applyToCamera(camera, car);
        }
    }
    return 0;
}
