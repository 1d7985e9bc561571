#pragma once
// One camera path of "game\camera.bin": eye offsets in the followed car's frame,
// each with the update at which the eye reaches it. The camera aims at the car.
#include <cstdint>
#include <memory>

#include "core/ByteReader.h"
#include "race/CameraPathFormat.h"

using CameraPathKey = camerafile::Key;

struct CameraPath {
    uint32_t keyCount = 0;
    std::unique_ptr<CameraPathKey[]> keys;

    // The path at the reader's position: a key count, then that many keys. Null
    // (the reader failed) when the keys would pass the end of the bytes; the
    // count is checked against the bytes left before anything is allocated.
    static std::unique_ptr<CameraPath> read(ByteReader& in);
};

// The first paths of a whole "game\camera.bin" into out (at most kMaxPaths):
// the count of paths kept. A path cut short ends the list there; a path
// without keys is dropped.
int readCameraPaths(ByteReader in, std::unique_ptr<CameraPath> (&out)[camerafile::kMaxPaths]);
