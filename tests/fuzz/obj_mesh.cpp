// ".obj" meshes are outside input: any bytes give a mesh whose faces point only
// at its own vertices (and that says so), mirrored or not, and whose extras name its
// vertices.
#include <cstddef>
#include <cstdint>

#include "gfx/Mesh.h"
#include "gfx/MeshOutline.h"
#include "gfx/Texture.h"

namespace {

void checkFaces(const Mesh& m) {
    if (!m.ownCorners) __builtin_trap();  // submitMesh trusts it
    for (int32_t i = 0; i < m.faceCount; ++i) {
        for (const FaceCorner& c : m.faces[i].corners) {
            if (c.vertex < m.vertices.get() || c.vertex >= m.vertices.get() + m.vertexCount)
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    obj::File f;
    if (!obj::parse(ByteReader(data + 1, size - 1), f, true)) return 0;
    Texture a, b;
    a.allocate(64, (options & 1) ? 64 : 128);
    b.allocate(32, 32);
    Texture* list[3] = {&a, &b, nullptr};
    const int n = options >> 6;  // 0..3 entries, the third missing
    for (bool mirror : {false, true}) {
        Mesh m;
        buildModelMesh(m, f, list, n, mirror);
        checkFaces(m);
        for (uint16_t e : f.extraA) {
            const int32_t t = mirrorTwin(f, e);
            if (e < f.vertexCount() && (t < 0 || t >= m.vertexCount) && mirror) __builtin_trap();
        }
        MeshOutline outline(m, options % 3, -(options << 4), options << 6);
        for (int32_t i : outline.indices) {
            if (i < 0 || i >= m.vertexCount) __builtin_trap();
        }
        outline.refilter(m, (options >> 2) % 3, 0, 100);
    }
    return 0;
}
