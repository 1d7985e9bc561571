#pragma once
// Pictures of the image toolkit as sprite-bank frames.
#include <vector>

#include "tools/BspWriter.h"
#include "tools/Canvas.h"

// RGB565 with an ordered dither (so gradients do not band); with withAlpha, a 4-bit
// alpha plane when any pixel is not opaque.
BspFrame frameFromCanvas(const Canvas& canvas, bool withAlpha);

// A 4-bit indexed frame from a shade picture: the red channel (0..1) picks the index
// 0..15 (ordered dither between neighbours) and the alpha gives the alpha plane, so
// the palettes of a bank recolour one drawing.
BspFrame indexedFrameFromShade(const Canvas& shade);

// A 16-entry palette running through colour stops (8-bit colours at positions 0..1).
struct ColourStop {
    float at;
    Rgba colour;
};
BspPalette rampPalette(const std::vector<ColourStop>& stops);
