#pragma once
// "game\camera.bin": the camera paths of the crash, busted and takedown shots,
// shared by the game's reader (race/CameraPath.cpp) and the data builder's writer
// (tools/CameraPathWriter.cpp). Little-endian:
//   0   u32        path count P (the camera keeps the first five)
//   4   per path   u32 key count K, then K keys of 16 bytes:
//                  i32 x, i32 y, i32 z (eye offset in the car's frame, world
//                  units), i32 frame (the update at which the eye gets there)
#include <cstddef>
#include <cstdint>

namespace camerafile {

constexpr const char* kPath = "game\\camera.bin";
constexpr int kMaxPaths = 5;
constexpr size_t kCountSize = 4;
constexpr size_t kKeySize = 16;
constexpr size_t kKeyX = 0;
constexpr size_t kKeyY = 4;
constexpr size_t kKeyZ = 8;
constexpr size_t kKeyFrame = 12;

struct Key {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t frame = 0;
    bool operator==(const Key& o) const {
        return x == o.x && y == o.y && z == o.z && frame == o.frame;
    }
};

}  // namespace camerafile
