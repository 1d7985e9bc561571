#pragma once
// Widget trees in tests: the built data set's fonts and menu images, through a data
// folder of the test's own, drawn on a surface the test owns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "core/ArchiveIndex.h"
#include "gfx/FontRegistry.h"
#include "gfx/Surface.h"
#include "platform/HostFiles.h"
#include "tests/support/TestDataFolder.h"

namespace widgettest {

// Points the data folder at the built data and loads the menu fonts onto `surface`.
// Trees must be gone before it ends: it deletes the registries.
class BuiltMenuData {
  public:
    explicit BuiltMenuData(Surface* surface) {
        AppContext::destroy();
        host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
        ArchiveIndex::discard();
        if (surface) FontRegistry::get()->loadStandardFonts(surface, true);
    }
    ~BuiltMenuData() {
        AppContext::destroy();
        ArchiveIndex::discard();
        host::setDataRoot("");
    }
    BuiltMenuData(const BuiltMenuData&) = delete;
    BuiltMenuData& operator=(const BuiltMenuData&) = delete;

  private:
    TestDataFolder folder_;  // made before the fonts are read
};

// A screen-sized (or smaller) RGB565 buffer with its surface.
struct Screen {
    Screen(int w = 240, int h = 320, uint16_t fill = 0)
        : pixels(static_cast<size_t>(w) * h, fill), surface(pixels.data(), w, h) {}
    uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * surface.width + x]; }
    std::vector<uint16_t> pixels;
    Surface surface;
};

inline uint64_t hash565(const std::vector<uint16_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint16_t p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

inline ClipRect rectAt(int x, int y, int w, int h) {
    return clipRectOf(x, y, x + w, y + h);
}

}  // namespace widgettest
