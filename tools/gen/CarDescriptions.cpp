/*
 * Builds the table of default car looks and turns each look into a description file. The looks
 * come from joining the configured cars with the tables here by position, not by name, so the
 * order of the cars in the game configuration must match the rows. The table is built once and
 * shared, which keeps the names written into the descriptions equal to those that other generators
 * read from it.
 */
#include "tools/gen/CarDescriptions.h"

#include <cstdio>

#include "tools/DataRegistry.h"
#include "tools/RcWriter.h"
#include "tools/gen/GameConfigContent.h"

namespace {

// The tuning shop offers, by model 0..8, this many vinyls and wheels beyond the
// stock ones; the descriptions hold exactly those.
constexpr int kTuningColumn[9] = {3, 0, 8, 2, 6, 7, 5, 1, 4};
// Indexed by the column from kTuningColumn, not by model: model 1 uses column 0 and so gets one
// vinyl, while model 0 uses column 3 and gets none.
constexpr int kVinylCounts[9] = {1, 4, 0, 0, 4, 0, 0, 4, 3};
// Indexed by the same column. The stock wheel is not counted here; it is added when the looks are
// built.
constexpr int kWheelCounts[9] = {1, 3, 3, 0, 3, 2, 3, 3, 2};

struct LookSource {
    const char* paints;  // "#RGB" colours, space-separated
    int weight;
    bool neon;
    int paint;
    int vinyl;
    int vinylColour;
    int neonColour;
};

// By model. Each car has eight paints: its launch colour first, then a spread of
// darks, brights and metallic greys that read well on the small screen.
const LookSource kLooks[] = {
    {"#c10 #111 #eee #13a #fb0 #286 #778 #a48", 1550, true, 0, 0, 0, 0},  // Stallard
    {"#fd0 #d22 #2ad #fff #222 #7c3 #f70 #99a", 1150, true, 0, 1, 0, 1},  // Kestrel
    {"#f60 #eee #111 #09c #c0c #ee2 #555 #b22", 1400, true, 1, 0, 0, 2},  // Vortana
    {"#234 #999 #fff #611 #1a5 #27d #000 #ca7", 1650, true, 0, 0, 0, 0},  // Magnate
    {"#e11 #fc0 #fff #131 #2bf #f5a #666 #0a4", 1450, true, 0, 0, 0, 3},  // Tempesta
    {"#0b4 #fff #e40 #222 #36f #ff2 #888 #a0f", 1050, true, 0, 0, 0, 1},  // Rapier
    {"#126 #ccc #000 #520 #dd9 #720 #4a8 #eee", 1850, true, 1, 0, 0, 0},  // Sovereign
    {"#d30 #000 #fe0 #2a2 #eee #24b #900 #aaa", 1700, true, 0, 1, 0, 2},  // Bruiser
    {"#28f #fff #f22 #111 #fb2 #6d6 #b6f #777", 1350, true, 0, 3, 0, 0},  // Zenith
    {"#d11 #111 #fff #fc0", 480, false, 0, 0, 0, 0},                      // Dukano
    {"#2c2 #111 #fff #36e", 500, false, 0, 0, 0, 0},                      // Hellkat
    {"#16f #fff #111 #e21", 520, false, 0, 0, 0, 0},                      // Bracer
};

// The closing zero counts as a separator too, so the last word is stored before the loop ends.
// Repeated spaces give no empty words.
std::vector<std::string> words(const char* text) {
    std::vector<std::string> out;
    std::string word;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == 0) {
            if (!word.empty()) out.push_back(word);
            word.clear();
            if (!*p) break;
        } else {
            word += *p;
        }
    }
    return out;
}

}  // namespace

const std::vector<CarLook>& defaultCarLooks() {
    static const std::vector<CarLook> looks = [] {
        std::vector<CarLook> all;
        // Runs on across the cars, so changing one car's wheel count shifts the codes of the cars
        // after it.
        int nextWheel = 0;
        const std::vector<NamedConfigRecord>& cars = defaultGameConfig().cars;
        for (size_t m = 0; m < cars.size(); ++m) {
            // A car beyond the last row borrows the first row's look, so a longer car list never
            // reads past the table.
            const LookSource& src = kLooks[m < sizeof kLooks / sizeof kLooks[0] ? m : 0];
            CarLook look;
            look.model = cars[m].name;
            look.paints = words(src.paints);
            int vinyls = m < 9 ? kVinylCounts[kTuningColumn[m]] : 0;
            // Cars from index 9 on have no tuning column and get just the stock wheel.
            int wheels = m < 9 ? kWheelCounts[kTuningColumn[m]] + 1 : 1;
            // Wheels are codes of the item table (w01..w25), handed out in turn.
            for (int w = 0; w < wheels; ++w) {
                char code[8];
                // Codes start again after w25: the first eight models use up 25 wheels, so model 8
                // begins at w01 and shares codes with earlier cars.
                std::snprintf(code, sizeof code, "w%02d", nextWheel % 25 + 1);
                look.wheels.push_back(code);
                ++nextWheel;
            }
            for (int v = 1; v <= vinyls; ++v)
                look.stickers.push_back(look.model + "_v" + std::to_string(v));
            look.weight = src.weight;
            look.neon = src.neon;
            look.paint = src.paint;
            // A default vinyl the car does not offer falls back to 0, so the description cannot
            // point at a sticker missing from its list. Model 8 asks for 3 and has four, so it
            // keeps 3.
            look.vinyl = src.vinyl <= vinyls ? src.vinyl : 0;
            look.vinylColour = src.vinylColour;
            look.neonColour = src.neonColour;
            all.push_back(look);
        }
        return all;
    }();
    return looks;
}

// The numbering differs by list: stickers and palettes count from 1, but wheel files from 0, where
// the stock wheel sits. A car with two wheels gets wheelfile0 and wheelfile1.
RcEntries carDescription(const CarLook& look) {
    RcEntries e;
    // The neon flag is stored inverted: a car with neon writes DisableNeon as 0.
    e.ints = {{"weight", look.weight},           {"vPaint", look.paint}, {"vVinyl", look.vinyl},
              {"vVinylcolor", look.vinylColour}, {"vBody", look.body},   {"vNeon", look.neonColour},
              {"DisableNeon", look.neon ? 0 : 1}};
    for (size_t i = 0; i < look.stickers.size(); ++i)
        e.texts.push_back({"sticker" + std::to_string(i + 1), look.stickers[i]});
    for (size_t i = 0; i < look.wheels.size(); ++i)
        e.texts.push_back({"wheelfile" + std::to_string(i), look.wheels[i]});
    for (size_t i = 0; i < look.paints.size(); ++i)
        e.texts.push_back({"palette" + std::to_string(i + 1), look.paints[i]});
    return e;
}

// The path is made from the model name alone, so two cars of the same name would claim the same
// file.
KORVANE_GENERATOR(carDescriptions) {
    for (const CarLook& look : defaultCarLooks())
        out.add("Cars\\" + look.model + ".rc", writeCarDescription(carDescription(look)));
}
