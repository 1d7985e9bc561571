#pragma once
// Layout of the ".obj" mesh file (the game's compact 16-bit binary mesh, not the
// text format of that name), shared by the loaders and the data builder's writer.
// Little-endian: u16 vertex count V, u16 face count F, V vertices of three i16,
// F face records of 10 bytes, then two optional blocks of extra vertex indices.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ByteReader.h"

namespace obj {

constexpr size_t kHeaderSize = 4;
constexpr size_t kVertexSize = 6;
constexpr size_t kFaceSize = 10;
constexpr int kMaxIndex = 1023;  // indices are 10 bits
constexpr int kExtraACount = 6;
constexpr int kExtraBCount = 4;
constexpr int kExtraCount = kExtraACount + kExtraBCount;

// Byte 3 of a face record: the high bits of the three indices and the mapping mode.
constexpr int kHigh0Shift = 4;
constexpr int kHigh1Shift = 2;
constexpr int kHigh2Shift = 0;
constexpr int kModeShift = 6;
constexpr uint8_t kHighMask = 3;

inline size_t facesOffset(size_t v) {
    return kHeaderSize + kVertexSize * v;
}
inline size_t extrasOffset(size_t v, size_t f) {
    return facesOffset(v) + kFaceSize * f;
}

// One face record as stored. The loaders take the corners as (i1, i0, i2): the
// first two are swapped, which reverses the file's winding.
struct FaceRecord {
    uint16_t index[3] = {0, 0, 0};
    uint8_t mode = 0;  // mapping mode 0..3
    uint8_t u[3] = {0, 0, 0};
    uint8_t v[3] = {0, 0, 0};
};

inline FaceRecord decodeFace(const uint8_t b[kFaceSize]) {
    FaceRecord r;
    r.index[0] = static_cast<uint16_t>(b[0] | (((b[3] >> kHigh0Shift) & kHighMask) << 8));
    r.index[1] = static_cast<uint16_t>(b[1] | (((b[3] >> kHigh1Shift) & kHighMask) << 8));
    r.index[2] = static_cast<uint16_t>(b[2] | (((b[3] >> kHigh2Shift) & kHighMask) << 8));
    r.mode = static_cast<uint8_t>(b[3] >> kModeShift);
    for (int i = 0; i < 3; ++i) {
        r.u[i] = b[4 + 2 * i];
        r.v[i] = b[5 + 2 * i];
    }
    return r;
}

inline void encodeFace(const FaceRecord& r, uint8_t b[kFaceSize]) {
    b[0] = static_cast<uint8_t>(r.index[0]);
    b[1] = static_cast<uint8_t>(r.index[1]);
    b[2] = static_cast<uint8_t>(r.index[2]);
    b[3] = static_cast<uint8_t>(((r.index[0] >> 8) & kHighMask) << kHigh0Shift |
                                ((r.index[1] >> 8) & kHighMask) << kHigh1Shift |
                                ((r.index[2] >> 8) & kHighMask) << kHigh2Shift |
                                (r.mode & 3) << kModeShift);
    for (int i = 0; i < 3; ++i) {
        b[4 + 2 * i] = r.u[i];
        b[5 + 2 * i] = r.v[i];
    }
}

// A whole file as stored.
struct File {
    std::vector<int16_t> coords;  // x, y, z per vertex
    std::vector<FaceRecord> faces;
    bool hasExtraA = false;
    uint16_t extraA[kExtraACount] = {};
    bool hasExtraB = false;
    uint16_t extraB[kExtraBCount] = {};

    size_t vertexCount() const { return coords.size() / 3; }
};

// Reads the header, the vertices and the faces, and with withExtras the two optional
// blocks. False when the bytes are shorter than the header, vertices and faces need;
// an extra block that is cut short reads as absent.
inline bool parse(ByteReader r, File& out, bool withExtras) {
    out = File();
    const size_t v = r.u16();
    const size_t f = r.u16();
    if (!r.ok() || !r.fits(kHeaderSize, extrasOffset(v, f) - kHeaderSize)) return false;
    out.coords.resize(3 * v);
    for (int16_t& c : out.coords) c = r.i16();
    out.faces.resize(f);
    for (FaceRecord& face : out.faces) {
        const uint8_t* b = r.view(kFaceSize);
        if (!b) return false;
        face = decodeFace(b);
    }
    if (!r.ok()) return false;
    if (!withExtras) return true;
    if (r.u8() != 0) {
        ByteReader a = r;
        uint16_t values[kExtraACount];
        for (uint16_t& x : values) x = a.u16();
        if (a.ok()) {
            out.hasExtraA = true;
            for (int i = 0; i < kExtraACount; ++i) out.extraA[i] = values[i];
            r = a;
        } else {
            return true;
        }
    }
    if (!r.ok()) return true;
    if (r.u8() != 0) {
        uint16_t values[kExtraBCount];
        for (uint16_t& x : values) x = r.u16();
        if (r.ok()) {
            out.hasExtraB = true;
            for (int i = 0; i < kExtraBCount; ++i) out.extraB[i] = values[i];
        }
    }
    return true;
}

}  // namespace obj
