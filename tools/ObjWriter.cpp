/*
 * Serialises a mesh as counts, coordinates, face records and two optional blocks, each with a flag
 * byte before it; objFace builds face records in the stored corner order.
 */
#include "tools/ObjWriter.h"

#include "core/ByteReader.h"

std::vector<uint8_t> writeObj(const obj::File& f) {
    const size_t v = f.vertexCount();
    // Three coordinates make a vertex, and both counts are stored in 16 bits.
    if (f.coords.size() % 3 != 0 || v > 0xffff || f.faces.size() > 0xffff) return {};
    ByteWriter w;
    w.u16(static_cast<uint16_t>(v));
    w.u16(static_cast<uint16_t>(f.faces.size()));
    for (int16_t c : f.coords) w.i16(c);
    for (const obj::FaceRecord& r : f.faces) {
        // A bad face drops the bytes written so far, so no partial file is returned.
        for (uint16_t i : r.index) {
            if (i > obj::kMaxIndex) return {};
        }
        if (r.mode > 3) return {};
        uint8_t b[obj::kFaceSize];
        obj::encodeFace(r, b);
        for (uint8_t x : b) w.u8(x);
    }
    w.u8(f.hasExtraA ? 1 : 0);
    if (f.hasExtraA) {
        for (uint16_t x : f.extraA) w.u16(x);
    }
    w.u8(f.hasExtraB ? 1 : 0);
    if (f.hasExtraB) {
        for (uint16_t x : f.extraB) w.u16(x);
    }
    return w.bytes();
}

obj::FaceRecord objFace(int a, int b, int c, const uint8_t ua[2], const uint8_t ub[2],
                        const uint8_t uc[2], int m) {
    obj::FaceRecord r;
    // Stored as (b, a, c): the reader swaps the first two back.
    r.index[0] = static_cast<uint16_t>(b);
    r.index[1] = static_cast<uint16_t>(a);
    r.index[2] = static_cast<uint16_t>(c);
    // The texel bytes move with their corners, so slot 0 holds b's.
    r.u[0] = ub[0], r.v[0] = ub[1];
    r.u[1] = ua[0], r.v[1] = ua[1];
    r.u[2] = uc[0], r.v[2] = uc[1];
    // Keeps the low two bits, so 5 becomes 1 and passes writeObj's check.
    r.mode = static_cast<uint8_t>(m & 3);
    return r;
}
