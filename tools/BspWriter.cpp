/*
 * Serialises a sprite bank: palettes first, then the frame and sprite counts together, then the
 * frames and the sprites with their parts. writeBsp checks each element just before writing it and
 * returns an empty vector at the first one that does not fit, dropping what was written so far.
 */
#include "tools/BspWriter.h"

#include "core/ByteReader.h"

namespace {

// The largest signed 16-bit value, although the counts are written as unsigned words.
constexpr size_t kMaxCount = 0x7FFF;

// The first value goes into the high half, and an odd count leaves the last low half zero: 1, 2, 3
// become 0x12, 0x30. Rows are not padded, so a 3 x 3 frame takes 5 bytes. Values must have passed
// below16, or they would spill into their neighbour or lose bits.
void writeNibbles(ByteWriter& w, const std::vector<uint8_t>& v) {
    for (size_t i = 0; i < v.size(); i += 2) {
        const uint8_t hi = v[i];
        const uint8_t lo = i + 1 < v.size() ? v[i + 1] : 0;
        w.u8(static_cast<uint8_t>((hi << 4) | lo));
    }
}

bool below16(const std::vector<uint8_t>& v) {
    for (uint8_t x : v)
        if (x > 15) return false;
    return true;
}

}  // namespace

std::vector<uint8_t> writeBsp(const BspBank& bank) {
    if (bank.palettes.size() > kMaxCount || bank.frames.size() > kMaxCount ||
        bank.sprites.size() > kMaxCount)
        return {};
    ByteWriter w;
    w.u16(static_cast<uint16_t>(bank.palettes.size()));
    for (const BspPalette& p : bank.palettes) {
        if (p.entries.size() > kMaxCount) return {};
        w.u16(static_cast<uint16_t>(p.entries.size()));
        for (const auto& e : p.entries) {
            w.u8(e[0]);
            w.u8(e[1]);
            w.u8(e[2]);
        }
    }
    w.u16(static_cast<uint16_t>(bank.frames.size()));
    w.u16(static_cast<uint16_t>(bank.sprites.size()));
    for (const BspFrame& f : bank.frames) {
        if (f.width > bsp::kMaxFrameSide || f.height > bsp::kMaxFrameSide) return {};
        // Widened first, so the product is not computed in int.
        const size_t n = size_t{f.width} * f.height;
        const bool indexed = f.flags & bsp::kFrameIndexed;
        // The four-bit flag counts only for indexed frames; without the indexed flag the pixels
        // are written as 16-bit words.
        const bool fourBit = indexed && (f.flags & bsp::kFrameFourBit);
        const bool hasAlpha = f.flags & bsp::kFrameAlpha;
        // Only the array that the flags select is checked and written; the other one is ignored.
        if (indexed ? f.indices.size() != n : f.pixels.size() != n) return {};
        if (hasAlpha && (f.alpha.size() != n || !below16(f.alpha))) return {};
        if (fourBit && !below16(f.indices)) return {};
        w.u16(f.width);
        w.u16(f.height);
        w.u8(f.flags);
        if (!indexed) {
            for (uint16_t p : f.pixels) w.u16(p);
        } else if (fourBit) {
            writeNibbles(w, f.indices);
        } else {
            w.bytes(f.indices);
        }
        if (hasAlpha) writeNibbles(w, f.alpha);
    }
    for (const BspSprite& s : bank.sprites) {
        if (s.parts.size() > kMaxCount) return {};
        w.u16(static_cast<uint16_t>(s.parts.size()));
        for (const BspPart& p : s.parts) {
            // Parts refer to frames by index, so the last valid value is the frame count minus
            // one.
            if (p.frame >= bank.frames.size()) return {};
            w.u16(p.frame);
            w.i16(p.x);
            w.i16(p.y);
            w.u16(p.flags);
        }
    }
    return std::move(w.bytes());
}
