// Fuzzes the car description reader and every question CarProperties answers.
// The first byte says which palette and body-kit files exist.
#include <cstdint>
#include <string>

#include "world/CarProperties.h"

// A path counts as existing when the low byte of its hash is below the first byte: 0 means no file
// exists, and 255 hides only paths whose hash byte is 255.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t files = data[0];
    CarProperties p("fuzzcar", data + 1, size - 1, [files](const std::string& path) {
        return (std::hash<std::string>()(path) & 0xFF) < files;
    });
    volatile size_t sink = 0;
    // Both ends are outside the usual range on purpose, and a null answer is skipped.
    for (int n = -1; n <= CarProperties::kMaxStickers; ++n) {
        const char* s = p.stickerAt(n);
        if (s) sink += std::string(s).size();
    }
    // These names become strings without a null check, so even index -1 must give a real string.
    for (int i = -1; i <= p.wheelCount(); ++i) {
        sink += std::string(p.wheelFile(i)).size();
        sink += static_cast<size_t>(CarProperties::itemTextId(p.wheelFile(i)) + 1);
    }
    for (int i = -1; i <= p.paletteCount(); ++i) sink += p.paletteColourAt(i);
    for (int i = 0; i < p.bodyKitCount(); ++i) sink += p.bodyKitName(i).size();
    CarSetup setup;
    p.fillDefaultSetup(setup);
    sink += static_cast<size_t>(setup.paint) + p.getIntText("weight").size() +
            std::string(p.getString("x")).size();
    (void)sink;
    return 0;
}
