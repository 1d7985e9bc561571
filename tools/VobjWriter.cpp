/*
 * Writes a mesh as consecutive 32-bit words: two zeros, the vertex count and coordinates, a zero
 * gap, then the face count and equally long face records.
 */
#include "tools/VobjWriter.h"

#include "core/ByteReader.h"

std::vector<uint8_t> writeVobj(const vobj::File& f) {
    ByteWriter w;
    w.i32(0);
    w.i32(0);
    w.i32(static_cast<int32_t>(f.vertexCount()));
    for (size_t i = 0; i < 3 * f.vertexCount(); ++i) w.i32(f.coords[i]);
    for (size_t i = 0; i < vobj::kGapSize / 4; ++i) w.i32(0);
    w.i32(static_cast<int32_t>(f.faceCount()));
    for (size_t i = 0; i < f.faceCount(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const vobj::Corner& k = f.corners[3 * i + c];
            w.i32(k.index);
            w.i32(k.u);
            w.i32(k.v);
        }
        // Fills the record up to kFaceSize after its three corners.
        for (size_t j = 0; j < (vobj::kFaceSize - 3 * vobj::kCornerSize) / 4; ++j) w.i32(0);
    }
    return w.bytes();
}
