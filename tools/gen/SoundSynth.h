#pragma once
// A small synthesiser for the default sound set: float buffers at the mixer's
// rate, a few oscillators, filters and envelopes, and conversion to the 16-bit
// samples the game plays. Everything is deterministic (own noise generator).
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

using Buffer = std::vector<float>;

inline int samplesFor(float seconds) {
    return static_cast<int>(seconds * kRate + 0.5f);
}

// Deterministic white noise in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state_)) / 2147483648.0f;
    }

  private:
    uint32_t state_;
};

// RBJ biquad: low-pass, high-pass and band-pass (constant peak gain).
class Biquad {
  public:
    enum Kind { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Kind kind, float freq, float q) { set(kind, freq, q); }
    void set(Kind kind, float freq, float q);
    float process(float x) {
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePole {
  public:
    explicit OnePole(float cutoff = 1000.0f) { set(cutoff); }
    void set(float cutoff) { a_ = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    float lowPass(float x) { return y_ += a_ * (x - y_); }
    float highPass(float x) { return x - lowPass(x); }

  private:
    float a_ = 0, y_ = 0;
};

// Band-limited sawtooth and pulse by polyBLEP; phase in cycles 0..1.
float polyBlep(float t, float dt);
float saw(float phase, float dt);
float pulse(float phase, float dt, float width);

// Exponential decay to 1/1000 over seconds t60.
inline float decay(float t, float t60) {
    return std::exp(-6.9078f * t / t60);
}
// Linear attack then exponential decay.
inline float hit(float t, float attack, float t60) {
    return t < attack ? t / attack : decay(t - attack, t60);
}

// Adds src into dst from sample offset, scaled.
void mixInto(Buffer& dst, const Buffer& src, int offset, float gain = 1.0f);
// Scales so that the largest magnitude becomes peak.
void normalize(Buffer& b, float peak);
// Short linear fades so that a one-shot neither starts nor ends with a click.
void fadeEdges(Buffer& b, int fadeIn, int fadeOut);
// Soft saturation.
inline float softClip(float x) {
    return std::tanh(x);
}

// For seamless loops: runs a causal process over the loop three times around
// and keeps the last pass, so that the filters' state at the end of the loop
// is the state at its start.
template <typename Process>
Buffer loopThrough(int length, Process process) {
    Buffer out(length);
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < length; ++i) {
            float v = process(i);
            if (pass == 2) out[i] = v;
        }
    }
    return out;
}

// The 16-bit samples of the file (clamped).
std::vector<int16_t> toPcm16(const Buffer& b);
// The sample file of a buffer at the mixer's rate.
std::vector<uint8_t> toWav(const Buffer& b);

// Frequency of a MIDI note number.
inline float noteHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace synth
