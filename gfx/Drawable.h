#pragma once
// Everything the render queue files into its depth buckets: faces, billboards,
// light glows and sparks. The queue links them through `next`; nothing is
// sorted, so a bucket is drawn from its most recently filed drawable on.
#include <cstdint>

class Scene;

class Drawable {
  public:
    virtual ~Drawable() = default;
    // The depth that files the drawable; larger is farther.
    virtual int32_t sortKey() const = 0;
    virtual void draw(Scene& scene) = 0;

    uint32_t flags = 0;
    Drawable* next = nullptr;
    // The queue's frame number when this was last filed: a second filing in the
    // same frame is ignored, so a bucket list can never loop back on itself.
    uint32_t filedFrame = 0;
};
