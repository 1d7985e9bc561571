// The car file: the builder's writer read back by the game's parser, and the
// malformed files that must give no car.
#include <gtest/gtest.h>

#include <functional>

#include "tools/CarFileWriter.h"
#include "world/CarFileFormat.h"

namespace {

CarFile sampleFile() {
    CarFile f;
    f.gears = {{0, 30, 800, 1000, 40},
               {60, 120, 900, 3000, 36},
               {110, 140, 1800, 3400, 30},
               {250, 200, 2000, 4000, 20}};
    f.speedScale = -300;  // signed, kept as stored
    f.brakeRate = 200;
    f.coastRate = 3;
    f.steeringRate = 45;
    f.handlingRate = 61;
    f.textureNames = {"unused", "Stallard", "Stallard2"};
    f.meshes = {{"Stallard", 1}, {"Stallard_l", 1}, {"Sta_t0", 0}, {"Sta_t0l", 1}};
    for (int i = 0; i < carfile::kBodyMotionCount; ++i) f.bodyMotion[i] = uint16_t(60000 + i);
    for (int i = 0; i < carfile::kCameraCount; ++i) f.camera[i] = int16_t(-100 * i + 7);
    f.launchMargin = 54321;
    f.shiftDelay = 4;
    return f;
}

void expectSame(const CarFile& a, const CarFile& b) {
    EXPECT_EQ(a.gears, b.gears);
    EXPECT_EQ(a.speedScale, b.speedScale);
    EXPECT_EQ(a.brakeRate, b.brakeRate);
    EXPECT_EQ(a.coastRate, b.coastRate);
    EXPECT_EQ(a.steeringRate, b.steeringRate);
    EXPECT_EQ(a.handlingRate, b.handlingRate);
    EXPECT_EQ(a.textureNames, b.textureNames);
    EXPECT_EQ(a.meshes, b.meshes);
    for (int i = 0; i < carfile::kBodyMotionCount; ++i) EXPECT_EQ(a.bodyMotion[i], b.bodyMotion[i]);
    for (int i = 0; i < carfile::kCameraCount; ++i) EXPECT_EQ(a.camera[i], b.camera[i]);
    EXPECT_EQ(a.launchMargin, b.launchMargin);
    EXPECT_EQ(a.shiftDelay, b.shiftDelay);
}

}  // namespace

TEST(CarFile, RoundTripsThroughTheWriter) {
    const CarFile f = sampleFile();
    const std::vector<uint8_t> bytes = writeCarFile(f);
    // 1 + 4 gears + scale, unused, rates, unused, steering + names + motion, camera, tail.
    const size_t names = 1 + 7 + 9 + 10 + 1 + 9 + 11 + 7 + 8 + 4 * 1;
    ASSERT_EQ(bytes.size(), 1 + 40 + 2 + 6 + 2 + 8 + 4 + names + 8 + 18 + 4 + 2);
    CarFile back;
    ASSERT_TRUE(parseCarFile(ByteReader(bytes), back));
    expectSame(f, back);

    // No names at all, the longest names and the most gears still round-trip.
    CarFile edge = sampleFile();
    edge.textureNames.clear();
    edge.meshes.assign(carfile::kMaxNames, {std::string(carfile::kMaxNameLength, 'm'), 0});
    edge.gears.resize(carfile::kMaxGears, {300, 1, 0, 0, 0});
    ASSERT_TRUE(parseCarFile(ByteReader(writeCarFile(edge)), back));
    expectSame(edge, back);
}

TEST(CarFile, EveryShortenedFileIsRefused) {
    const std::vector<uint8_t> bytes = writeCarFile(sampleFile());
    CarFile out;
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(parseCarFile(ByteReader(bytes.data(), n), out)) << "cut at " << n;
    // Bytes after the last field are ignored.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(9);
    EXPECT_TRUE(parseCarFile(ByteReader(longer), out));
}

TEST(CarFile, MalformedFilesGiveNoCar) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"no gears", [](std::vector<uint8_t>& b) { b[0] = 0; }},
        {"one gear", [](std::vector<uint8_t>& b) { b[0] = 1; }},
        {"eleven gears",
         [](std::vector<uint8_t>& b) {
             b[0] = 11;
             b.insert(b.begin() + 1, 70, 1);  // seven more records so the counts still fit
         }},
        {"zero range in the first driving gear",
         [](std::vector<uint8_t>& b) { b[1 + 10 + 2] = b[1 + 10 + 3] = 0; }},
        {"zero range in the top gear",
         [](std::vector<uint8_t>& b) { b[1 + 30 + 2] = b[1 + 30 + 3] = 0; }},
        {"17 texture names", [](std::vector<uint8_t>& b) { b[1 + 40 + 22] = 17; }},
        {"a texture name past the end", [](std::vector<uint8_t>& b) { b[1 + 40 + 22 + 1] = 250; }},
    };
    const std::vector<uint8_t> good = writeCarFile(sampleFile());
    CarFile out;
    ASSERT_TRUE(parseCarFile(ByteReader(good), out));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(parseCarFile(ByteReader(bytes), out)) << c.what;
    }

    // A zero range in gear 0 (only the base of gear 1) is allowed.
    std::vector<uint8_t> base = good;
    base[1 + 2] = base[1 + 3] = 0;
    EXPECT_TRUE(parseCarFile(ByteReader(base), out));

    // A name too long for a 64-byte path: the writer refuses it, and so does the reader.
    CarFile longName = sampleFile();
    longName.textureNames[1] = std::string(carfile::kMaxNameLength + 1, 'x');
    EXPECT_TRUE(writeCarFile(longName).empty());
    std::vector<uint8_t> patched = good;
    const size_t nameAt = 1 + 40 + 22 + 1 + 7;  // the length byte of texture name 1
    patched[nameAt] = uint8_t(carfile::kMaxNameLength + 1);
    patched.insert(patched.begin() + nameAt + 1, carfile::kMaxNameLength + 1 - 8, 'x');
    EXPECT_FALSE(parseCarFile(ByteReader(patched), out));
    patched[nameAt] = uint8_t(carfile::kMaxNameLength);
    patched.erase(patched.begin() + nameAt + 1);
    EXPECT_TRUE(parseCarFile(ByteReader(patched), out));
    EXPECT_EQ(out.textureNames[1].size(), carfile::kMaxNameLength);
}
