#pragma once
// The owner through which a screen holds a sprite bank used as a font.
#include <memory>

#include "gfx/SpriteBank.h"

class SpriteFont {
  public:
    explicit SpriteFont(std::unique_ptr<SpriteBank> fontBank) : bank(std::move(fontBank)) {}
    // Loads the font bank at path.
    explicit SpriteFont(const char* path) : bank(std::make_unique<SpriteBank>(path)) {}
    virtual ~SpriteFont() = default;
    SpriteFont(const SpriteFont&) = delete;
    SpriteFont& operator=(const SpriteFont&) = delete;

    // Wraps text to width and draws it; the wrapped copy grows as it needs.
    void drawWrapped(Surface& surface, int x, int y, const char* text, int width,
                     bool newlineToSpace, int flags);
    // Draws text squeezed into width by lowering the letter spacing (to -5 at most);
    // the bank's spacing is restored afterwards.
    void drawFitted(Surface& surface, int x, int y, const char* text, int width, int flags);

    std::unique_ptr<SpriteBank> bank;
};
