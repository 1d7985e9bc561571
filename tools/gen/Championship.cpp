// "game\champion.cfg" and the two skid-mark textures of a race.
#include <algorithm>
#include <numeric>

#include "tools/Canvas.h"
#include "tools/ChampionWriter.h"
#include "tools/DataRegistry.h"
#include "tools/TextureWriter.h"
#include "tools/gen/GameConfigContent.h"

KORVANE_GENERATOR(championConfig) {
    // Class list 10, the car pool of races and the garage's carousel, holds the whole
    // catalogue ordered by unlock level (the showcase of newly won cars walks it in
    // that order); the other lists are not used by the game.
    const auto& cars = defaultGameConfig().cars;
    std::vector<int> order(cars.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return cars[a].value < cars[b].value; });
    std::array<std::vector<uint8_t>, champion::kClassListCount> lists;
    for (int model : order) lists[champion::kMainClassList].push_back(static_cast<uint8_t>(model + 1));
    out.add(champion::kPath, writeChampionConfig(lists));
}

KORVANE_GENERATOR(skidMarkTextures) {
    // Two tyre prints side by side, with a tread pattern; dark for asphalt, light for snow.
    for (bool dark : {true, false}) {
        const int size = 16;
        Canvas c(size, size);
        Rgba ink = dark ? Rgba::rgb(22, 22, 24, 0.85f) : Rgba::rgb(236, 240, 246, 0.8f);
        for (int y = 0; y < size; ++y) {
            float tread = (y % 4 < 2) ? 1.0f : 0.7f;
            c.fillRect(1, static_cast<float>(y), 6, y + 1.0f, ink.withAlpha(ink.a * tread));
            c.fillRect(10, static_cast<float>(y), 15, y + 1.0f, ink.withAlpha(ink.a * tread));
        }
        out.add(dark ? "textures\\skidmark_dark.rle" : "textures\\skidmark_light.rle",
                writeRleTexels(c.toTexels(0.3f), size, size));
    }
}
