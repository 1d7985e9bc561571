/*
 * Draws a spark as an additive gradient line, first cutting its colour range to the table and its
 * area to the picture above the bottom margin.
 */
#include "gfx/Spark.h"

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/RawImage.h"
#include "gfx/Scene.h"

int32_t Spark::sortKey() const {
    return wrapSub(0, cameraZ);
}

void Spark::draw(Scene& scene) {
    Rasterizer& r = *scene.rasterizer;
    if (!r.colourBuffer || !colours) return;
    int32_t first = firstColour < 0 ? 0 : firstColour;
    int32_t count = 0;
    if (lastColour < kLastColour + 1) {
        count = lastColour - first;
    } else {
        // A range running past the table is cut at its last index: first 10 and last 70 give a
        // count of 52.
        if (first > kLastColour) first = kLastColour;
        count = kLastColour - first;
    }
    if (first > kLastColour) return;  // past the table's end
    RawImage target(r.colourBuffer, r.width(), r.height());
    drawGradientLineAdditive(target, p0, p1, Point2D{0, 0},
                             Point2D{r.width(), r.height() - kBottomMargin}, colours + first,
                             count);
}
