#include "world/TrackObject.h"

#include "core/ByteReader.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "world/CollisionBox.h"

bool TrackObject::read(ByteReader& r, const uint8_t* classTable, int32_t objectTextureCount,
                       int32_t mirrorCount, int32_t segmentCount) {
    trackfile::ObjectRecord rec;
    if (!trackfile::readObject(r, rec)) return false;
    x = rec.position[0] * trackfile::kUnitScale;
    y = rec.position[1] * trackfile::kUnitScale;
    z = rec.position[2] * trackfile::kUnitScale;
    radius = rec.radius * trackfile::kUnitScale;
    type = rec.type;
    segment = rec.segment;
    if (mirrorCount != 0 && segment != kEverySegment) segment = mirrorCount - segment;
    // A segment outside the ring would index past it in every window test.
    if (segment != kEverySegment && (segment < 0 || segment > segmentCount)) segment = kRemoved;

    vertexCount = static_cast<int32_t>(rec.vertices.size() / 3);
    vertices = std::move(rec.vertices);
    objectClass = 0;
    if (objectTextureCount > 0) {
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
            if (f.texture >= objectTextureCount) {
                f.texture = static_cast<uint8_t>(f.texture % objectTextureCount);
            }
            faces.push_back(f);
        }
    }
    faceCount = static_cast<int32_t>(faces.size());
    counter = 0;
    if (type == 'N' || type == 'Q' || type == 'K') radius = kPickupRadius;
    return true;
}

Vec3 TrackObject::vertex(int32_t i) const {
    if (i < 0 || i >= vertexCount) return Vec3();
    const size_t k = 3 * static_cast<size_t>(i);
    return Vec3(vertices[k] * trackfile::kUnitScale, vertices[k + 1] * trackfile::kUnitScale,
                vertices[k + 2] * trackfile::kUnitScale);
}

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
    Vertex* v = scene.takeVertices(vertexCount);
    if (!v) return;
    Face* f = scene.takeFaces(faceCount);
    if (!f) return;  // the vertices stay taken
    // vertex(i) of every i, read straight from the stored coordinates.
    const int16_t* p = vertices.data();
    for (int32_t i = 0; i < vertexCount; ++i, p += 3) {
        v[i].objectX = p[0] * trackfile::kUnitScale;
        v[i].objectY = p[1] * trackfile::kUnitScale;
        v[i].objectZ = p[2] * trackfile::kUnitScale;
    }
    for (int32_t i = 0; i < faceCount; ++i) {
        const trackfile::ObjectFace& src = faces[i];
        Face& face = f[i];
        Texture* t = objectTextures[src.texture];
        const int shift = t && t->width == 32 ? 3 : 4;
        // The stored corners a, b, c are the face's corners 1, 0, 2.
        face.corners[0] = {&v[src.b], src.uv[1][0] << shift, src.uv[1][1] << shift};
        face.corners[1] = {&v[src.a], src.uv[0][0] << shift, src.uv[0][1] << shift};
        face.corners[2] = {&v[src.c], src.uv[2][0] << shift, src.uv[2][1] << shift};
        face.flags = 0;
        face.texture = t;
        face.colour = 0;
    }
    scene.queue->submitMesh(v, vertexCount, f, faceCount, scene.rasterizer.get(), 0, true);
}
