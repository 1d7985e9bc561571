#pragma once
// Engine sounds: a train of cylinder firings, each a short resonant pulse with
// exhaust noise, shaped by the car's body and exhaust filters.
#include <cstdint>
#include <vector>

#include "tools/gen/SoundSynth.h"

namespace synth {

struct EngineTone {
    std::vector<float> firingLevels;  // per firing, repeating (the engine's lope)
    float ring = 3.0f;                // pulse resonance, in multiples of the firing rate
    float ring2 = 7.0f;
    float damping = 6.0f;    // pulse decay per firing period
    float noise = 0.35f;     // exhaust noise level
    float subLevel = 0.25f;  // half-rate rumble (uneven firing)
    float cutoff = 1800.0f;  // exhaust low-pass
    float bodyHz = 240.0f;   // body resonance
    float bodyLevel = 0.5f;
    float drive = 1.6f;  // saturation
    uint32_t seed = 1;
};

// A seamless loop: period samples per firing, firings firings long (a multiple
// of the lope's length and even).
Buffer engineLoop(const EngineTone& tone, int period, int firings);
// A free-running engine whose firing rate (Hz) and level follow the curves.
Buffer engineSweep(const EngineTone& tone, const std::vector<float>& firingHz,
                   const std::vector<float>& level);

}  // namespace synth
