// The road of one frame: the window of cross-sections around the camera becomes
// ground strips, wall panels, cover quads and roadside sprites, filed straight
// into the depth buckets from the queue's own pools (nothing is allocated).
// The three farthest pairs are flat and tinted toward the fog, the five nearest
// perspective-correct, the rest affine.
#include <utility>

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture.h"
#include "gfx/TrackStrip.h"

namespace {

constexpr int kFirstFaces =
    RenderQueue::kStripFaceCount / 2;  // first faces of quads; then the second
constexpr int kFarPairs = 3;
constexpr int kNearPairs = 5;
constexpr int32_t kSpriteNearZ = -65;
constexpr int32_t kSpriteFarZ = -32767;
constexpr int32_t kBillboardSize = 256;

constexpr uint32_t kFarStrip = FaceFlag::kFarther | FaceFlag::kFlat;
constexpr uint32_t kNearStrip = FaceFlag::kFarther | FaceFlag::kPerspective;
constexpr uint32_t kNearEdgeStrip = FaceFlag::kPerspective;
constexpr uint32_t kMiddleStrip = FaceFlag::kFarther;
constexpr uint32_t kWall = FaceFlag::kNearer;

bool usable(const Texture* t) {
    return t && t->pixels && t->width > 0 && t->height > 0;
}

// The first texel mixed toward the fog: fogQuarters of 4 parts fog, per channel.
uint16_t fogged(uint16_t texel, const uint8_t fog[3], int fogQuarters) {
    const int tr = (texel >> 11) & 31, tg = (texel >> 5) & 63, tb = texel & 31;
    const int fr = fog[0] >> 3, fg = fog[1] >> 2, fb = fog[2] >> 3;
    int r = 0, g = 0, b = 0;
    switch (fogQuarters) {
        case 3:
            r = (3 * fr + tr) / 4, g = (3 * fg + tg) / 4, b = (3 * fb + tb) / 4;
            break;
        case 2:
            r = (fr + tr) / 2, g = (fg + tg) / 2, b = (fb + tb) / 2;
            break;
        default:
            r = (fr + 3 * tr) / 4, g = (fg + 3 * tg) / 4, b = (fb + 3 * tb) / 4;
            break;
    }
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

struct StripPass {
    RenderQueue& queue;
    const TrackStripView& track;
    Rasterizer& rasterizer;
    int firstFaces = 0;
    int secondFaces = 0;
    int tops = 0;
    int sprites = 0;

    int32_t repeatOf(uint8_t index) const {
        return index < kStripUvRepeatCount ? track.stripUvRepeat[index] : 0;
    }

    // The filing rule of ground faces (strips and cover): a far face cut by the
    // near plane is skipped; near corners get the clipped path.
    bool file(Face& f, bool far, bool wall) {
        const int32_t o0 = f.corners[0].vertex->outcode, o1 = f.corners[1].vertex->outcode,
                      o2 = f.corners[2].vertex->outcode;
        if (((o0 | o1 | o2) & VertexOutcode::kOutOfDepth) || (o0 & o1 & o2)) return false;
        if ((o0 | o1 | o2) & VertexOutcode::kNear) {
            if (far && !wall) return false;
            f.flags |= FaceFlag::kNearClip;
        }
        return queue.enqueue(&f);
    }

    // One quad as two faces from the two halves of the face pool; each half moves
    // on only when its face was filed.
    bool quad(Vertex* a0, int32_t au, int32_t av, Vertex* a1, int32_t bu, int32_t bv, Vertex* a2,
              int32_t cu, int32_t cv, Vertex* b0, int32_t du, int32_t dv, Vertex* b1, int32_t eu,
              int32_t ev, Vertex* b2, int32_t fu, int32_t fv, Texture* t, uint32_t flags,
              uint16_t colour, bool far, bool wall) {
        bool any = false;
        if (firstFaces < kFirstFaces) {
            Face& f = queue.facePool[firstFaces];
            f.corners[0] = {a0, au, av};
            f.corners[1] = {a1, bu, bv};
            f.corners[2] = {a2, cu, cv};
            f.texture = t;
            f.colour = colour;
            f.flags = flags;
            if (file(f, far, wall)) {
                ++firstFaces;
                any = true;
            }
        }
        if (secondFaces < kFirstFaces) {
            Face& f = queue.facePool[kFirstFaces + secondFaces];
            f.corners[0] = {b0, du, dv};
            f.corners[1] = {b1, eu, ev};
            f.corners[2] = {b2, fu, fv};
            f.texture = t;
            f.colour = colour;
            f.flags = flags;
            if (file(f, far, wall)) {
                ++secondFaces;
                any = true;
            }
        }
        return any;
    }

    // Strip a between points a and a + 1 (texture 7 - a).
    void strip(const SegmentType& look, Vertex* p, Vertex* q, int a, bool far, bool near,
               int fogQuarters) {
        Texture* t = look.stripTextures[7 - a];
        if (!usable(t)) return;
        // A bit all four corners share rejects both faces: skip filling them.
        if (p[a].outcode & p[a + 1].outcode & q[a].outcode & q[a + 1].outcode) return;
        const int32_t r = repeatOf(look.stripTextureIndex[7 - a]);
        int32_t u0 = 0, u1 = r * (t->width - 1) * 16;
        if (track.reversedLayout) std::swap(u0, u1);
        const int32_t vOuter = (t->height - 1) * 16;
        // v is 0 at the inner point, so the texture is mirrored about the centre line.
        const int32_t va = a <= 3 ? vOuter : 0, vb = a <= 3 ? 0 : vOuter;
        uint32_t flags = kMiddleStrip;
        uint16_t colour = 0;
        if (far) {
            flags = kFarStrip;
            colour = fogged(t->pixels[0], track.fogColour, fogQuarters);
        } else if (near) {
            flags = (a == 0 || a == 7) ? kNearEdgeStrip : kNearStrip;
        }
        quad(&p[a], u0, va, &p[a + 1], u0, vb, &q[a], u1, va,  //
             &p[a + 1], u0, vb, &q[a + 1], u1, vb, &q[a], u1, va, t, flags, colour, far, false);
    }

    // The wall of slot w standing on point j.
    void wall(const SegmentType& look, Vertex* p, Vertex* q, int w, int j, bool near) {
        Texture* t = look.wallTextures[w];
        if (!usable(t)) return;
        if (tops + 2 > RenderQueue::kStripVertexCount) return;
        // Both faces have the base corner on this section.
        if (p[j].outcode & VertexOutcode::kOutOfDepth) return;
        const int32_t h = look.wallHeights[w];
        Vertex* topNext = &queue.vertexBlock[tops];
        Vertex* topThis = &queue.vertexBlock[tops + 1];
        topNext->objectX = q[j].objectX;
        topNext->objectY = q[j].objectY + h;
        topNext->objectZ = q[j].objectZ;
        topThis->objectX = p[j].objectX;
        topThis->objectY = p[j].objectY + h;
        topThis->objectZ = p[j].objectZ;
        queue.transformPoints(topNext, 2);  // both tops: they are neighbours in the block
        const int32_t u1 = repeatOf(look.wallTextureIndex[w]) * (t->width - 1) * 16;
        const int32_t v1 = (t->height - 1) * 16;
        const uint32_t flags = near ? kWall | FaceFlag::kPerspective : kWall;
        if (quad(&p[j], 0, 0, &q[j], u1, 0, topNext, u1, v1,  //
                 &p[j], 0, 0, topNext, u1, v1, topThis, 0, v1, t, flags, 0, false, true)) {
            tops += 2;
        }
    }

    void cover(const SegmentType& look, Vertex* p, Vertex* q, bool far, bool near,
               int fogQuarters) {
        Texture* t = look.coverTexture;
        if (!usable(t)) return;
        if (p[0].outcode & p[8].outcode & q[0].outcode & q[8].outcode) return;
        const int32_t u1 = (t->width - 1) * 16, v1 = (t->height - 1) * 16;
        uint32_t flags = kMiddleStrip;
        uint16_t colour = 0;
        if (far) {
            flags = kFarStrip;
            colour = fogged(t->pixels[0], track.fogColour, fogQuarters);
        } else if (near) {
            flags = kNearStrip;
        }
        quad(&p[8], 0, v1, &p[0], 0, 0, &q[8], u1, v1,  //
             &p[0], 0, 0, &q[0], u1, 0, &q[8], u1, v1, t, flags, colour, far, false);
    }

    // A roadside sprite anchored between an outer and an inner point of this section.
    void sprite(const Vertex& outer, const Vertex& inner, uint8_t placement, const Texture* t,
                int32_t lift, uint32_t flags, int32_t size, int32_t u0, int32_t u1) {
        if (!usable(t) || sprites >= RenderQueue::kStripBillboardCount) return;
        Vec3 at;
        if (placement & RoadsidePlacement::kMidway) {
            at = Vec3(static_cast<int32_t>((int64_t{outer.objectX} + inner.objectX) / 2),
                      static_cast<int32_t>((int64_t{outer.objectY} + inner.objectY) / 2),
                      static_cast<int32_t>((int64_t{outer.objectZ} + inner.objectZ) / 2));
        } else if (placement & RoadsidePlacement::kOuter) {
            at = Vec3(outer.objectX, outer.objectY, outer.objectZ);
        } else {
            at = Vec3(inner.objectX, inner.objectY, inner.objectZ);
        }
        at.y = wrapAdd(at.y, lift);
        const Vec3 c = queue.top().transform(at);
        if (c.z < kSpriteFarZ || c.z > kSpriteNearZ) return;
        Vertex v;
        rasterizer.projectPoint(c.x, c.y, c.z, v, queue.focal);
        Billboard& b = queue.billboardPool[sprites];
        b.screenX = v.screenX;
        b.screenY = v.screenY;
        b.depth = v.depth;
        if (placement & RoadsidePlacement::kDither) {
            flags |= BillboardFlag::kDither;
        } else if (placement & RoadsidePlacement::kAdditive) {
            flags |= BillboardFlag::kAdditive;
        }
        b.flags = flags;
        b.size = size;
        b.texture = t;
        b.u0 = u0;
        b.u1 = u1;
        if (queue.enqueue(&b)) ++sprites;
    }

    void sprites4(const SegmentType& look, Vertex* p) {
        for (int slot = 1; slot >= 0; --slot) {
            const Texture* t = look.billboardTextures[slot];
            if (!usable(t)) continue;
            const Vertex& outer = slot == 1 ? p[0] : p[8];
            const Vertex& inner = slot == 1 ? p[1] : p[7];
            sprite(outer, inner, look.billboardPlacement[slot], t,
                   look.billboardHeight[slot] + t->height, BillboardFlag::kNearer, kBillboardSize,
                   0, 0);
        }
        for (int slot = 1; slot >= 0; --slot) {
            const Texture* t = look.stretchedTextures[slot];
            if (!usable(t)) continue;
            const Vertex& outer = slot == 1 ? p[0] : p[8];
            const Vertex& inner = slot == 1 ? p[1] : p[7];
            const int32_t h = look.stretchedHeight[slot];
            sprite(outer, inner, look.stretchedPlacement[slot], t, h * (t->height - 2) / 128,
                   BillboardFlag::kStretched, h, look.stretchedWindow[slot][0],
                   look.stretchedWindow[slot][1]);
        }
    }

    void pair(const SegmentType& look, Vertex* p, Vertex* q, int k, int sections) {
        const bool far = k >= sections - 1 - kFarPairs;
        const bool near = k < kNearPairs;
        const int fogQuarters = far ? k - (sections - 2 - kFarPairs) : 0;
        // A bit every point of the pair shares rejects every strip and the cover; the
        // walls rise off the ground and are tested on their own.
        int32_t shared = ~0;
        for (int i = 0; i < kSectionPoints; ++i) shared &= p[i].outcode & q[i].outcode;
        for (int a = 0; a < kSectionStrips; ++a) {
            if (!shared) strip(look, p, q, a, far, near, fogQuarters);
            if (a == 0 && !far) {
                wall(look, p, q, 3, 0, near);
                wall(look, p, q, 2, 1, near);
            }
            if (a == kSectionStrips - 1) {
                wall(look, p, q, 0, 8, near);
                wall(look, p, q, 1, 7, near);
            }
        }
        if (!shared) cover(look, p, q, far, near, fogQuarters);
        if (!far) sprites4(look, p);
    }
};

}  // namespace

void RenderQueue::submitTrack(const TrackStripView& track, int32_t from, int32_t to,
                              const Vec3& /*cameraPosition*/, Rasterizer* rasterizer,
                              Scene* /*scene*/, bool backward) {
    const int32_t n = track.segmentCount;
    if (!rasterizer || !track.segments || !track.segmentTypes || !track.stripUvRepeat ||
        !track.stripVertices || n < 2) {
        return;
    }
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    int32_t first = from - 1;
    if (first < 0) first += n;
    int32_t sections = first < to ? to - first : to + n - first;
    if (sections > kStripSections) sections = kStripSections;
    if (sections < 2) return;

    Vertex* v = track.stripVertices;
    for (int32_t i = 0; i < sections; ++i) {
        const TrackSegment& s = track.segments[(first + i) % n];
        for (int p = 0; p < kSectionPoints; ++p) {
            Vertex& x = v[i * kSectionPoints + p];
            x.objectX = s.points[p].x;
            x.objectY = s.points[p].y;
            x.objectZ = s.points[p].z;
        }
    }
    transformPoints(v, sections * kSectionPoints);

    StripPass pass{*this, track, *rasterizer};
    for (int32_t step = 0; step < sections - 1; ++step) {
        const int32_t k = sections - 2 - step;  // pair index: sections - 2 is the farthest
        const int32_t local = backward ? step : k;
        const TrackSegment& s = track.segments[(first + local) % n];
        if (s.type < 0 || s.type >= track.segmentTypeCount) continue;
        pass.pair(track.segmentTypes[s.type], &v[local * kSectionPoints],
                  &v[(local + 1) * kSectionPoints], k, sections);
    }
}
