#pragma once
// The default car description files "Cars\<model>.rc": one per car of the
// catalogue, with the paints, stickers and wheels that the car's other files
// (palettes "Cars\<model>.NN.p", sticker textures "Cars\<sticker>.rle", wheel
// textures) are made for. Other generators read the same table.
#include <string>
#include <vector>

#include "world/CarPropertiesFormat.h"

struct CarLook {
    std::string model;                  // catalogue name
    std::vector<std::string> paints;    // "#RGB" colour of palette file 1, 2, ...
    std::vector<std::string> stickers;  // sticker texture names, numbers 1, 2, ...
    std::vector<std::string> wheels;    // wheel file names, the stock wheel first
    int weight = 0;                     // contact mass (a car 1500, a motorbike 500)
    bool neon = true;
    int paint = 0;  // default look
    int vinyl = 0;
    int vinylColour = 0;
    int body = 0;  // stored as "vBody": body kit + 1, 0 = stock
    int neonColour = 0;
};

// One look per catalogue car, in catalogue order.
const std::vector<CarLook>& defaultCarLooks();
// The description file's entries of a look.
RcEntries carDescription(const CarLook& look);
