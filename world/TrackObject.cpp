/*
 * Turns a stored object record into world-unit fields and keeps a drawing mesh beside the stored
 * one. read fills the stored vertices and faces, then has buildMesh derive the mesh arrays from
 * them, leaving textures unset. submitMesh later takes pool space, rebuilds the arrays if their
 * counts no longer fit, fills in textures and coordinates, and hands the arrays to the render
 * queue. The mesh members are mutable, so const drawing calls can refresh them.
 */
#include "world/TrackObject.h"

#include <algorithm>

#include "core/ByteReader.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "world/CollisionBox.h"

bool TrackObject::read(ByteReader& r, const uint8_t* classTable, int32_t objectTextureCount,
                       int32_t mirrorCount, int32_t segmentCount) {
    trackfile::ObjectRecord rec;
    // The record is parsed into a local first, so a failed read leaves the object's fields as they
    // were.
    if (!trackfile::readObject(r, rec)) return false;
    x = rec.position[0] * trackfile::kUnitScale;
    y = rec.position[1] * trackfile::kUnitScale;
    z = rec.position[2] * trackfile::kUnitScale;
    radius = rec.radius * trackfile::kUnitScale;
    type = rec.type;
    segment = rec.segment;
    // With mirrorCount 100, segment 30 becomes 70. kEverySegment is exempt because the subtraction
    // would make it negative and the range test below would then remove the object.
    if (mirrorCount != 0 && segment != kEverySegment) segment = mirrorCount - segment;
    // A segment outside the ring would index past it in every window test.
    if (segment != kEverySegment && (segment < 0 || segment > segmentCount)) segment = kRemoved;

    // Counted before the move, which takes the coordinates out of rec.
    vertexCount = static_cast<int32_t>(rec.vertices.size() / 3);
    vertices = std::move(rec.vertices);
    objectClass = 0;
    if (objectTextureCount > 0) {
        // The first face with a nonzero texture decides the class, even if that face is dropped
        // below for a bad corner. With 12 textures, index 14 reads entry 2; if every face has
        // texture 0, the class stays 0.
        for (const trackfile::ObjectFace& f : rec.faces) {
            if (f.texture == 0) continue;
            objectClass = classTable[f.texture % objectTextureCount];
            break;
        }
    }
    faces.clear();
    if (objectTextureCount > 0) {
        faces.reserve(rec.faces.size());
        for (trackfile::ObjectFace f : rec.faces) {
            if (f.a >= vertexCount || f.b >= vertexCount || f.c >= vertexCount) continue;
            // submitMesh indexes objectTextures with this value unchecked, so it must end up below
            // the count.
            if (f.texture >= objectTextureCount) {
                f.texture = static_cast<uint8_t>(f.texture % objectTextureCount);
            }
            faces.push_back(f);
        }
    }
    faceCount = static_cast<int32_t>(faces.size());
    counter = 0;
    // Replaces the scaled radius from the record; the constant is already in world units.
    if (type == 'N' || type == 'Q' || type == 'K') radius = kPickupRadius;
    buildMesh();
    return true;
}

namespace {

// The vertices and faces buildMesh makes of an object: only those it has.
int32_t meshVerticesOf(const TrackObject& o) {
    // A count larger than the array holds gives no vertices at all, whereas meshFacesOf cuts the
    // face count down to what is there.
    return o.vertexCount > 0 && 3 * static_cast<size_t>(o.vertexCount) <= o.vertices.size()
               ? o.vertexCount
               : 0;
}
int32_t meshFacesOf(const TrackObject& o) {
    return o.faceCount > 0 ? std::min(o.faceCount, static_cast<int32_t>(o.faces.size())) : 0;
}

}  // namespace

void TrackObject::buildMesh() const {
    const int32_t n = meshVerticesOf(*this);
    const int32_t m = meshFacesOf(*this);
    // The new faces have no texture coordinates yet, so the next submitMesh must visit every one.
    meshTexturesGiven = false;
    meshVertices.reset(n ? new Vertex[n] : nullptr);
    meshFaces.reset(m ? new Face[m] : nullptr);
    meshVertexCount = n;
    meshFaceCount = m;
    const int16_t* p = vertices.data();
    for (int32_t i = 0; i < n; ++i, p += 3) {
        meshVertices[i].objectX = p[0] * trackfile::kUnitScale;
        meshVertices[i].objectY = p[1] * trackfile::kUnitScale;
        meshVertices[i].objectZ = p[2] * trackfile::kUnitScale;
    }
    meshOwnCorners = true;
    auto corner = [&](uint8_t i) -> Vertex* {
        if (i < n) return &meshVertices[i];
        meshOwnCorners = false;  // a face filled by hand past the vertices: never filed
        return nullptr;
    };
    for (int32_t i = 0; i < m; ++i) {
        const trackfile::ObjectFace& src = faces[i];
        Face& face = meshFaces[i];
        // The stored corners a, b, c are the face's corners 1, 0, 2.
        face.corners[0].vertex = corner(src.b);
        face.corners[1].vertex = corner(src.a);
        face.corners[2].vertex = corner(src.c);
        face.texture = nullptr;  // given with its texture coordinates at the first draw
        face.flags = 0;
        face.colour = 0;
    }
}

Vec3 TrackObject::vertex(int32_t i) const {
    if (i < 0 || i >= vertexCount) return Vec3();
    const size_t k = 3 * static_cast<size_t>(i);
    return Vec3(vertices[k] * trackfile::kUnitScale, vertices[k + 1] * trackfile::kUnitScale,
                vertices[k + 2] * trackfile::kUnitScale);
}

// A missing vertex counts as zero: with only five vertices the result is vertex 4 itself.
Vec3 TrackObject::rampVector() const {
    const Vec3 a = vertex(4), b = vertex(6);
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

void TrackObject::buildCollisionBox(CollisionBox& box) const {
    Vec3 c[4];
    for (int k = 0; k < 4; ++k) {
        const Vec3 v = vertex(k);
        c[k] = Vec3(x + v.x, y + v.y, z + v.z);
    }
    box.fromCorners(c[0], c[1], c[2], c[3]);
}

void TrackObject::submitMesh(Scene& scene, Texture* const* objectTextures) const {
    if (faceCount == 0) return;
    // The pools are taken as if the mesh were copied into them: what they have left
    // decides what is drawn.
    if (!scene.takeVertices(vertexCount)) return;
    if (!scene.takeFaces(faceCount)) return;  // the vertices stay taken
    // Only counts are compared, so coordinates or corners edited in place need an explicit
    // buildMesh call.
    if (meshFaceCount != meshFacesOf(*this) || meshVertexCount != meshVerticesOf(*this))
        buildMesh();
    for (int32_t i = 0; i < meshFaceCount; ++i) {
        const trackfile::ObjectFace& src = faces[i];
        Face& face = meshFaces[i];
        Texture* t = objectTextures[src.texture];
        // The flag matters when t is null: it would match a new face's null texture and leave its
        // coordinates unset.
        if (t == face.texture && meshTexturesGiven) continue;
        // A stored coordinate of 5 becomes 40 for a texture 32 wide and 80 otherwise, including
        // when there is no texture.
        const int shift = t && t->width == 32 ? 3 : 4;
        // Coordinates follow the same b, a, c corner order as buildMesh; changing one without the
        // other would misplace the texture.
        face.corners[0].u = src.uv[1][0] << shift;
        face.corners[0].v = src.uv[1][1] << shift;
        face.corners[1].u = src.uv[0][0] << shift;
        face.corners[1].v = src.uv[0][1] << shift;
        face.corners[2].u = src.uv[2][0] << shift;
        face.corners[2].v = src.uv[2][1] << shift;
        face.texture = t;
    }
    meshTexturesGiven = true;
    scene.queue->submitMesh(meshVertices.get(), meshVertexCount, meshFaces.get(), meshFaceCount,
                            scene.rasterizer.get(), 0, true, meshOwnCorners);
}
