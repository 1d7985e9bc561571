/*
 * Shapes and combines float sample buffers and turns the result into 16-bit WAV bytes. The
 * oscillators keep no state, so the caller advances the phase and passes the per-sample step as
 * dt. Levels may pass 1 while mixing; toPcm16 clips whatever still does, so normalize belongs
 * before it.
 */
#include "tools/gen/SoundSynth.h"

#include <algorithm>

#include "sound/WavFormat.h"

namespace synth {

void Biquad::set(Kind kind, float freq, float q) {
    // The ceiling of 9922.5 Hz stays below half the sample rate, keeping sw and alpha positive.
    // The filter's history is untouched, so retuning mid-sound is possible.
    freq = std::clamp(freq, 10.0f, kRate * 0.45f);
    const float w = kTwoPi * freq / kRate;
    const float cw = std::cos(w), sw = std::sin(w);
    const float alpha = sw / (2.0f * q);
    const float a0 = 1.0f + alpha;
    float b0, b1, b2;
    switch (kind) {
        case LowPass:
            b0 = (1.0f - cw) / 2.0f;
            b1 = 1.0f - cw;
            b2 = b0;
            break;
        case HighPass:
            b0 = (1.0f + cw) / 2.0f;
            b1 = -(1.0f + cw);
            b2 = b0;
            break;
        default:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
    }
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0f * cw / a0;
    a2_ = (1.0f - alpha) / a0;
}

// At the wrap this gives about 1 just before and -1 just after, so saw passes through 0 on both
// sides.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float saw(float phase, float dt) {
    return 2.0f * phase - 1.0f - polyBlep(phase, dt);
}

float pulse(float phase, float dt, float width) {
    float p2 = phase + (1.0f - width);
    if (p2 >= 1.0f) p2 -= 1.0f;
    // The ramps cancel, leaving two levels with zero mean: width 0.25 gives -0.75 for a quarter
    // cycle, then 0.25.
    return 0.5f * (saw(phase, dt) - saw(p2, dt));
}

void mixInto(Buffer& dst, const Buffer& src, int offset, float gain) {
    if (offset < 0) return;
    if (dst.size() < src.size() + offset) dst.resize(src.size() + offset, 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void normalize(Buffer& b, float peak) {
    float m = 0.0f;
    for (float v : b) m = std::max(m, std::fabs(v));
    // Silence stays as it is, avoiding a division by zero.
    if (m <= 0.0f) return;
    const float g = peak / m;
    for (float& v : b) v *= g;
}

void fadeEdges(Buffer& b, int fadeIn, int fadeOut) {
    const int n = static_cast<int>(b.size());
    // The outermost sample becomes exactly 0; in short buffers both fades overlap and multiply.
    for (int i = 0; i < fadeIn && i < n; ++i) b[i] *= static_cast<float>(i) / fadeIn;
    for (int i = 0; i < fadeOut && i < n; ++i) b[n - 1 - i] *= static_cast<float>(i) / fadeOut;
}

std::vector<int16_t> toPcm16(const Buffer& b) {
    std::vector<int16_t> out(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float v = std::clamp(b[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
    return out;
}

std::vector<uint8_t> toWav(const Buffer& b) {
    return wav::writeWav16(toPcm16(b), kRate);
}

}  // namespace synth
