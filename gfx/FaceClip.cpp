// The three draw paths of a face and the one-plane triangle clipper. Faces that
// reach in front of the near limit (and perspective faces that cross the screen
// edges) are cut into at most 32 pieces in the queue's fixed clip faces.
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/ScreenProjection.h"

namespace {

// Everything nearer than z = -64 is cut away.
constexpr int64_t kNearPlane = 64;

// A corner of a piece being clipped: camera position and texture position.
struct ClipPoint {
    int64_t x, y, z, u, v;
};

ClipPoint pointOf(const Face& f, int i) {
    const Vertex& v = *f.corners[i].vertex;
    return {v.cameraX, v.cameraY, v.cameraZ, f.corners[i].u, f.corners[i].v};
}

void setCorner(Face& f, int i, const ClipPoint& p) {
    Vertex& v = *f.corners[i].vertex;
    v.cameraX = static_cast<int32_t>(p.x);
    v.cameraY = static_cast<int32_t>(p.y);
    v.cameraZ = static_cast<int32_t>(p.z);
    v.depth = 0;
    f.corners[i].u = static_cast<int32_t>(p.u);
    f.corners[i].v = static_cast<int32_t>(p.v);
}

void setFace(Face& f, const ClipPoint& a, const ClipPoint& b, const ClipPoint& c) {
    setCorner(f, 0, a);
    setCorner(f, 1, b);
    setCorner(f, 2, c);
}

// The crossing point of an edge. Always interpolated from the end with the
// smaller distance, so two faces sharing the edge get the same point.
ClipPoint crossing(const ClipPoint& a, int64_t da, const ClipPoint& b, int64_t db) {
    const bool aFirst = da < db;
    const ClipPoint& p = aFirst ? a : b;
    const ClipPoint& q = aFirst ? b : a;
    const int64_t dp = aFirst ? da : db;
    const int64_t dq = aFirst ? db : da;
    const int64_t t = (-dp * 65536) / (dq - dp);
    auto lerp = [t](int64_t from, int64_t to) {
        return (from * (65536 - t) + to * t + 0x8000) >> 16;
    };
    return {lerp(p.x, q.x), lerp(p.y, q.y), lerp(p.z, q.z), lerp(p.u, q.u), lerp(p.v, q.v)};
}

// Screen-space winding: negative faces the viewer. 64 bits are enough for the
// clamped screen coordinates of the projection.
int64_t screenWinding(const Face& f) {
    const Vertex& a = *f.corners[0].vertex;
    const Vertex& b = *f.corners[1].vertex;
    const Vertex& c = *f.corners[2].vertex;
    return (int64_t{a.screenX} - b.screenX) * (int64_t{a.screenY} - c.screenY) -
           (int64_t{a.screenY} - b.screenY) * (int64_t{a.screenX} - c.screenX);
}

}  // namespace

void RenderQueue::projectCorner(Rasterizer& r, Vertex& v) const {
    screenprojection::projectCorner(r, v, focal);
}

void RenderQueue::drawNoCull(const Face& face, Rasterizer& r, uint32_t flags) {
    r.drawProjected(face, flags, focal);
}

void RenderQueue::drawCulled(const Face& face, Rasterizer& r, uint32_t flags) {
    for (const FaceCorner& c : face.corners) projectCorner(r, *c.vertex);
    if (screenWinding(face) < 0) r.drawTriangle(face, flags);
}

void RenderQueue::drawClipped(const Face& face, Rasterizer& r, uint32_t flags, bool cull) {
    const int32_t o = face.corners[0].vertex->outcode | face.corners[1].vertex->outcode |
                      face.corners[2].vertex->outcode;
    if (cull) {
        for (const FaceCorner& c : face.corners)
            screenprojection::projectCorner(r, *c.vertex, focal);
        if (screenWinding(face) >= 0) return;
        if (o == 0) {
            r.drawTriangle(face, flags);
            return;
        }
    } else if (o == 0) {
        // Nothing to cut (no corner near, none outside a side): the one piece would
        // be the face itself, so its corners are projected in place and shared.
        for (const FaceCorner& c : face.corners)
            screenprojection::projectCorner(r, *c.vertex, focal);
        r.drawTriangle(face, flags);
        return;
    }

    Face& first = clipFaces[0];
    for (int i = 0; i < 3; ++i) setCorner(first, i, pointOf(face, i));
    first.texture = face.texture;
    first.colour = face.colour;
    first.flags = 0;
    clipCount = 1;

    int64_t d[3];
    for (int i = 0; i < 3; ++i) d[i] = int64_t{face.corners[i].vertex->cameraZ} + kNearPlane;
    clipTriangle(first, d);

    if (flags & FaceFlag::kPerspective) {
        for (int p = kBottom; p <= kRight; ++p) {
            if (!(o & (1 << p))) continue;
            const int64_t nx = planes[p][0] / 4, ny = planes[p][1] / 4, nz = planes[p][2] / 4;
            const int existing = clipCount;
            for (int k = 0; k < existing; ++k) {
                Face& piece = clipFaces[k];
                if (piece.flags & FaceFlag::kDropped) continue;
                for (int i = 0; i < 3; ++i) {
                    const Vertex& v = *piece.corners[i].vertex;
                    d[i] = (v.cameraX * nx + v.cameraY * ny + v.cameraZ * nz) / 16384;
                }
                clipTriangle(piece, d);
            }
        }
    }
    drawPieces(face, r, flags);
}

void RenderQueue::drawPieces(const Face& face, Rasterizer& r, uint32_t flags) {
    (void)face;
    for (int k = 0; k < clipCount; ++k) {
        Face& piece = clipFaces[k];
        if (piece.flags != 0) continue;
        for (FaceCorner& c : piece.corners) {
            Vertex& v = *c.vertex;
            if (!screenprojection::project(r, v.cameraX, v.cameraY, v.cameraZ, v, focal))
                r.projectPoint(v.cameraX, v.cameraY, v.cameraZ, v, focal);
        }
        r.drawTriangle(piece, flags);
    }
}

void RenderQueue::clipTriangle(Face& face, const int64_t d[3]) {
    // No edge crosses the plane when the three corners lie on one side of it (most
    // pieces by far, against a side plane): the face is kept, or dropped when outside.
    const bool out0 = d[0] > 0, out1 = d[1] > 0, out2 = d[2] > 0;
    if (out0 == out1 && out1 == out2) {
        if (out0) face.flags |= FaceFlag::kDropped;
        return;
    }
    clipCrossed(face, d, out0 != out1, out1 != out2);
}

void RenderQueue::clipCrossed(Face& face, const int64_t d[3], bool cross0, bool cross1) {
    // Exactly two edges cross: the third is crossed unless both of these are.
    const bool crosses[3] = {cross0, cross1, !(cross0 && cross1)};
    const ClipPoint c[3] = {pointOf(face, 0), pointOf(face, 1), pointOf(face, 2)};
    // The crossing on edge k (corner k to the next), for the edges that are crossed.
    auto at = [&c, d](int k) {
        const int b = (k + 1) % 3;
        return crossing(c[k], d[k], c[b], d[b]);
    };
    // The second piece, when there is one, goes into the next free clip face.
    auto second = [this, &face](const ClipPoint& a, const ClipPoint& b, const ClipPoint& e) {
        if (clipCount >= kClipFaceCount) return;
        Face& n = clipFaces[clipCount++];
        n.texture = face.texture;
        n.colour = face.colour;
        n.flags = face.flags & ~FaceFlag::kDropped;
        setFace(n, a, b, e);
    };
    const bool firstOutside = d[0] > 0;
    if (crosses[0] && crosses[2]) {
        const ClipPoint a0 = at(0), a2 = at(2);
        if (firstOutside) {
            setFace(face, a0, c[1], c[2]);
            second(a0, c[2], a2);
        } else {
            setFace(face, c[0], a0, a2);
        }
    } else if (crosses[0] && crosses[1]) {
        const ClipPoint a0 = at(0), a1 = at(1);
        if (!firstOutside) {
            setFace(face, c[0], a0, a1);
            second(c[0], a1, c[2]);
        } else {
            setFace(face, a0, c[1], a1);
        }
    } else {
        const ClipPoint a1 = at(1), a2 = at(2);
        if (!firstOutside) {
            setFace(face, c[0], c[1], a1);
            second(c[0], a1, a2);
        } else {
            setFace(face, a1, c[2], a2);
        }
    }
}
