#pragma once
// Turns geometry into ordered drawing work for one frame: the focal length and
// the four side planes of the view frustum, a stack of transforms whose base is
// the view matrix, and 4096 depth buckets drawn from far to near. Vertices are
// classified against the frustum while they are transformed, so whole faces are
// rejected with three mask tests before any clipping.
#include <climits>
#include <cstdint>
#include <memory>

#include "core/Platform.h"
#include "gfx/Billboard.h"
#include "gfx/Matrix34.h"
#include "gfx/Vertex.h"

// GCC's straight-line vectoriser off for one function; other compilers have no
// such switch, so there it is left out.
#if defined(__GNUC__) && !defined(__clang__)
#define KORVANE_NO_SLP_VECTORIZE __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define KORVANE_NO_SLP_VECTORIZE
#endif

class Rasterizer;
class Scene;
struct TrackStripView;

class RenderQueue {
  public:
    static constexpr int kStackDepth = 8;
    static constexpr int kBucketCount = 4096;
    static constexpr int kBucketShift = 3;  // buckets are 8 depth units wide
    static constexpr int kGroupShift = 6;   // 64 buckets share one occupancy byte
    static constexpr int kGroupCount = kBucketCount >> kGroupShift;
    static constexpr int kBucketBias = 16;  // buckets moved by the nearer / farther flags
    static constexpr int kClipFaceCount = 32;
    static constexpr int kStripFaceCount = 844;
    static constexpr int kStripVertexCount = 124;
    static constexpr int kStripBillboardCount = 124;
    static constexpr int kVertexRefCount = 202;
    static constexpr int32_t kDefaultFocal = 260;
    // Camera z limits of the outcodes.
    static constexpr int32_t kNearLimit = -63;
    static constexpr int32_t kFarLimit = -32667;
    static constexpr int32_t kBehindLimit = 6024;
    // A vertex is outside a side plane only beyond 4 world units (16.16).
    static constexpr int64_t kPlaneSlack = 0x40000;
    static constexpr int kMeshStyleCount = 7;

    enum Plane { kBottom = 0, kTop = 1, kLeft = 2, kRight = 3 };

    explicit RenderQueue(int width = kScreenWidth, int height = kScreenHeight);
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Recomputes the planes only when f differs from the stored focal length.
    void setFocalLength(int32_t f);

    // The matrix stack. A push past the eighth entry is refused (false) and only
    // counted, so the matching pop still balances; the transforms then use the
    // top entry.
    Matrix34& top() { return matrixStack[stackTop]; }
    const Matrix34& top() const { return matrixStack[stackTop]; }
    bool pushMatrix();
    void popMatrix();
    int depth() const { return stackTop + 1 + stackOverflow; }
    // One entry: identity times base.
    void resetStack(const Matrix34& base);

    // Empties the 4096 buckets and the 64 occupancy bytes; starts a new frame.
    void clearBuckets();

    // Each returns the OR of the outcodes it computed.
    int32_t transformVertices(Vertex* vertices, int count);
    // As transformVertices, but a vertex out of the depth range keeps its old
    // camera x and y and gets outcode 32 alone.
    int32_t transformPoints(Vertex* vertices, int count);
    // transformPoints over referenced vertices (null entries are skipped).
    int32_t transformVertexRefs(Vertex* const refs[kVertexRefCount]);
    // Camera position rounded; depth cleared; outcode left as it was.
    void transformNoOutcode(Vertex* vertices, int count);
    // Camera x, y and z as transformPoints gives them (for every point, in depth or
    // not), depth cleared, and of the outcode only the near and out-of-depth bits:
    // for faces drawn without side clipping. Returns the OR of those bits.
    int32_t transformToCamera(Vertex* vertices, int count);
    // The sums of products of a point with the top matrix's columns, before the shift
    // and the translation. Sums add up: points a fixed step apart share them.
    void columnSums(int64_t x, int64_t y, int64_t z, int64_t s[3]) const {
        const Matrix34& m = top();
        for (int c = 0; c < 3; ++c) s[c] = x * m.r[0][c] + y * m.r[1][c] + z * m.r[2][c];
    }
    // The top matrix's translation, by value: the vertices' stores cannot change it.
    struct CameraOrigin {
        int32_t x, y, z;
    };
    CameraOrigin origin() const { return {top().tx, top().ty, top().tz}; }
    // The camera side of a vertex from its sums, as transformToCamera gives it.
    int32_t cameraFromSums(Vertex& v, int64_t sx, int64_t sy, int64_t sz) const {
        return cameraFromSums(v, origin(), sx, sy, sz);
    }
    static int32_t cameraFromSums(Vertex& v, const CameraOrigin& t, int64_t sx, int64_t sy,
                                  int64_t sz) {
        auto narrow = [](int64_t s) {
            return static_cast<int32_t>(
                static_cast<uint32_t>(static_cast<uint64_t>(s >> kUnitShift)));
        };
        const int32_t z = wrapAdd(t.z, narrow(sz));
        v.cameraX = wrapAdd(t.x, narrow(sx));
        v.cameraY = wrapAdd(t.y, narrow(sy));
        v.cameraZ = z;
        v.depth = 0;
        // As transformPoints: out of depth alone, else near when z >= -63.
        const bool inDepth = static_cast<uint32_t>(z) - static_cast<uint32_t>(kFarLimit) <=
                             static_cast<uint32_t>(kBehindLimit - kFarLimit);
        const int32_t o =
            inDepth ? (z >= kNearLimit ? VertexOutcode::kNear : 0) : VertexOutcode::kOutOfDepth;
        v.outcode = o;
        return o;
    }

    // True when the camera-space sphere may be visible.
    bool sphereVisible(const Vec3& centre, int32_t radius) const;

    // Transforms the vertices and files the faces that may be seen, with the
    // flags of meshFaceStyles[style]. Faces refer to the vertices by pointer. The
    // vertices get what transformPoints gives them (points out of depth may get their
    // camera x and y too). With ownCorners the caller promises that every corner of
    // every face is one of the vertices given (Mesh::ownCorners); otherwise each face's
    // corners are checked and faces naming other vertices take the full tests.
    void submitMesh(Vertex* vertices, int count, Face* faces, int faceCount, Rasterizer* rasterizer,
                    int style, bool doubleSided, bool ownCorners = false);
    // The road of one frame (gfx/TrackStripRender.cpp): the strip window (from, to)
    // of the track's segment window, drawn from the far end; backward when the
    // camera looks back. A window outside the ring draws nothing.
    void submitTrack(const TrackStripView& track, int32_t from, int32_t to,
                     const Vec3& cameraPosition, Rasterizer* rasterizer, Scene* scene,
                     bool backward);
    // Files one drawable by its sort key; false when it was dropped.
    bool enqueue(Drawable* drawable);
    // enqueue with the key the drawable's sortKey gives, known to the caller.
    bool enqueueKeyed(Drawable& d, int32_t key) {
        if (d.filedFrame == frame) return false;
        return fileAt(d, bucketFor(key, d.flags));
    }
    // enqueue for a face, without the call through the drawable (the same key:
    // minus the smallest camera z of its corners).
    bool enqueueFace(Face& face) {
        const Vertex* a = face.corners[0].vertex;
        const Vertex* b = face.corners[1].vertex;
        const Vertex* c = face.corners[2].vertex;
        if (face.filedFrame == frame || !a || !b || !c) return false;
        int32_t z = a->cameraZ < b->cameraZ ? a->cameraZ : b->cameraZ;
        if (c->cameraZ < z) z = c->cameraZ;
        // -z saturated to 32 bits, as Face::sortKey gives it.
        const int32_t key = z == INT32_MIN ? INT32_MAX : -z;
        return fileAt(face, bucketFor(key, face.flags));
    }
    // The bucket a sort key and flags file into; -1 when the drawable is dropped.
    static int bucketFor(int32_t key, uint32_t flags) {
        int32_t bucket = key >> kBucketShift;
        if (flags & FaceFlag::kNearer) {
            bucket -= kBucketBias;
        } else if (flags & FaceFlag::kFarther) {
            bucket += kBucketBias;
        }
        if (bucket < 0) return 0;
        return bucket >= kBucketCount ? -1 : bucket;
    }

    // The draw paths of Face::draw.
    void drawClipped(const Face& face, Rasterizer& rasterizer, uint32_t flags, bool cull);
    void drawCulled(const Face& face, Rasterizer& rasterizer, uint32_t flags);
    void drawNoCull(const Face& face, Rasterizer& rasterizer, uint32_t flags);
    // Clips one clip face against the plane whose signed distances (positive
    // outside) are d; may take the next free clip face for the second piece.
    void clipTriangle(Face& face, const int64_t d[3]);

    // Projects the corner unless it was projected since its last transform.
    void projectCorner(Rasterizer& rasterizer, Vertex& v) const;

    int width;
    int height;
    int32_t focal = 0;
    int32_t planes[4][3] = {};  // bottom, top, left, right: unit normals in 16.16

    Matrix34 matrixStack[kStackDepth];
    int stackTop = 0;
    int stackOverflow = 0;  // pushes refused while the stack was full

    Face clipFaces[kClipFaceCount];
    Vertex clipVertices[kClipFaceCount * 3];
    int clipCount = 0;

    // Owned by the queue for the track strip renderer.
    std::unique_ptr<Face[]> facePool;
    std::unique_ptr<Vertex[]> vertexBlock;
    std::unique_ptr<Billboard[]> billboardPool;

    // submitMesh transforms meshes and takes the windings of a mesh inside the view in
    // AVX2 lanes (where the machine has them; tests compare both forms).
    bool avx2MeshForms = false;
    // submitMesh files no face that would draw nothing once projected (turned away on
    // the screen, off it or without a row of pixels) where it can tell; off, it files
    // every face that passes its camera-space tests (tests compare the two).
    bool screenDrops = true;

    Drawable* buckets[kBucketCount] = {};
    uint8_t groups[kGroupCount] = {};
    uint32_t frame = 1;

  private:
    bool fileAt(Drawable& d, int bucket) {
        if (bucket < 0) return false;
        d.filedFrame = frame;
        d.next = buckets[bucket];
        buckets[bucket] = &d;
        groups[bucket >> kGroupShift] = 1;
        return true;
    }
    void drawPieces(const Face& face, Rasterizer& rasterizer, uint32_t flags);
    // clipTriangle for a face that two of its edges cross (cross0: corners 0 to 1,
    // cross1: 1 to 2).
    __attribute__((noinline)) void clipCrossed(Face& face, const int64_t d[3], bool cross0,
                                               bool cross1);
};

// The face flags submitMesh gives by style: {a corner is near, otherwise}.
struct MeshFaceStyle {
    uint32_t nearFlags;
    uint32_t flags;
};
extern const MeshFaceStyle meshFaceStyles[RenderQueue::kMeshStyleCount];
