#pragma once
// Layout of the car file "cars\<name>.cfg" (gearbox, steering, brakes, textures,
// meshes, body motion and camera values of one vehicle), shared by the game's
// reader (CarFile.cpp) and the data builder's writer. Little-endian, in order:
//
//   u8   gear count n
//   n x  gear record: u16 top speed (displayed units), u16 range, u16 rpm low,
//        u16 rpm high, u16 turn angle (degrees)
//   i16  speed scale (every top speed x scale / 256)
//   6    not used
//   u8   brake rate, u8 coast rate
//   8    not used
//   u16  steering rate, u16 handling rate (percent of full steering per step)
//   u8   texture-name count t, then t x {u8 length, characters}
//   u8   mesh count m, then m x {u8 length, characters, u8 mirror flag}
//   4 x u16 body-motion values
//   9 x i16 camera values
//   u16  launch margin, u16 not used
//   u8   shift delay, u8 not used
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ByteReader.h"

namespace carfile {

constexpr int kMaxGears = 10;
constexpr int kMinGears = 2;  // entry 0 is only the base of gear 1
constexpr size_t kGearRecordSize = 10;
constexpr size_t kUnusedAfterScale = 6;
constexpr size_t kUnusedAfterRates = 8;
constexpr int kMaxNames = 16;
constexpr int kBodyMotionCount = 4;
constexpr int kCameraCount = 9;
// A full name ("cars\", the name, ".obj" or ".rle", the terminator) fits in 64 bytes.
constexpr size_t kPathRoom = 64;
constexpr size_t kMaxNameLength = kPathRoom - 5 - 4 - 1;

}  // namespace carfile

struct CarGearRecord {
    uint16_t topSpeed = 0;  // displayed units (km/h), before the speed scale
    uint16_t range = 0;
    uint16_t rpmLow = 0;
    uint16_t rpmHigh = 0;
    uint16_t turnDegrees = 0;
    bool operator==(const CarGearRecord& o) const {
        return topSpeed == o.topSpeed && range == o.range && rpmLow == o.rpmLow &&
               rpmHigh == o.rpmHigh && turnDegrees == o.turnDegrees;
    }
};

struct CarMeshName {
    std::string name;
    uint8_t mirror = 0;  // nonzero: the file holds one half of the model
    bool operator==(const CarMeshName& o) const { return name == o.name && mirror == o.mirror; }
};

// A car file as stored (the unused bytes are not kept; the writer writes zeros).
struct CarFile {
    std::vector<CarGearRecord> gears;
    int16_t speedScale = 256;
    uint8_t brakeRate = 0;
    uint8_t coastRate = 0;
    uint16_t steeringRate = 0;
    uint16_t handlingRate = 0;
    std::vector<std::string> textureNames;  // name 0 is not loaded; 1 and 2 the body
    std::vector<CarMeshName> meshes;        // pairs: high and low detail, stock first
    uint16_t bodyMotion[carfile::kBodyMotionCount] = {};
    int16_t camera[carfile::kCameraCount] = {};
    uint16_t launchMargin = 0;
    uint8_t shiftDelay = 0;
};

// Reads a car file. False when the bytes end before the last field, a count of
// names passes 16, a name does not fit a 64-byte path, the gear count lies outside
// 2..10, or a driving gear (1..n-1) has a zero range: such a file gives no car.
bool parseCarFile(ByteReader in, CarFile& out);
