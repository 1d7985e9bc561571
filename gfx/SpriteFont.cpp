/*
 * Text is drawn through the held bank, either wrapped into a local copy first or squeezed by
 * lowering the bank's own letter spacing for one call.
 */
#include "gfx/SpriteFont.h"

#include <string>

void SpriteFont::drawWrapped(Surface& surface, int x, int y, const char* text, int width,
                             bool newlineToSpace, int flags) {
    std::string wrapped;
    bank->wrapText(text, wrapped, width, newlineToSpace);
    bank->drawText(surface, x, y, wrapped.c_str(), flags);
}

void SpriteFont::drawFitted(Surface& surface, int x, int y, const char* text, int width,
                            int flags) {
    const int16_t kept = bank->letterSpacing;
    // Spacing -5 is drawn unmeasured, so very long text can still overrun width.
    while (bank->letterSpacing > -5) {
        bank->measureText(text, nullptr);
        if (bank->measuredWidth <= width) break;
        --bank->letterSpacing;
    }
    bank->drawText(surface, x, y, text, flags);
    bank->letterSpacing = kept;
}
