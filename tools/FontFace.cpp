/*
 * Measures and draws text by loading one glyph at a time into the FreeType face's single glyph
 * slot, so each load overwrites the previous glyph, even in const methods. Positions are summed in
 * 26.6 fixed point (64 units to a pixel) and turned into whole pixels for output. When the font
 * did not open, measurements are 0 and the draw calls leave the canvas alone. findFontFile gives a
 * path to hand to the constructor.
 */
#include "tools/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <fstream>

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// A failed FreeType step leaves its handle null, which is what ok() and the destructor test; no
// exception reports it.
FontFace::FontFace(const std::string& path, int pixelSize) : impl_(new Impl) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
        return;
    }
    FT_Set_Pixel_Sizes(impl_->face, 0, static_cast<FT_UInt>(pixelSize));
}

FontFace::~FontFace() {
    // The face belongs to the library, so it is released first.
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool FontFace::ok() const {
    return impl_->face != nullptr;
}

int FontFace::ascent() const {
    return ok() ? static_cast<int>(impl_->face->size->metrics.ascender >> 6) : 0;
}
int FontFace::descent() const {
    // FreeType's descender is negative below the baseline: -320 is -5 pixels and gives 5.
    return ok() ? static_cast<int>(-(impl_->face->size->metrics.descender >> 6)) : 0;
}
int FontFace::lineHeight() const {
    return ok() ? static_cast<int>(impl_->face->size->metrics.height >> 6) : 0;
}

int FontFace::textWidth(const std::string& text) const {
    if (!ok()) return 0;
    long width = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(impl_->face, ch, FT_LOAD_DEFAULT) != 0) continue;
        // Summed in 26.6 units, so fractions of a pixel are not lost at each glyph.
        width += impl_->face->glyph->advance.x;
    }
    return static_cast<int>(width >> 6);
}

int FontFace::draw(Canvas& canvas, int x, int baselineY, const std::string& text,
                   const Rgba& colour) const {
    if (!ok()) return x;
    long pen = static_cast<long>(x) << 6;
    for (unsigned char ch : text) {
        if (FT_Load_Char(impl_->face, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = impl_->face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const int left = static_cast<int>(pen >> 6) + g->bitmap_left;
        // bitmap_top counts upwards from the baseline while canvas rows grow downwards, hence the
        // subtraction.
        const int top = baselineY - g->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                // The distance between rows is pitch, not width, since rows may be padded.
                const uint8_t cover = bm.buffer[row * bm.pitch + col];
                if (cover)
                    canvas.blend(left + static_cast<int>(col), top + static_cast<int>(row), colour,
                                 cover / 255.0f);
            }
        }
        pen += g->advance.x;
    }
    return static_cast<int>(pen >> 6);
}

int FontFace::drawCodePoint(Canvas& canvas, int x, int baselineY, uint32_t codePoint,
                            const Rgba& colour) const {
    if (!ok() || FT_Load_Char(impl_->face, codePoint, FT_LOAD_RENDER) != 0) return x;
    const FT_GlyphSlot g = impl_->face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col)
            if (const uint8_t cover = bm.buffer[row * bm.pitch + col])
                canvas.blend(x + g->bitmap_left + static_cast<int>(col),
                             baselineY - g->bitmap_top + static_cast<int>(row), colour, cover / 255.0f);
    // Adding 32, half a pixel, rounds: an advance of 620 gives 652 >> 6 = 10, where cutting would
    // give 9.
    return x + static_cast<int>((g->advance.x + 32) >> 6);
}

void FontFace::drawCentred(Canvas& canvas, float cx, float cy, const std::string& text,
                           const Rgba& colour) const {
    if (!ok()) return;
    // The ascent serves as the height when the font cannot load an H.
    int capHeight = ascent();
    if (FT_Load_Char(impl_->face, 'H', FT_LOAD_DEFAULT) == 0) {
        capHeight = static_cast<int>(impl_->face->glyph->metrics.horiBearingY >> 6);
    }
    const int x = static_cast<int>(cx - textWidth(text) / 2.0f + 0.5f);
    const int baseline = static_cast<int>(cy + capHeight / 2.0f + 0.5f);
    draw(canvas, x, baseline, text, colour);
}

std::string findFontFile(const std::string& fileName) {
    std::string dirs[] = {"", "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                          "/usr/local/share/fonts"};
    // The environment variable takes the first slot, so it wins over the system folders; when
    // unset, the slot stays empty and is skipped.
    if (const char* env = std::getenv("KORVANE_FONT_DIR")) dirs[0] = env;
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        const std::string path = dir + "/" + fileName;
        if (std::ifstream(path).good()) return path;
    }
    return {};
}
