#pragma once
// The nitro's radial blur: the picture dragged outward from its centre, more
// the farther from the centre and the faster the car (strength 0..300).
#include <cstdint>

class Game;

// Blurs the game's screen-sized RGB565 picture in place.
void nitroRadialBlur(uint16_t* pixels, int32_t strength, const Game& game);
// The same for a width x height picture (even sides).
void nitroRadialBlur(uint16_t* pixels, int width, int height, int32_t strength);
// The plain per-pixel form the fast one must match, pixel for pixel.
void nitroRadialBlurReference(uint16_t* pixels, int width, int height, int32_t strength);

namespace nitroblur {
// The distance value of row i, column j from the centre (both counted outward).
int32_t distance(int32_t i, int32_t j, int width, int height);
// p blended toward q by w/32 on the spread form; w 32 gives q.
uint16_t blend(uint16_t p, uint16_t q, int32_t w);
}  // namespace nitroblur
