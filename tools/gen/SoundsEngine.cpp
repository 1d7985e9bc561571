/*
 * Builds engine sound from a train of short decaying pulses, one per cylinder firing, which pass
 * through body and exhaust filters and a saturation stage. The loop form works on a whole number
 * of samples per firing so that its end meets its start; the sweep form adds up a changing firing
 * rate instead. Both seed their noise from the tone, so equal settings give equal samples, and
 * both are normalised last.
 */
#include "tools/gen/SoundsEngine.h"

#include <cmath>

namespace synth {
namespace {

// One firing: t in 0..1 of its period.
float firing(const EngineTone& e, float t, float level, float noise) {
    // With the default damping of 6 the pulse has fallen to 0.0025 when the next one starts. The
    // noise uses the square root of this envelope and so fades half as fast.
    const float env = std::exp(-e.damping * t);
    const float tone = std::sin(kTwoPi * e.ring * t) + 0.45f * std::sin(kTwoPi * e.ring2 * t);
    return level * (env * tone + e.noise * std::sqrt(env) * noise);
}

struct Shaper {
    explicit Shaper(const EngineTone& e)
        : lowPass(Biquad::LowPass, e.cutoff, 0.8f),
          body(Biquad::BandPass, e.bodyHz, 1.4f),
          dcBlock(Biquad::HighPass, 28.0f, 0.7f),
          tone(e) {}
    float process(float x) {
        float y = lowPass.process(x);
        y += tone.bodyLevel * body.process(x);
        return softClip(tone.drive * dcBlock.process(y));
    }
    Biquad lowPass, body, dcBlock;
    // Held by reference, so the tone must outlive the Shaper.
    const EngineTone& tone;
};

}  // namespace

Buffer engineLoop(const EngineTone& e, int period, int firings) {
    const int length = period * firings;
    Noise rng(e.seed);
    std::vector<float> noise(length);
    for (float& v : noise) v = rng.next();
    // Small per-firing variations, repeating with the loop.
    std::vector<float> jitter(firings);
    for (float& v : jitter) v = 1.0f + 0.12f * rng.next();
    Shaper shaper(e);
    const size_t lope = e.firingLevels.size();
    Buffer out = loopThrough(length, [&](int i) {
        const int n = i / period;
        const float t = static_cast<float>(i % period) / period;
        // Variation belongs to the firing and not the sample, so a pulse keeps one level
        // throughout.
        const float level = e.firingLevels[n % lope] * jitter[n];
        float x = firing(e, t, level, noise[i]);
        // Half-rate rumble: a whole number of cycles per loop since firings is even.
        x += e.subLevel * std::sin(kPi * static_cast<float>(i) / period);
        return shaper.process(x);
    });
    normalize(out, 0.92f);
    return out;
}

Buffer engineSweep(const EngineTone& e, const std::vector<float>& firingHz,
                   const std::vector<float>& level) {
    const size_t length = firingHz.size();
    Noise rng(e.seed);
    Shaper shaper(e);
    Buffer out(length);
    float phase = 0.0f, subPhase = 0.0f;
    int n = 0;
    float jitter = 1.0f;
    for (size_t i = 0; i < length; ++i) {
        const float step = firingHz[i] / kRate;
        phase += step;
        // Runs at half the firing rate with its own wrap, because resetting it along with phase
        // would break the rumble every firing.
        subPhase += 0.5f * step;
        if (subPhase >= 1.0f) subPhase -= 1.0f;
        // A full cycle starts the next firing: the next level of the pattern and a new random
        // variation.
        if (phase >= 1.0f) {
            phase -= 1.0f;
            ++n;
            jitter = 1.0f + 0.12f * rng.next();
        }
        const float lv = e.firingLevels[n % e.firingLevels.size()] * jitter;
        float x = firing(e, phase, lv, rng.next());
        x += e.subLevel * std::sin(kTwoPi * subPhase);
        out[i] = level[i] * shaper.process(x);
    }
    normalize(out, 0.92f);
    return out;
}

}  // namespace synth
