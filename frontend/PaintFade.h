#pragma once
// The grey look of a locked car: a grey copy of one car texture, swapped in for
// the car's pass and swapped back after it.
#include <cstdint>
#include <memory>

class Texture;

class PaintFade {
  public:
    PaintFade() = default;
    ~PaintFade();
    PaintFade(const PaintFade&) = delete;
    PaintFade& operator=(const PaintFade&) = delete;

    // The grey texel of an RGB565 texel: 0 stays the transparent key, any other
    // becomes v x 0x0841 with v = (R + G + B) >> 3, at least 1.
    static uint16_t greyTexel(uint16_t c);
    // A grey copy of the texture's whole texel block (readers may take a texture as
    // square); frees an older copy (restoring the texture first). Null texture or
    // pixels: nothing.
    void makeGrey(Texture* texture);
    // Points the texture at the grey copy / back at its own texels.
    void swapIn();
    void restore();
    // Restores, then forgets the texture and frees the copy.
    void release();

    Texture* texture = nullptr;
    std::unique_ptr<uint16_t[]> grey;
    uint16_t* saved = nullptr;  // the texture's own texels while the copy is in
};

// Swaps a set of fades in and restores them on every way out of the scope.
class PaintFadeSwap {
  public:
    PaintFadeSwap(PaintFade* fades, int count, bool on);
    ~PaintFadeSwap();
    PaintFadeSwap(const PaintFadeSwap&) = delete;
    PaintFadeSwap& operator=(const PaintFadeSwap&) = delete;

  private:
    PaintFade* fades_;
    int count_;
};
