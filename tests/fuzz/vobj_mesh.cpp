// ".vobj" meshes are outside input: any bytes give a mesh whose faces point only
// at its own vertices (and that says so), on textures of every width the game uses.
#include <cstddef>
#include <cstdint>

#include "gfx/Texture.h"
#include "gfx/VectorMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    vobj::File f;
    if (!vobj::parse(ByteReader(data + 1, size - 1), f)) return 0;
    Texture t;
    t.allocate(1 << (options & 7), 16);  // 1 to 128 wide
    Mesh m;
    if (buildVectorMesh(m, f, &t, options >> 3) && !m.ownCorners) __builtin_trap();
    for (int32_t i = 0; i < m.faceCount; ++i) {
        for (const FaceCorner& c : m.faces[i].corners) {
            if (c.vertex < m.vertices.get() || c.vertex >= m.vertices.get() + m.vertexCount)
                __builtin_trap();
        }
    }
    return 0;
}
