// The HUD's small proportional font: "textures\interf\font_small2.rle", a sheet of
// white glyphs with a dark outline, and "textures\interf\font_small.fnt", the
// metrics that cut it (glyph rows are counted from the sheet's bottom).
#include <algorithm>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "gfx/SmallFont.h"
#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/TextureWriter.h"

KORVANE_GENERATOR(hudSmallFont) {
    FontFace face(findFontFile("DejaVuSans-Bold.ttf"), 9);
    if (!face.ok()) return;
    const int sheetW = 256, sheetH = 64;
    const int glyphH = face.ascent() + face.descent() + 2;
    Canvas fill(sheetW, sheetH), ink(sheetW, sheetH);
    struct Entry {
        uint16_t x = 0, y = 0;
        uint32_t width = 0;
    } entries[256];
    int x = 0, top = 0;
    auto place = [&](int c) {
        std::string s(1, static_cast<char>(c));
        int w = face.textWidth(s) + 1;
        if (x + w > sheetW) {
            x = 0;
            top += glyphH;
        }
        if (top + glyphH > sheetH) return;
        face.draw(fill, x + 1, top + 1 + face.ascent(), s, Rgba{1, 1, 1, 1});
        entries[c] = {static_cast<uint16_t>(x), static_cast<uint16_t>(top), static_cast<uint32_t>(w)};
        x += w;
    };
    for (int c = 32; c < 127; ++c) place(c);  // the space is an empty box
    for (int c : {0xC4, 0xC9, 0xD6, 0xDC, 0xDF, 0xE0, 0xE4, 0xE7, 0xE8, 0xE9, 0xEA, 0xED, 0xF1,
                  0xF3, 0xF6, 0xF9, 0xFA, 0xFC})
        place(c);
    // A one-pixel dark outline under the white glyphs, so HUD text reads over any scene.
    for (int y = 0; y < sheetH; ++y)
        for (int xx = 0; xx < sheetW; ++xx) {
            float m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int sx = xx + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < sheetW && sy < sheetH) m = std::max(m, fill.at(sx, sy).a);
                }
            ink.at(xx, y) = Rgba::rgb(10, 12, 20, m);
            ink.blend(xx, y, Rgba{1, 1, 1, 1}, fill.at(xx, y).a);
        }
    std::vector<uint16_t> texels = ink.toTexels(0.35f);
    // Stored upside down: a glyph's top row is the highest stored row of its box.
    std::vector<uint16_t> flipped(texels.size());
    for (int y = 0; y < sheetH; ++y)
        std::copy_n(&texels[static_cast<size_t>(sheetH - 1 - y) * sheetW], sheetW,
                    &flipped[static_cast<size_t>(y) * sheetW]);
    out.add("textures\\interf\\font_small2.rle", writeRleTexels(flipped, sheetW, sheetH));
    ByteWriter metrics;
    metrics.u32(static_cast<uint32_t>(glyphH));
    for (const Entry& e : entries) {
        metrics.u16(e.x);
        metrics.u16(e.y);
        metrics.u32(e.width);
    }
    out.add("textures\\interf\\font_small.fnt", std::move(metrics.bytes()));
}
