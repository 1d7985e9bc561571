// Fuzzes the glyph-sheet cutter: the first byte splits the input into a sheet and
// its character file; then every glyph is measured and drawn into a small surface.
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "gfx/Surface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t split = data[0] * (size - 1) / 255;
    const uint8_t* sheet = data + 1;
    static std::vector<uint16_t> px(64 * 48);
    static Surface surface(px.data(), 64, 48);
    for (int mode = 0; mode < 4; ++mode) {
        Font f(nullptr, &surface, mode);
        f.loadFromBytes(sheet, split, sheet + split, size - 1 - split);
        f.setSurface(&surface);
        std::string text(reinterpret_cast<const char*>(sheet + split), size - 1 - split);
        std::string cstr = text.c_str();
        f.textWidth(cstr.c_str());
        f.hAlign = mode;
        f.vAlign = mode & 1;
        f.drawInBox({-3, -2, 60, 50, 63, 52}, cstr.c_str());
        f.wrapText(cstr, 20);
        f.ellipsize(cstr, 15);
        for (int g = 0; g < f.glyphCount(); ++g) f.drawGlyph(g - 5, g % 40, g);
    }
    return 0;
}
