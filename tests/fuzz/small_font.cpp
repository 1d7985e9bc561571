// Fuzzes the HUD's small font: metrics over a sheet whose size the input picks, then
// a text drawn anywhere on a small target. Metrics that load must keep every glyph
// inside the sheet; drawing must stay inside the sheet and the target (ASan) and
// finish at once however large the numbers in the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/SmallFont.h"

namespace {

// Plausible metrics: glyph c is 3 columns at x = 3 c modulo the sheet, height 5.
std::vector<uint8_t> baseMetrics(int sheetW) {
    std::vector<uint8_t> m(smallfont::kMetricsSize, 0);
    m[0] = 5;
    for (int c = 0; c < 256; ++c) {
        const int x = (3 * c) % (sheetW > 3 ? sheetW - 3 : 1);
        m[4 + 8 * c] = static_cast<uint8_t>(x);
        m[5 + 8 * c] = static_cast<uint8_t>(x >> 8);
        m[8 + 8 * c] = 3;
    }
    return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    static std::vector<uint16_t> sheetPixels = [] {
        std::vector<uint16_t> px(300 * 64);
        for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 7) ? static_cast<uint16_t>(i) : 0;
        return px;
    }();
    const int sheetW = 1 + data[0] + (data[1] & 1) * 44;  // 1..300
    const int sheetH = 1 + (data[1] >> 2);                // 1..64
    const int targetW = 1 + data[2] % 64, targetH = 1 + data[3] % 40;
    const int16_t x = static_cast<int16_t>(data[4] | data[5] << 8);
    const int8_t y = static_cast<int8_t>(data[6]);
    const uint8_t mode = data[7];
    data += 8;
    size -= 8;

    SmallFont font;
    font.sheet.wrap(sheetPixels.data(), sheetW, sheetH);
    font.spacing = static_cast<int8_t>(mode) >> 1;
    std::vector<uint8_t> metrics;
    size_t used = 0;
    if (mode & 1) {
        // The raw file (too short or too long is refused).
        used = size < smallfont::kMetricsSize + 1 ? size : smallfont::kMetricsSize + (data[0] & 1);
        metrics.assign(data, data + used);
    } else {
        // Patches of the plausible file, three bytes each (12-bit offset, value), up to a 0 byte.
        metrics = baseMetrics(sheetW);
        while (used + 2 < size && data[used] != 0) {
            const size_t at = (data[used] | (data[used + 1] & 0x0F) << 8) % metrics.size();
            metrics[at] = data[used + 2];
            used += 3;
        }
    }
    if (font.loadMetrics(metrics.data(), metrics.size())) {
        for (const SmallGlyph& g : font.glyphs) {
            if (g.width == 0) continue;
            if (uint64_t{g.x} + g.width > uint64_t(sheetW) ||
                uint64_t{g.y} + font.glyphHeight > uint64_t(sheetH))
                std::abort();
        }
    } else if (font.metricsLoaded || font.ready()) {
        std::abort();
    }

    const std::string text(reinterpret_cast<const char*>(data + used), size - used);
    std::vector<uint16_t> target(static_cast<size_t>(targetW) * targetH);
    RawImage image(target.data(), targetW, targetH);
    font.drawText(image, text.c_str(), x, y);
    return 0;
}
