#pragma once
// A widget's drawing properties. A block sets some of them; the rest are looked up
// along its link (the widget's base block, then the parent's block for the widget's
// state, up to the root) and fall back to the defaults at the end of the chain.
#include <cstdint>
#include <string>

#include "gfx/Image.h"

class Font;

// A value that counts only while its flag is set, whatever the value.
template <typename T>
struct StyleValue {
    T value{};
    uint8_t isSet = 0;
    void set(const T& v) {
        value = v;
        isSet = 1;
    }
};

class WidgetStyle {
  public:
    WidgetStyle() { opacity.value = 15; }
    WidgetStyle(const WidgetStyle&) = delete;
    WidgetStyle& operator=(const WidgetStyle&) = delete;

    // The first value set along the chain from this block, else the default.
    template <typename T>
    const T& get(StyleValue<T> WidgetStyle::*property) const {
        for (const WidgetStyle* s = this; s; s = s->link) {
            const StyleValue<T>& v = s->*property;
            if (v.isSet) return v.value;
        }
        return (defaults().*property).value;
    }

    // The font found along the chain, or null.
    Font* font() const { return get(&WidgetStyle::fontRef); }
    // That font with this chain's spacing and alignment stored into it; null (and
    // nothing stored) without a font.
    Font* applyFont() const;
    // The registry's font of that name; an unknown name sets an explicit absent font.
    void setFont(const char* name);

    WidgetStyle* link = nullptr;
    StyleValue<int32_t> hasBorder;
    StyleValue<int32_t> borderColour;  // ARGB4444
    StyleValue<int32_t> fillColour;
    StyleValue<int32_t> textColour;
    StyleValue<int32_t> textBackColour;  // 0: textColour for both ends of the ramp
    StyleValue<int32_t> opacity;         // 0..15
    StyleValue<int32_t> letterSpacing;
    StyleValue<int32_t> lineSpacing;
    StyleValue<int32_t> paddingTop;
    StyleValue<int32_t> paddingBottom;
    StyleValue<int32_t> paddingLeft;
    StyleValue<int32_t> paddingRight;
    StyleValue<ImageRef> image;       // paletted
    StyleValue<ImageRef> blendImage;  // run-length, always drawn blended
    StyleValue<Font*> fontRef;        // lent by the font registry
    StyleValue<int32_t> hAlign;       // 0 left, 1 right, 2 centre, 3 justified
    StyleValue<int32_t> vAlign;       // 0 top, 1 centre, 2 bottom

  private:
    static const WidgetStyle& defaults();
};

// Loads a menu image into the block: names ending in lower-case "tga" as its
// blend image, others as its paletted image. The property is set even when
// nothing loads; an empty name does nothing. Returns the image or null.
Image* loadWidgetImage(WidgetStyle& block, const std::string& name);
