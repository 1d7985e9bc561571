/*
 * Makes a grey copy of a texture's texels and exchanges the texture's pixel pointer for it. The
 * texture must outlive the fade or be released from it first, since release() writes to it.
 */
#include "frontend/PaintFade.h"

#include "gfx/Texture.h"

PaintFade::~PaintFade() {
    release();
}

uint16_t PaintFade::greyTexel(uint16_t c) {
    if (c == 0) return 0;
    // White gives (31 + 63 + 31) >> 3 = 15, so no channel overflows into the next.
    int v = ((c >> 11) + ((c >> 5) & 63) + (c & 31)) >> 3;
    if (v == 0) v = 1;
    return static_cast<uint16_t>(v * 0x0841);
}

void PaintFade::makeGrey(Texture* t) {
    release();
    if (!t || !t->pixels || t->capacity() == 0) return;
    const size_t n = t->capacity();
    grey.reset(new uint16_t[n]);
    for (size_t i = 0; i < n; ++i) grey[i] = greyTexel(t->pixels[i]);
    texture = t;
}

void PaintFade::swapIn() {
    // A second swap would store the grey copy as the original.
    if (!texture || !grey || saved) return;
    saved = texture->pixels;
    texture->pixels = grey.get();
}

void PaintFade::restore() {
    if (!texture || !saved) return;
    texture->pixels = saved;
    saved = nullptr;
}

void PaintFade::release() {
    restore();
    texture = nullptr;
    grey.reset();
}

PaintFadeSwap::PaintFadeSwap(PaintFade* fades, int count, bool on)
    : fades_(fades), count_(on ? count : 0) {
    for (int i = 0; i < count_; ++i) fades_[i].swapIn();
}

PaintFadeSwap::~PaintFadeSwap() {
    for (int i = 0; i < count_; ++i) fades_[i].restore();
}
