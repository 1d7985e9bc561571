#pragma once
// The 2D drawing target of the HUD, the menus and the screens: an RGB565 buffer
// (not owned) with its clip rectangles, the sprite clip window and the small
// one-line bitmap font. Every operation keeps its writes inside both the current
// clip rectangle and the buffer, whatever its arguments.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "gfx/BitmapFont.h"
#include "gfx/ClipRect.h"

class Scene;

// Colour value that means "no fill" or "no border" for Surface::drawRect.
constexpr uint16_t kNoColour = 0x1000;

struct SpriteClip {
    int16_t x = -1;  // -1: not set
    int16_t y = -1;
    int16_t w = -1;
    int16_t h = -1;
};

// Copies n RGB565 pixels (the menus' full-screen blocks); the two may be the same.
void copyPixels565(uint16_t* dst, const uint16_t* src, size_t n);

enum TextAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

class Surface {
  public:
    // The screen size is read through the two pointers (the owner's fields) when
    // given, else the buffer's size is the screen.
    Surface(uint16_t* pixels, int width, int height, Scene* scene = nullptr,
            const int* screenWidth = nullptr, const int* screenHeight = nullptr);
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Re-points the surface; the clip stack becomes the one full rectangle.
    // The sprite clip window is left as it is.
    void setBuffer(uint16_t* pixels, int width, int height);
    // Takes ownership of the small font (start-up hands it over, loaded or not).
    void setFont(std::unique_ptr<BitmapFont> f) { font = std::move(f); }
    const ClipRect& clipRect() const { return clipStack.back(); }

    // One line of 8-bit text; align 1 centres on x, 2 ends at x, others start at x.
    void drawText(int x, int y, const char* text, uint16_t colour, int align);
    // Solid rectangle with a one-pixel border; kNoColour in either means none.
    void drawRect(int x, int y, int w, int h, uint16_t fill, uint16_t border);
    // RGB565 colour blended over a rectangle with the weight of alpha (0..15).
    void fillRectBlend(int x, int y, int w, int h, uint16_t colour, int alpha);
    // Translucent box with a one-pixel border, both ARGB4444.
    void drawBoxArgb(int x, int y, int w, int h, uint16_t fill, uint16_t border);
    // Translucent one-pixel line, ARGB4444.
    void drawLineBlend(int x0, int y0, int x1, int y1, uint16_t colour);
    // Opaque one-pixel line, RGB565.
    void drawClippedLine(int x0, int y0, int x1, int y1, uint16_t colour);
    // Halves every channel of the screen-sized area (the pause overlay).
    void darkenHalf();
    // Filled arrow pointing up (0), down (1), left (2) or right (3).
    void drawArrow(int x, int y, int w, int h, uint16_t colour, int direction);
    // Right-angled half triangle of `rows` rows in a w-wide area. Mode bit 0: the
    // runs shrink downwards (else grow); bit 1: against the right edge (else left).
    void fillHalfTriangle(int x, int y, int w, int rows, int mode, uint16_t colour);

    uint16_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    std::deque<ClipRect> clipStack;
    Scene* scene = nullptr;
    SpriteClip spriteClip;
    std::unique_ptr<BitmapFont> font;
    const int* screenWidth = nullptr;
    const int* screenHeight = nullptr;

  private:
    // The writable area: the current clip rectangle within the buffer.
    ClipRect bounds() const;
    // The screen-sized area (the Game's screen, never more than the buffer).
    int screenW() const;
    int screenH() const;
    template <typename Plot>
    void walkLine(int x0, int y0, int x1, int y1, const ClipRect& b, Plot plot);
};
