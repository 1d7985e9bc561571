#pragma once
// A value between a minimum and a maximum; the LevelBar draws it as a row of
// one-pixel gradient columns (the volume bar). Its owner writes the value.
#include <cstdint>

#include "frontend/Widget.h"

class Slider : public Widget {
  public:
    Slider(Widget* parent, const ClipRect* rect);

    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t value = 50;
    int32_t shownValue = 50;
};

class LevelBar : public Slider {
  public:
    LevelBar(Widget* parent, const ClipRect* rect) : Slider(parent, rect) {}

    // The value held within the range, and shown.
    void update() override;
    void draw(Surface* surface) override;

    // ARGB4444 gradient ends across the whole width, filled and empty.
    int32_t fullStartColour = 0;
    int32_t fullEndColour = 0;
    int32_t emptyStartColour = 0;
    int32_t emptyEndColour = 0;
};
