/*
 * Parses a car's data file front to back into a CarFile. Each count is checked before it sizes a
 * list, and short input is caught by asking the reader whether it is still ok. The order of the
 * reads is the file's layout, so neither reads nor skips can be moved.
 */
#include "world/CarFileFormat.h"

namespace {

bool readName(ByteReader& in, std::string& out) {
    const size_t length = in.u8();
    const uint8_t* p = in.view(length);
    // view gives null when the bytes run out, so p must be tested before the copy.
    if (!p || length > carfile::kMaxNameLength) return in.fail();
    out.assign(reinterpret_cast<const char*>(p), length);
    return true;
}

}  // namespace

bool parseCarFile(ByteReader in, CarFile& out) {
    using namespace carfile;
    // Clears old contents first; after a false return, out may be partly filled and must not be
    // used.
    out = CarFile();
    const int n = in.u8();
    if (!in.ok() || n < kMinGears || n > kMaxGears) return false;
    out.gears.resize(n);
    for (CarGearRecord& g : out.gears) {
        g.topSpeed = in.u16();
        g.range = in.u16();
        g.rpmLow = in.u16();
        g.rpmHigh = in.u16();
        g.turnDegrees = in.u16();
    }
    out.speedScale = in.i16();
    in.skip(kUnusedAfterScale);
    out.brakeRate = in.u8();
    out.coastRate = in.u8();
    in.skip(kUnusedAfterRates);
    out.steeringRate = in.u16();
    out.handlingRate = in.u16();

    const int t = in.u8();
    if (!in.ok() || t > kMaxNames) return false;
    out.textureNames.resize(t);
    for (std::string& name : out.textureNames)
        if (!readName(in, name)) return false;

    const int m = in.u8();
    if (!in.ok() || m > kMaxNames) return false;
    out.meshes.resize(m);
    for (CarMeshName& mesh : out.meshes) {
        if (!readName(in, mesh.name)) return false;
        mesh.mirror = in.u8();
    }

    for (uint16_t& v : out.bodyMotion) v = in.u16();
    for (int16_t& v : out.camera) v = in.i16();
    out.launchMargin = in.u16();
    in.skip(2);
    out.shiftDelay = in.u8();
    in.skip(1);
    // One test covers all the reads since the mesh list.
    if (!in.ok()) return false;
    // The engine divides by the range of every driving gear.
    for (int g = 1; g < n; ++g)
        if (out.gears[g].range == 0) return false;
    return true;
}
