/*
 * Owns the fonts by name and publishes itself in an AppContext slot from its constructor, which is
 * why get can return a new registry without storing it.
 */
#include "gfx/FontRegistry.h"

FontRegistry::FontRegistry() { AppContext::setService(kSlotFontRegistry, this); }

FontRegistry::~FontRegistry() {
    clear();
    AppContext::clearService(kSlotFontRegistry, this);
}

FontRegistry* AppContext::fontRegistry() { return FontRegistry::get(); }

FontRegistry* FontRegistry::get() {
    if (auto* r = static_cast<FontRegistry*>(AppContext::service(kSlotFontRegistry))) return r;
    return new FontRegistry;
}

// Replacing a name frees the old font, so pointers to it from earlier calls go stale. A font whose
// files fail to load is stored too, without glyphs.
Font* FontRegistry::addFont(const char* name, int mode) {
    auto font = std::make_unique<Font>(name, surface, mode);
    Font* raw = font.get();
    fonts_[name] = std::move(font);
    return raw;
}

Font* FontRegistry::find(const char* name) const {
    auto it = fonts_.find(name ? name : "");
    return it == fonts_.end() ? nullptr : it->second.get();
}

void FontRegistry::clear() { fonts_.clear(); }

void FontRegistry::loadStandardFonts(Surface* s, bool full) {
    // Set before the first addFont, which passes this surface to the new font.
    surface = s;
    if (full) {
        addFont("conversation", kFontRamp);
        addFont("menu", kFontRamp);
        addFont("congratsfont", kFontSheet);
        addFont("menucashfont", kFontSheet);
        addFont("padkeys", kFontSheet);
    }
    addFont("menufont", kFontSheet);
    addFont("submenufont", kFontTwoColours);
    addFont("menucashfont2", kFontSheet);
    addFont("radarfont", kFontTwoColours);
    addFont("radarbigfont_red", kFontSheet);
}
