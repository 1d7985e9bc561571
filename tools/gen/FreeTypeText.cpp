/*
 * Turns font outlines into 8-bit coverage through FreeType. A face owns its library handle and
 * font at one pixel size; glyph copies out one rendered character with its metrics, and renderLine
 * sets such glyphs along a pen line and merges them into one mask. FreeType's 26.6 fixed-point
 * metrics become whole pixels here.
 */
#include "tools/gen/FreeTypeText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace {
FT_Face faceOf(void* f) {
    return static_cast<FT_Face>(f);
}
}  // namespace

FreeTypeFace::FreeTypeFace(const char* path, int pixelSize) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType would not start");
    library_ = lib;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, 0, &face) != 0) {
        // The destructor does not run when a constructor throws, so the library is released here.
        FT_Done_FreeType(lib);
        throw std::runtime_error(std::string("font not found (install fonts-dejavu-core): ") + path);
    }
    face_ = face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
}

FreeTypeFace::~FreeTypeFace() {
    // The face goes first, because closing the library destroys the faces it still holds.
    FT_Done_Face(faceOf(face_));
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FreeTypeFace::hasGlyph(uint32_t codePoint) const {
    return FT_Get_Char_Index(faceOf(face_), codePoint) != 0;
}

int FreeTypeFace::ascender() const {
    // Rounds up from 64ths of a pixel: 1500 becomes 1563 >> 6 = 24.
    return static_cast<int>((faceOf(face_)->size->metrics.ascender + 63) >> 6);
}

int FreeTypeFace::descender() const {
    return static_cast<int>((-faceOf(face_)->size->metrics.descender + 63) >> 6);
}

GlyphBitmap FreeTypeFace::glyph(uint32_t codePoint) const {
    FT_Face face = faceOf(face_);
    GlyphBitmap g;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // A failed load gives an empty glyph with no advance.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return g;
    // The slot belongs to the face and the next load overwrites it, hence the copy.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.coverage[y * g.width + x] = bm.buffer[y * bm.pitch + x];
    return g;
}

TextMask renderLine(const FreeTypeFace& face, const std::string& ascii, int tracking) {
    std::vector<GlyphBitmap> glyphs;
    int pen = 0, minX = 0, maxX = 0;
    std::vector<int> at;
    for (size_t i = 0; i < ascii.size(); ++i) {
        glyphs.push_back(face.glyph(static_cast<uint8_t>(ascii[i])));
        const GlyphBitmap& g = glyphs.back();
        at.push_back(pen);
        minX = std::min(minX, pen + g.left);
        maxX = std::max(maxX, pen + g.left + g.width);
        // Tracking goes between letters only, not after the last.
        pen += g.advance + (i + 1 < ascii.size() ? tracking : 0);
    }
    TextMask m;
    m.baseline = face.ascender();
    m.width = maxX - minX;
    m.height = face.ascender() + face.descender();
    m.coverage.assign(static_cast<size_t>(m.width) * m.height, 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphBitmap& g = glyphs[i];
        for (int y = 0; y < g.height; ++y) {
            const int my = m.baseline - g.top + y;
            if (my < 0 || my >= m.height) continue;
            for (int x = 0; x < g.width; ++x) {
                // Subtracting minX keeps a first letter that reaches left of the pen inside the
                // mask, so columns need no check.
                const int mx = at[i] + g.left + x - minX;
                uint8_t& d = m.coverage[my * m.width + mx];
                // Where letters overlap the stronger coverage stays, so nothing can overflow.
                d = std::max(d, g.coverage[y * g.width + x]);
            }
        }
    }
    return m;
}
