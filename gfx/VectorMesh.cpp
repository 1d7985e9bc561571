/*
 * Turns a parsed vobj file into a mesh whose faces point straight at its own vertices and at one
 * texture, and queues such meshes for drawing. Loading empties the mesh first, parses the file,
 * then builds in two passes: count the usable faces, allocate, fill. The constructors ignore the
 * load result, so a failed load shows only as an empty mesh.
 */
#include "gfx/VectorMesh.h"

#include "core/DataFiles.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "gfx/VobjFormat.h"

bool loadVectorMesh(Mesh& mesh, const char* path, Texture* texture, int shift) {
    mesh.allocate(0, 0);
    // Tested here as well as in buildVectorMesh, so an unusable texture is rejected before the
    // file is opened.
    if (!texture || !texture->pixels || texture->width > vobj::kTextureWidth) return false;
    std::unique_ptr<Stream> s(openStream(path, kOpenDataWhole));
    if (!s) return false;
    vobj::File f;
    if (!vobj::parse(s->contentReader(), f)) return false;
    return buildVectorMesh(mesh, f, texture, shift);
}

bool buildVectorMesh(Mesh& mesh, const vobj::File& f, Texture* texture, int shift) {
    mesh.allocate(0, 0);
    if (!texture || !texture->pixels || texture->width > vobj::kTextureWidth) return false;
    if (shift < 0) shift = 0;
    // Shifting a 32-bit value by 32 or more is undefined, hence the limit of 31.
    if (shift > 31) shift = 31;
    const size_t v = f.vertexCount();
    int32_t kept = 0;
    auto valid = [v](const vobj::Corner* c) {
        for (int i = 0; i < 3; ++i) {
            if (c[i].index < 0 || static_cast<size_t>(c[i].index) >= v) return false;
        }
        return true;
    };
    // This count sizes the face array, so it must use the same test as the filling loop below, or
    // k would run past the end.
    for (size_t i = 0; i < f.faceCount(); ++i) kept += valid(&f.corners[3 * i]);
    mesh.allocate(static_cast<int>(v), kept);
    for (size_t i = 0; i < v; ++i) {
        mesh.vertices[i].objectX = f.coords[3 * i] >> shift;
        mesh.vertices[i].objectY = f.coords[3 * i + 1] >> shift;
        mesh.vertices[i].objectZ = f.coords[3 * i + 2] >> shift;
    }
    // 256 texels / width: a power of two, as the texture's sides are.
    int uvShift = 0;
    while ((texture->width << uvShift) < vobj::kTextureWidth) ++uvShift;
    int32_t k = 0;
    for (size_t i = 0; i < f.faceCount(); ++i) {
        const vobj::Corner* c = &f.corners[3 * i];
        if (!valid(c)) continue;
        Face& face = mesh.faces[k++];
        // Corners keep vertex addresses, so the vertex array must not be reallocated once the
        // faces are filled.
        for (int j = 0; j < 3; ++j)
            face.corners[j] = {&mesh.vertices[c[j].index], c[j].u >> uvShift, c[j].v >> uvShift};
        face.texture = texture;
        face.flags = 0;
    }
    mesh.ownCorners = 1;
    return true;
}

TexturedMesh::TexturedMesh(const char* vobjPath, const char* texturePath, int shift)
    : texture(new Texture(texturePath, true)) {
    loadVectorMesh(*this, vobjPath, texture.get(), shift);
    doubleSided = 1;
}

TexturedMesh::~TexturedMesh() = default;

// The faces hold the shared texture as a plain pointer, so it must outlive this part. The shift of
// 1 halves the file's coordinates.
MeshPart::MeshPart(const char* vobjPath, Texture* sharedTexture) : texture(sharedTexture) {
    loadVectorMesh(*this, vobjPath, sharedTexture, 1);
    doubleSided = 0;
}

// Null means an unusable texture only; a file that fails to load still yields a part, which draw
// then skips.
std::unique_ptr<MeshPart> MeshPart::create(const char* vobjPath, Texture* sharedTexture) {
    if (!sharedTexture || !sharedTexture->pixels) return nullptr;
    return std::make_unique<MeshPart>(vobjPath, sharedTexture);
}

void MeshPart::draw(Scene& scene) {
    if (!vertexCount || !faceCount) return;
    scene.queue->submitMesh(vertices.get(), vertexCount, faces.get(), faceCount,
                            scene.rasterizer.get(), 0, doubleSided != 0, ownCorners != 0);
}
