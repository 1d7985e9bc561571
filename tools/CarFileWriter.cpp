/*
 * Turns a car record into the bytes of its file in a single pass. The limits are checked before
 * the first byte goes out, so an unfit record gives an empty vector and the writing half needs no
 * failure path. Nothing in the output labels a field: order and width are the format, so a change
 * here needs its match in parseCarFile.
 */
#include "tools/CarFileWriter.h"

namespace {

bool fits(const std::string& name) {
    return name.size() <= carfile::kMaxNameLength;
}

// The length takes one byte, so names must have passed fits first; a size of 256 would be stored
// as 0 with 256 bytes behind it.
void writeName(ByteWriter& w, const std::string& name) {
    w.u8(static_cast<uint8_t>(name.size()));
    w.bytes(name.data(), name.size());
}

}  // namespace

std::vector<uint8_t> writeCarFile(const CarFile& f) {
    using namespace carfile;
    const int n = static_cast<int>(f.gears.size());
    if (n < kMinGears || n > kMaxGears) return {};
    if (f.textureNames.size() > size_t(kMaxNames) || f.meshes.size() > size_t(kMaxNames)) return {};
    for (const std::string& name : f.textureNames)
        if (!fits(name)) return {};
    for (const CarMeshName& mesh : f.meshes)
        if (!fits(mesh.name)) return {};

    ByteWriter w;
    w.u8(static_cast<uint8_t>(n));
    for (const CarGearRecord& g : f.gears) {
        w.u16(g.topSpeed);
        w.u16(g.range);
        w.u16(g.rpmLow);
        w.u16(g.rpmHigh);
        w.u16(g.turnDegrees);
    }
    w.i16(f.speedScale);
    w.zeros(kUnusedAfterScale);
    w.u8(f.brakeRate);
    w.u8(f.coastRate);
    w.zeros(kUnusedAfterRates);
    w.u16(f.steeringRate);
    w.u16(f.handlingRate);
    w.u8(static_cast<uint8_t>(f.textureNames.size()));
    for (const std::string& name : f.textureNames) writeName(w, name);
    w.u8(static_cast<uint8_t>(f.meshes.size()));
    for (const CarMeshName& mesh : f.meshes) {
        writeName(w, mesh.name);
        w.u8(mesh.mirror);
    }
    for (uint16_t v : f.bodyMotion) w.u16(v);
    for (int16_t v : f.camera) w.i16(v);
    w.u16(f.launchMargin);
    w.zeros(2);
    w.u8(f.shiftDelay);
    w.zeros(1);
    return w.bytes();
}
