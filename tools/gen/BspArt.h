#pragma once
// Pictures of the image toolkit as sprite-bank frames.
#include "tools/BspWriter.h"
#include "tools/Canvas.h"

// RGB565 with an ordered dither (so gradients do not band); with withAlpha, a 4-bit
// alpha plane when any pixel is not opaque.
BspFrame frameFromCanvas(const Canvas& canvas, bool withAlpha);
