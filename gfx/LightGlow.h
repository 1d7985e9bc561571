#pragma once
// An additive glowing trapezoid for lamps: filled row by row between two edges,
// each row a symmetric colour ramp that is brightest in its middle.
#include <cstdint>

#include "gfx/Drawable.h"

class Scene;

// Three 16-entry RGB565 ramps (cool, warm, red-hot), chosen by the colour value.
extern const uint16_t glowRamps[3][16];

class LightGlow : public Drawable {
  public:
    // The nearer of the two depths.
    int32_t sortKey() const override;
    void draw(Scene& scene) override;

    // The ramp of colour value v (0..4095).
    static const uint16_t* rampFor(int32_t v);
    // One row: x from a to b in 16.16, the ramp running 0..15 across it.
    static void drawSpan(uint16_t* row, int width, int64_t a, int64_t b, const uint16_t* ramp);

    int32_t topX = 0;
    int32_t topY = 0;
    int32_t topDepth = 0;
    int32_t bottomX = 0;
    int32_t bottomY = 0;
    int32_t bottomDepth = 0;
    int32_t topHalfWidth = 0;
    int32_t bottomHalfWidth = 0;
    uint8_t wide = 0;  // 0: zero width, nothing drawn
    int32_t colour = 0;
};
