/*
 * Ties a frame together: it poses the view, resets the queue and two fixed pools, then draws what
 * was filed. beginFrame has to come first, since it loads the view matrix as the transform base
 * and empties the buckets. Callers then take pool faces and vertices and file drawables, and flush
 * walks the buckets from far to near.
 */
#include "gfx/Scene.h"

#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Sky.h"
#include "gfx/View.h"

Scene::Scene(int width, int height)
    : rasterizer(new Rasterizer(width, height)),
      queue(new RenderQueue(width, height)),
      view(new View),
      facePool(new Face[kFacePoolSize]),
      vertexPool(new Vertex[kVertexPoolSize]) {}

Scene::~Scene() = default;

void Scene::beginFrame(const Vec3& position, int32_t pitch, int32_t heading, int32_t roll,
                       const Matrix34& extra) {
    view->setPose(position, pitch, heading, roll, extra);
    queue->resetStack(view->matrix);
    queue->clearBuckets();
    // Only the counters go back, so pooled objects keep their old contents and pointers taken last
    // frame alias new ones.
    facePoolUsed = 0;
    vertexPoolUsed = 0;
}

// Accumulates the shorter way round between headings, so the panorama does not jump at the wrap:
// from kHalfTurn - 10 to -kHalfTurn + 10 counts as +20, not almost a full turn back.
void Scene::drawSky(const Texture* sky, bool fillGround, bool clearRest) {
    int32_t d = wrapSub(view->heading, skyHeading);
    if (d < -kHalfTurn) d += kFullTurn;
    if (d > kHalfTurn) d -= kFullTurn;
    skyHeadingTotal = wrapAdd(skyHeadingTotal, d);
    skyHeading = view->heading;

    queue->pushMatrix();
    Matrix34& m = queue->top();
    m = Matrix34::identity();
    m.rotateX(wrapSub(0, view->pitch));
    drawSkyPanorama(sky, *queue, *rasterizer, view->pitch, wrapAdd(skyHeadingTotal, 0x10000),
                    view->roll, fillGround, clearRest);
    queue->popMatrix();
}

void Scene::flush() {
    if (!drawingEnabled) return;
    // Runs of eight buckets are passed over with one test when all are empty (most of
    // a marked group's are); each bucket is read when its turn comes, as one by one.
    // The queue's arrays stay where they are while its drawables draw.
    constexpr int kRun = 8;
    static_assert((1 << RenderQueue::kGroupShift) % kRun == 0, "whole runs in a group");
    Drawable* const* const buckets = queue->buckets;
    const uint8_t* const groups = queue->groups;
    for (int g = RenderQueue::kGroupCount - 1; g >= 0; --g) {
        if (!groups[g]) continue;
        const int first = g << RenderQueue::kGroupShift;
        // Group 63 starts at bucket 4032, so its first run is 4088 to 4095, read from 4095 down.
        for (int run = first + (1 << RenderQueue::kGroupShift) - kRun; run >= first; run -= kRun) {
            Drawable* const* r = &buckets[run];
            uintptr_t any = 0;
#pragma GCC unroll 8
            for (int k = 0; k < kRun; ++k) any |= reinterpret_cast<uintptr_t>(r[k]);
            if (!any) continue;
            for (Drawable* const* b = r + kRun; b-- != r;) {
                // Filing pushes at the head, so within a bucket the last filed draws first.
                for (Drawable* d = *b; d; d = d->next) d->draw(*this);
            }
        }
    }
}

Matrix34& Scene::pushMatrix() {
    queue->pushMatrix();
    return queue->top();
}

void Scene::project(const Vec3& p, Vertex& out) const {
    rasterizer->projectPoint(p.x, p.y, p.z, out, queue->focal);
}

Face* Scene::takeFaces(int n) {
    // Comparing with the room left avoids overflowing a sum; a request is met whole or refused
    // with null, taking nothing.
    if (n < 0 || n > kFacePoolSize - facePoolUsed) return nullptr;
    Face* f = &facePool[facePoolUsed];
    facePoolUsed += n;
    return f;
}

Vertex* Scene::takeVertices(int n) {
    if (n < 0 || n > kVertexPoolSize - vertexPoolUsed) return nullptr;
    Vertex* v = &vertexPool[vertexPoolUsed];
    vertexPoolUsed += n;
    return v;
}
