#include "frontend/Slider.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/Surface.h"

Slider::Slider(Widget* parent, const ClipRect* r) : Widget("", parent, r, true) {
    fixedWidth = 117;
    fixedHeight = 8;
    // Named without a folder; the data set leaves them out (the bar covers its
    // rectangle), so they load as explicit empty images.
    loadWidgetImage(normalStyle, "menu_slider_normal.bmp");
    loadWidgetImage(focusedStyle, "menu_slider_selected.bmp");
}

void LevelBar::update() {
    Widget::update();
    if (maximum > minimum) value = std::clamp(value, minimum, maximum);
    shownValue = value;
}

namespace {

// Each nibble of a colour from start toward end by f / 65536.
uint16_t gradient(int32_t start, int32_t end, int64_t f) {
    int32_t out = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        const int32_t s = (start >> shift) & 15, e = (end >> shift) & 15;
        const int32_t n = s + static_cast<int32_t>(floorShift(f * (e - s), 16));
        out |= (n & 15) << shift;
    }
    return static_cast<uint16_t>(out);
}

}  // namespace

void LevelBar::draw(Surface* surface) {
    Widget::draw(surface);
    if (!visible || !surface) return;
    const ClipRect c = contentRect();
    const int32_t columns = c.width / 2;
    if (columns <= 0) return;
    // No range: every column in the empty colours.
    const bool empty = maximum <= minimum;
    const int64_t filled = empty ? 0 : int64_t{c.width} * shownValue / (int64_t{maximum} - minimum);
    for (int32_t i = 0; i < columns; ++i) {
        const int64_t f = (int64_t{i} * 65536 + 32768) / columns;
        const bool full = !empty && i <= filled / 2;
        const uint16_t colour = full ? gradient(fullStartColour, fullEndColour, f)
                                     : gradient(emptyStartColour, emptyEndColour, f);
        surface->drawBoxArgb(c.x0 + 2 * i, c.y0, 1, c.height, colour, colour);
    }
}
