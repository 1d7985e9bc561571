/*
 * Parses a font file into tables and an owned copy of the glyph bits, and measures text from the
 * advances. load() passes the stream's content to loadFromBytes(), which clears the font, reads
 * into locals and fills the members only once every check has passed, so a failure leaves it empty
 * and unloaded.
 */
#include "gfx/BitmapFont.h"

#include <memory>

#include "core/ByteReader.h"
#include "core/DataFiles.h"

void BitmapFont::clear() {
    rowFactorA = rowFactorB = 0;
    bitsSize = 0;
    for (int c = 0; c < fnt::kCharCount; ++c) {
        advance[c] = 0;
        glyphOffset[c] = 0;
    }
    bits.reset();
    loaded_ = false;
}

bool BitmapFont::loadFromBytes(const uint8_t* data, size_t size) {
    clear();
    ByteReader r(data, size);
    uint16_t a = r.u16();
    uint16_t b = r.u16();
    uint32_t n = r.u32();
    uint8_t adv[fnt::kCharCount];
    uint16_t off[fnt::kCharCount];
    r.bytes(adv, sizeof adv);
    for (int c = 0; c < fnt::kCharCount; ++c) off[c] = r.u16();
    // The glyph bits must all be there: the size field is never trusted beyond the file.
    const uint8_t* glyphBits = r.view(n);
    if (!r.ok()) return false;
    // Every drawable glyph must lie wholly inside the bits, so drawing never reads past them.
    for (int c = 0; c < fnt::kCharCount; ++c) {
        uint32_t rows = fnt::glyphRows(a, b, adv[c]);
        // With factors 6 and 1, advance 9 gives 12 rows, so offset 100 needs n of at least 112.
        // The 64-bit sum cannot wrap; glyphs without rows may hold any offset.
        if (rows && uint64_t{off[c]} + rows > n) return false;
    }
    rowFactorA = a;
    rowFactorB = b;
    bitsSize = n;
    for (int c = 0; c < fnt::kCharCount; ++c) {
        advance[c] = adv[c];
        glyphOffset[c] = off[c];
    }
    // At least one byte is allocated, so bits is non-null after loading even when n is 0.
    bits.reset(new uint8_t[n ? n : 1]);
    for (uint32_t i = 0; i < n; ++i) bits[i] = glyphBits[i];
    loaded_ = true;
    return true;
}

bool BitmapFont::load(const char* name) {
    clear();
    std::unique_ptr<Stream> stream(openStream(name, kOpenDataFile));
    if (!stream || !stream->loadIntoMemory()) return false;
    ByteReader content = stream->contentReader();
    if (!content.ok()) return false;
    return loadFromBytes(content.data(), content.size());
}

int BitmapFont::textWidth(const char* text) const {
    int sum = 0;
    if (!text) return 0;
    // Unsigned bytes keep codes 128..255 from becoming negative indexes.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        sum += advance[*p];
    return sum;
}
