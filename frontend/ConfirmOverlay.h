#pragma once
// The sound question of the first start: asked once per run over the dimmed
// front-end background, answered with the soft keys (the Game reads them).
#include <memory>

class Surface;
class SpriteFont;

class ConfirmOverlay {
  public:
    ConfirmOverlay();
    ~ConfirmOverlay();
    ConfirmOverlay(const ConfirmOverlay&) = delete;
    ConfirmOverlay& operator=(const ConfirmOverlay&) = delete;

    void draw(Surface& surface);

    std::unique_ptr<SpriteFont> font;
};
