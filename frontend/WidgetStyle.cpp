/*
 * Supplies the end of the style lookup chain, prepares the chain's font for use, and fills a
 * block's font and image properties.
 */
#include "frontend/WidgetStyle.h"

#include "gfx/Font.h"
#include "gfx/FontRegistry.h"

const WidgetStyle& WidgetStyle::defaults() {
    // Its opacity is 15 from the constructor; the other values are zero or null.
    static const WidgetStyle kDefaults;
    return kDefaults;
}

Font* WidgetStyle::applyFont() const {
    Font* f = font();
    if (!f) return nullptr;
    // The registry lends one font to many blocks, so these settings last only until another block
    // applies the same font.
    f->letterSpacing = get(&WidgetStyle::letterSpacing);
    f->lineSpacing = get(&WidgetStyle::lineSpacing);
    f->hAlign = get(&WidgetStyle::hAlign);
    f->vAlign = get(&WidgetStyle::vAlign);
    return f;
}

void WidgetStyle::setFont(const char* name) {
    fontRef.set(FontRegistry::get()->find(name));
}

Image* loadWidgetImage(WidgetStyle& block, const std::string& name) {
    if (name.empty()) return nullptr;
    // Only an exact lower-case ending counts; a shorter name is paletted.
    const bool runLength = name.size() >= 3 && name.compare(name.size() - 3, 3, "tga") == 0;
    StyleValue<ImageRef>& property = runLength ? block.blendImage : block.image;
    property.value.adopt(runLength ? getTgaImage(name) : getBmpImage(name));
    property.isSet = 1;
    return property.value.get();
}
