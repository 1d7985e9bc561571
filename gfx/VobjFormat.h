#pragma once
// Layout of the ".vobj" mesh file, shared by the loaders and the data builder's
// writer. Little-endian int32 throughout: two unused words, the vertex count V and
// V vertices (x, y, z), three unused words, the face count F and F faces of 48
// bytes: per corner the vertex index, u and v, then three unused words. u and v are
// in 1/16 texel of a texture 256 texels wide.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ByteReader.h"

namespace vobj {

constexpr size_t kVertexCountOffset = 8;
constexpr size_t kVertexSize = 12;
constexpr size_t kGapSize = 12;  // three unused words after the vertices
constexpr size_t kFaceSize = 48;
constexpr size_t kCornerSize = 12;
constexpr int kTextureWidth = 256;

inline size_t faceCountOffset(size_t v) {
    return kVertexCountOffset + 4 + kVertexSize * v + kGapSize;
}

struct Corner {
    int32_t index = 0;
    int32_t u = 0;
    int32_t v = 0;
};

struct File {
    std::vector<int32_t> coords;  // x, y, z per vertex
    std::vector<Corner> corners;  // three per face
    size_t vertexCount() const { return coords.size() / 3; }
    size_t faceCount() const { return corners.size() / 3; }
};

// False when a count is negative or the file is shorter than its counts need.
inline bool parse(ByteReader r, File& out) {
    out = File();
    if (!r.seek(kVertexCountOffset)) return false;
    const int32_t v = r.i32();
    if (!r.ok() || v < 0 || r.remaining() / kVertexSize < static_cast<size_t>(v)) return false;
    out.coords.resize(3 * static_cast<size_t>(v));
    for (int32_t& c : out.coords) c = r.i32();
    r.skip(kGapSize);
    const int32_t f = r.i32();
    if (!r.ok() || f < 0 || r.remaining() / kFaceSize < static_cast<size_t>(f)) return false;
    out.corners.resize(3 * static_cast<size_t>(f));
    for (int32_t i = 0; i < f; ++i) {
        for (int c = 0; c < 3; ++c) {
            Corner& k = out.corners[3 * static_cast<size_t>(i) + c];
            k.index = r.i32();
            k.u = r.i32();
            k.v = r.i32();
        }
        r.skip(kFaceSize - 3 * kCornerSize);
    }
    return r.ok();
}

}  // namespace vobj
