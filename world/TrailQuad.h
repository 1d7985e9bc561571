#pragma once
// The flat quad of a nitro streak and the rescue of quads that reach the eye.
#include <cstdint>

#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class RenderQueue;

namespace trailquad {

// Corners of the quad of half width h and length len behind base (models face
// -z, so +z runs to the rear): C0 (+h, 0), C1 (+h, len), C2 (-h, len), C3 (-h, 0).
void place(Vertex corners[4], const Vec3& base, int32_t h, int32_t len);
// Transforms the four corners; a quad reaching the near plane is scaled about the
// eye past it while all its corners lie in front (false when it cannot be drawn).
bool transformWithRescue(RenderQueue& q, Vertex corners[4]);
// The factor the rescue scales by for the largest camera z (below 0).
int32_t rescueFactor(int32_t zmax);
// place and transformWithRescue in one: the corners' camera sides from the base's
// sums of products and the two steps (the same values a transform of each corner
// gives).
bool placeInView(RenderQueue& q, Vertex corners[4], const Vec3& base, int32_t h, int32_t len);

}  // namespace trailquad
