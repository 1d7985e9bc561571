// Fuzzes the sprite bank loader and everything that reads what it loaded: every
// sprite and frame drawn with every part transform, palettes, alpha and colour
// effects, near and across the edges of a small surface, and the text operations
// over the bank's font sprites.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteBank bank;
    if (!bank.loadFromBytes(data, size)) return 0;
    std::vector<uint16_t> px(48 * 40, 0x1234);
    Surface surface(px.data(), 48, 40);
    const int positions[][2] = {{0, 0}, {-7, 5}, {40, 33}, {20, -9}};
    const int sprites = bank.spriteCount < 8 ? bank.spriteCount + 1 : 8;
    for (int s = 0; s < sprites; ++s) {
        bank.currentPalette = static_cast<int16_t>(s % (bank.paletteCount + 2) - 1);
        bank.colourEffect = s % 5;
        bank.alpha = static_cast<int16_t>(15 - s);
        for (const auto& p : positions) bank.drawSprite(surface, p[0], p[1], s);
    }
    const int frames = bank.frameCount < 8 ? bank.frameCount + 1 : 8;
    surface.spriteClip = {3, 2, 30, 60};
    for (int f = 0; f < frames; ++f)
        for (int flags = 0; flags < 8; ++flags)
            bank.drawFrame(surface, positions[flags & 3][0], positions[flags & 3][1], f, flags);
    surface.spriteClip = SpriteClip{};
    const char* text = "T\xC9st A\nLTA 1,2$/3 \x99\xFF!";
    for (int font = 0; font < 2; ++font) {
        bank.fontSprite = static_cast<int16_t>(font);
        bank.letterSpacing = static_cast<int16_t>(font - 1);
        bank.lineSpacing = static_cast<int16_t>(font);
        bank.drawText(surface, 24, 20, text, 0x11);
        bank.drawTextAlt(surface, 47, 39, text, 0x22);
        bank.drawNumber(surface, 5, 5, 1234567, 0x21);
        std::string wrapped;
        bank.wrapText(text, wrapped, 20, font == 0);
    }
    SpriteFont font(std::make_unique<SpriteBank>());
    font.bank->loadFromBytes(data, size);
    font.drawFitted(surface, 0, 0, text, 10, 1);
    font.drawWrapped(surface, 0, 0, text, 16, true, 0x10);
    return 0;
}
