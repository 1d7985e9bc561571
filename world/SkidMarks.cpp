#include "world/SkidMarks.h"

#include <algorithm>

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"

SkidMarks::SkidMarks() : vertices(new Vertex[kVertexCount]), faces(new Face[kFaceCount]) {}

void SkidMarks::releaseVertexPair(int32_t v) {
    const Vertex* a = &vertices[v];
    const Vertex* b = &vertices[v + 1];
    // Faces come in pairs, oldest first: find the newest pair that still uses the
    // vertices and drop everything up to it.
    int32_t dropTo = -1;
    for (int32_t f = firstFace; f != endFace; f = (f + 1) % kFaceCount) {
        for (const FaceCorner& c : faces[f].corners) {
            if (c.vertex == a || c.vertex == b) dropTo = f;
        }
    }
    if (dropTo < 0) return;
    firstFace = (dropTo + 1) % kFaceCount;
    if ((firstFace & 1) != 0 && firstFace != endFace) firstFace = (firstFace + 1) % kFaceCount;
}

void SkidMarks::writePair(int w, const Vec3& a, const Vec3& b) {
    // A trace that started and stopped may leave faces on the vertices the ring
    // comes back to; they go before the vertices are rewritten.
    releaseVertexPair(nextVertex);
    Vertex& va = vertices[nextVertex];
    va.objectX = a.x;
    va.objectY = a.y;
    va.objectZ = a.z;
    nextVertex = (nextVertex + 1) % kVertexCount;
    Vertex& vb = vertices[nextVertex];
    vb.objectX = b.x;
    vb.objectY = b.y;
    vb.objectZ = b.z;
    lastVertex[w] = nextVertex;
    nextVertex = (nextVertex + 1) % kVertexCount;
}

void SkidMarks::addSegment(int w, const Vec3& a, const Vec3& b) {
    if (w < 0 || w >= kWheels) return;
    if ((endFace + 2) % kFaceCount == firstFace) firstFace = (firstFace + 2) % kFaceCount;
    const int32_t previous = lastVertex[w];
    writePair(w, a, b);
    if (previous < 0) return;
    // The previous pair may have been given up to the ring in the meantime.
    Vertex* pA = &vertices[previous - 1];
    Vertex* pB = &vertices[previous];
    Vertex* nA = &vertices[lastVertex[w] - 1];
    Vertex* nB = &vertices[lastVertex[w]];
    if (pA == nA) return;
    const int32_t W = texture ? 16 * texture->width - 16 : 0;
    const int32_t H = texture ? 16 * texture->height - 16 : 0;
    Face& f1 = faces[endFace];
    f1.corners[0] = {pA, 0, 0};
    f1.corners[1] = {pB, W, 0};
    f1.corners[2] = {nA, 0, H};
    endFace = (endFace + 1) % kFaceCount;
    Face& f2 = faces[endFace];
    f2.corners[0] = {pB, W, 0};
    f2.corners[1] = {nA, 0, H};
    f2.corners[2] = {nB, W, H};
    endFace = (endFace + 1) % kFaceCount;
    for (Face* f : {&f1, &f2}) {
        f->texture = texture;
        f->flags = 0;
    }
}

void SkidMarks::submit(Scene& scene) {
    if (firstFace == endFace) return;
    RenderQueue& q = *scene.queue;
    // Only the stretch of the ring the live faces use is transformed: from the
    // oldest vertex a face names up to the newest written. A face's first corner is
    // the oldest of its three (the previous pair's, written first), and faces come
    // in pairs from an even index whose first face names the older vertex, so the
    // walk reads the first live face and then the first face of every pair.
    int32_t oldest = 0;
    for (int32_t f = firstFace; f != endFace;) {
        int32_t age =
            nextVertex - static_cast<int32_t>(faces[f].corners[0].vertex - vertices.get());
        if (age <= 0) {
            if (age == 0) {
                oldest = kVertexCount;  // the vertex at nextVertex: the whole ring
                break;
            }
            age += kVertexCount;
        }
        if (age > oldest) oldest = age;
        f = (f | 1) + 1;
        if (f == kFaceCount) f = 0;
    }
    const int32_t start = (nextVertex - oldest + kVertexCount) % kVertexCount;
    const int32_t first = std::min(oldest, kVertexCount - start);
    q.transformPoints(&vertices[start], first);
    if (oldest > first) q.transformPoints(vertices.get(), oldest - first);
    // A face whose corners share an outcode bit (all behind the camera, or all past
    // one side) is cut away whole by the clipper: it is not filed.
    for (int32_t f = firstFace; f != endFace; f = f + 1 == kFaceCount ? 0 : f + 1) {
        Face& face = faces[f];
        const Vertex& a = *face.corners[0].vertex;
        const Vertex& b = *face.corners[1].vertex;
        const Vertex& c = *face.corners[2].vertex;
        face.flags = FaceFlag::kPerspective;
        if (a.outcode & b.outcode & c.outcode) continue;
        int32_t z = a.cameraZ < b.cameraZ ? a.cameraZ : b.cameraZ;
        if (c.cameraZ < z) z = c.cameraZ;
        // Face::sortKey: minus the smallest camera z, saturated.
        q.enqueueKeyed(face, z == INT32_MIN ? INT32_MAX : -z);
    }
}
