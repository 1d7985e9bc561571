#pragma once
// The built-in car sheet of each catalogue vehicle (the figures the garage shows).
#include <cstdint>

struct CarSpec {
    int32_t name;       // text id of the sheet's name
    int32_t shortName;  // text id of the race set-up's summary
    int32_t weight;     // pounds
    int32_t power;      // horsepower
    int32_t zeroTo60;   // tenths of a second, to 60 mph or 100 km/h
    int32_t topSpeed;   // km/h
    int32_t braking;    // tenths of a second
    int32_t rating;
    int32_t logo;  // sprite of "textures\car_logos.bsp"
};

// Models 0..8 are the cars, 9..11 the motorbikes.
constexpr int kCarSpecCount = 12;
constexpr int kFallbackSpecModel = 6;
extern const CarSpec kCarSpecs[kCarSpecCount];

// The record of a model; any model without one shows model 6's.
inline const CarSpec& carSpecFor(int model) {
    return kCarSpecs[model >= 0 && model < kCarSpecCount ? model : kFallbackSpecModel];
}
