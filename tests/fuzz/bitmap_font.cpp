// Fuzzes the small-font parser, then draws every character of a font that loaded into
// a small surface, so a glyph that reads past its bits or a write outside the buffer
// shows. The first byte picks the mode: even parses the rest as a whole file; odd
// patches the built default font with the rest, three bytes a patch (16-bit offset,
// value), so that most inputs get past the header checks.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/BitmapFont.h"
#include "gfx/Surface.h"
#include "tools/FntWriter.h"
#include "tools/gen/SmallFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 1) {
        static const std::vector<uint8_t> base = writeFnt(makeSmallFont());
        bytes = base;
        for (size_t i = 1; i + 2 < size; i += 3) {
            const size_t at = (size_t{data[i]} | size_t{data[i + 1]} << 8) % (bytes.size() + 1);
            if (at == bytes.size()) {
                if (!bytes.empty()) bytes.resize(data[i + 2] % bytes.size());  // cut it short
            } else {
                bytes[at] = data[i + 2];
            }
        }
    } else {
        bytes.assign(data + 1, data + size);
    }
    auto font = std::make_unique<BitmapFont>();
    if (!font->loadFromBytes(bytes.data(), bytes.size())) return 0;
    static std::vector<uint16_t> pixels(40 * 24);
    Surface surface(pixels.data(), 40, 24);
    surface.setFont(std::move(font));
    char text[2] = {0, 0};
    for (int c = 1; c < 256; ++c) {
        text[0] = static_cast<char>(c);
        surface.drawText(c % 40 - 8, c % 24 - 8, text, 0xFFFF, c % 3);
    }
    return 0;
}
