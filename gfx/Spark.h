#pragma once
// A spark: an additive line from p0 to p1 whose colour runs through a stretch of
// its submitter's colour table.
#include <cstdint>

#include "gfx/Drawable.h"
#include "gfx/RawImageLines.h"

class Scene;

class Spark : public Drawable {
  public:
    // The last index a spark's colours may reach (a table of 63 colours).
    static constexpr int32_t kLastColour = 62;
    // Rows at the bottom of the picture that sparks leave alone.
    static constexpr int32_t kBottomMargin = 14;

    // -(camera z).
    int32_t sortKey() const override;
    void draw(Scene& scene) override;

    Point2D p0;
    Point2D p1;
    int32_t cameraZ = 0;
    const uint16_t* colours = nullptr;  // not owned
    int32_t firstColour = 0;
    int32_t lastColour = 0;
};
