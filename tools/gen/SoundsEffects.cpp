// The default sound effects: engine loops, tyres, impacts, pickups, police,
// and the menu cues, all made here from the synthesiser.
#include <algorithm>
#include <cmath>
#include <string>

#include "sound/SoundId.h"
#include "tools/DataRegistry.h"
#include "tools/gen/Sounds.h"
#include "tools/gen/SoundsEngine.h"

namespace synth {
namespace {

// --- engines -------------------------------------------------------------
// Recorded near the top of their range: the race plays them at 0.4 to 1.1 of
// the recorded rate as the revs move.

EngineTone carTone(float cutoff, float body, uint32_t seed) {
    // Shared starting point for the car loops and sweeps. Fields not set here keep the EngineTone
    // defaults (ring 3, ring2 7, noise 0.35, drive 1.6 and so on), and callers override what
    // differs afterwards. The four firing levels make the pattern repeat every four firings, so a
    // loop built on them needs a firing count that divides by four.
    EngineTone e;
    e.firingLevels = {1.0f, 0.82f, 0.94f, 0.76f};
    e.cutoff = cutoff;
    e.bodyHz = body;
    e.seed = seed;
    return e;
}

// 200 samples per firing times 112 firings gives 22400 samples. The eight levels fit 14 times into
// 112, so the lope closes at the seam; change the count only to another multiple of eight.
Buffer lowRpm() {
    EngineTone e = carTone(1300.0f, 180.0f, 11);
    e.firingLevels = {1.0f, 0.7f, 0.9f, 0.78f, 1.0f, 0.74f, 0.86f, 0.8f};  // a big V8
    e.subLevel = 0.35f;
    e.drive = 1.9f;
    return engineLoop(e, 200, 112);
}

// 160 times 136 gives 21760 samples, and the four levels of carTone go round 34 times.
Buffer mediumRpm() {
    EngineTone e = carTone(1700.0f, 230.0f, 12);
    e.ring = 3.4f;
    return engineLoop(e, 160, 136);
}

// The shortest firing period of the three car loops gives the highest pitch. 126 times 176 gives
// 22176 samples, or 44 rounds of the four levels.
Buffer hiRpm() {
    EngineTone e = carTone(2300.0f, 320.0f, 13);
    e.ring = 3.8f;
    e.ring2 = 8.5f;
    e.noise = 0.45f;
    e.subLevel = 0.15f;
    return engineLoop(e, 126, 176);
}

// Fills its own tone because the pattern has two levels, not carTone's four. 230 firings are 115
// rounds of the pair, and 96 times 230 gives 22080 samples. bodyLevel stays at its default.
Buffer motorRpm() {
    EngineTone e;
    e.firingLevels = {1.0f, 0.55f};  // a twin: uneven and raspy
    e.ring = 4.5f;
    e.ring2 = 11.0f;
    e.damping = 4.5f;
    e.noise = 0.7f;
    e.subLevel = 0.1f;
    e.cutoff = 3200.0f;
    e.bodyHz = 420.0f;
    e.drive = 2.4f;
    e.seed = 14;
    return engineLoop(e, 96, 230);
}

// The idle rumble (played at 7/16 of its rate: a lumpy idle).
Buffer muscle() {
    // Eight uneven levels over 120 firings make 15 full rounds, so the loop closes on a complete
    // pattern; 180 times 120 gives 21600 samples.
    EngineTone e;
    e.firingLevels = {1.0f, 0.55f, 0.85f, 0.5f, 0.95f, 0.6f, 0.8f, 0.45f};
    e.ring = 2.6f;
    e.ring2 = 6.0f;
    e.damping = 5.0f;
    e.noise = 0.3f;
    e.subLevel = 0.5f;
    e.cutoff = 1100.0f;
    e.bodyHz = 150.0f;
    e.bodyLevel = 0.8f;
    e.drive = 2.0f;
    e.seed = 15;
    return engineLoop(e, 180, 120);
}

// A stationary blip of the throttle: revs up fast and falls back.
Buffer roar() {
    const int n = samplesFor(1.4f);
    // One entry per output sample. engineSweep takes its length from hz and reads level with the
    // same index, so the two must have the same size.
    std::vector<float> hz(n), level(n);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Quarter of a sine up to 1 at 0.45 s, then an exponential fall that also starts at 1, so
        // the revs have no jump where the two halves meet.
        float r = t < 0.45f ? std::sin(0.5f * kPi * t / 0.45f) : std::exp(-(t - 0.45f) * 2.2f);
        // Firing rate from 55 Hz at rest to 205 Hz at the peak. At the end of the 1.4 s, r is
        // about 0.12, which leaves roughly 74 Hz.
        hz[i] = 55.0f + 150.0f * r;
        // Three factors: a 30 ms fade in, a loudness that follows the revs from 0.55 to 1, and a
        // straight ramp to silence over the last 0.2 s (half level at 1.3 s).
        level[i] =
            std::min(1.0f, t / 0.03f) * (0.55f + 0.45f * r) * (t > 1.2f ? (1.4f - t) / 0.2f : 1.0f);
    }
    EngineTone e = carTone(1600.0f, 200.0f, 16);
    e.drive = 2.2f;
    return engineSweep(e, hz, level);
}

// The starter turns, the engine catches and settles into a fast idle.
Buffer start() {
    const int n = samplesFor(2.0f);
    Buffer out(n, 0.0f);
    // Starter: a geared whine with a compression lope.
    Noise rng(17);
    Biquad starterBody(Biquad::BandPass, 900.0f, 2.0f);
    float phase = 0.0f;
    // The starter fills the first 0.75 s; the rest of the buffer stays silent until the engine is
    // mixed in.
    const int starterEnd = samplesFor(0.75f);
    for (int i = 0; i < starterEnd; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Phase is counted in cycles and advanced by frequency over sample rate, because the whine
        // climbs from 380 to 425 Hz while it runs. One subtraction is enough to wrap it as long as
        // a step is shorter than a cycle.
        phase += (380.0f + 60.0f * t) / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // Seven swells a second between 0.2 and 1.0 of full level, like cylinders coming up
        // against compression.
        const float lope = 0.6f + 0.4f * std::sin(kTwoPi * 7.0f * t);
        float x = saw(phase, 380.0f / kRate) * 0.5f + 0.3f * rng.next();
        // Fades in over 20 ms and out over the last 50 ms, so the starter is silent by the time
        // its loop stops and leaves no click.
        out[i] = 0.45f * lope * starterBody.process(x) * std::min(1.0f, t / 0.02f) *
                 std::min(1.0f, (0.75f - t) / 0.05f);
    }
    // The engine catches.
    const int m = n - starterEnd + samplesFor(0.1f);
    // The engine begins 0.1 s before the starter ends, so m is 0.1 s longer than what remains
    // after starterEnd. Start offset plus m then comes to exactly n.
    std::vector<float> hz(m), level(m);
    for (int i = 0; i < m; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Straight rise to 1 at 0.35 s, then a decay that starts from 1, so the two pieces join
        // without a step.
        const float flare = t < 0.35f ? t / 0.35f : std::exp(-(t - 0.35f) * 3.0f);
        // A floor of 60 Hz with the flare on top: 170 Hz at the peak, settling to about 65 Hz by
        // the end of the sweep.
        hz[i] = 40.0f + 110.0f * flare + 20.0f;
        // The last factor counts down the final 4000 samples to silence: with 2000 samples left
        // the level is half.
        level[i] =
            std::min(1.0f, t / 0.05f) * (0.6f + 0.4f * flare) * std::min(1.0f, (m - i) / 4000.0f);
    }
    EngineTone e = carTone(1500.0f, 190.0f, 18);
    e.subLevel = 0.3f;
    Buffer engine = engineSweep(e, hz, level);
    // The offset must use the same 0.1 s overlap that went into m, or the engine would end before
    // or after the buffer does.
    mixInto(out, engine, starterEnd - samplesFor(0.1f), 0.9f);
    // Holds the result to n samples whatever the mix did to its size.
    out.resize(n);
    normalize(out, 0.9f);
    fadeEdges(out, 32, 400);
    return out;
}

// --- tyres and scrapes -----------------------------------------------------

struct Squeal {
    float toneHz;   // whole Hz: whole cycles in a one-second loop
    // Has to be whole as well, since toneHz + beatHz must complete whole cycles in the one-second
    // loop.
    float beatHz;   // a second tone this far above
    float noiseHz;  // band of the rubber noise
    // This and toneLevel set the balance and how hard the sum drives the soft clip, not the final
    // loudness, which squealLoop normalises.
    float noiseLevel;
    float toneLevel;
    float flutter;  // amplitude roughness
    uint32_t seed;
};

// A one-second loop of tyre squeal.
Buffer squealLoop(const Squeal& s) {
    // Exactly one second of samples, which is what lets each whole-Hz tone end the loop where it
    // began.
    const int n = kRate;
    Noise rng(s.seed);
    std::vector<float> noise(n), rough(n);
    // The noise is drawn into tables first, so that sample i has the same input whenever the
    // callback is asked for it. Drawing inside the callback would tie the noise to the number of
    // calls. Both tables share one generator, so the order of these two loops shapes the result.
    for (float& v : noise) v = rng.next();
    for (float& v : rough) v = rng.next();
    Biquad band(Biquad::BandPass, s.noiseHz, 1.2f);
    Biquad band2(Biquad::BandPass, s.noiseHz * 1.9f, 2.0f);
    OnePole roughLp(9.0f);
    Biquad hp(Biquad::HighPass, 150.0f, 0.7f);
    Buffer out = loopThrough(n, [&](int i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato with whole cycles per loop: the phase integrates to whole cycles.
        const float vib = std::sin(kTwoPi * 5.0f * t);
        // This is the integral of toneHz * (1 + 0.03 sin(2 pi 5 t)), a vibrato of 3 percent either
        // way: 880 Hz swings between about 854 and 906 Hz. The cosine has the same value at both
        // ends of the second, so the phase advances by toneHz whole cycles.
        const float ph1 =
            s.toneHz * t - 0.03f * s.toneHz / (kTwoPi * 5.0f) * std::cos(kTwoPi * 5.0f * t);
        // The second tone holds still while the first sways, so their beating speeds up and slows
        // down around beatHz.
        const float ph2 = (s.toneHz + s.beatHz) * t;
        float tone = std::sin(kTwoPi * ph1) + 0.35f * std::sin(2.0f * kTwoPi * ph1) +
                     0.6f * std::sin(kTwoPi * ph2);
        // Slow random loudness around 1. Heavy smoothing leaves only small values of the noise,
        // hence the factor of 6. Deep dips can go below zero and are clamped where amp is used.
        const float amp = 1.0f + s.flutter * 6.0f * roughLp.lowPass(rough[i]);
        // The vibrato also moves the tone's level between 0.7 and 1.0, in step with its pitch; the
        // noise is left out of that.
        float x = s.toneLevel * tone * (0.85f + 0.15f * vib) +
                  s.noiseLevel * (band.process(noise[i]) + 0.5f * band2.process(noise[i]));
        // The clamp turns a negative amp into silence; without it the signal would come back with
        // flipped polarity.
        return softClip(1.3f * hp.process(x * std::max(0.0f, amp)));
    });
    normalize(out, 0.9f);
    return out;
}

// The values follow the field order of Squeal, so reordering that struct changes the sound without
// an error. Tones at 880 and 893 Hz beat 13 times a second, under noise that is mixed in more
// strongly than the tones.
Buffer drift() {
    return squealLoop({880.0f, 13.0f, 1400.0f, 1.6f, 0.5f, 0.8f, 21});
}
// Higher and more tonal than drift: 1180 and 1187 Hz beat 7 times a second, and tone and noise
// have equal levels.
Buffer superdrift() {
    return squealLoop({1180.0f, 7.0f, 1900.0f, 0.9f, 0.9f, 0.5f, 22});
}

// Braking: the rumble of scrubbing rubber with a light squeal on top.
Buffer brake() {
    const int n = kRate;
    Noise rng(23);
    std::vector<float> noise(n);
    // Drawn ahead for the same reason as in squealLoop: the value belongs to the sample's place in
    // the loop, not to the call.
    for (float& v : noise) v = rng.next();
    Biquad low(Biquad::LowPass, 700.0f, 0.7f);
    Biquad band(Biquad::BandPass, 1100.0f, 3.0f);
    Biquad hp(Biquad::HighPass, 60.0f, 0.7f);
    Buffer out = loopThrough(n, [&](int i) {
        const float t = static_cast<float>(i) / kRate;
        // 640 Hz and the 3 Hz swell are both whole, so they close at the seam. The swell moves the
        // squeal between 0.1 and 0.25, well under the noise.
        const float squeal =
            0.25f * std::sin(kTwoPi * 640.0f * t) * (0.7f + 0.3f * std::sin(kTwoPi * 3.0f * t));
        float x = 1.4f * low.process(noise[i]) + 0.8f * band.process(noise[i]) + squeal;
        return softClip(hp.process(x));
    });
    normalize(out, 0.85f);
    return out;
}

// A resonant ping: a decaying sine bank excited at once.
void ping(Buffer& out, int at, float hz, float t60, float level) {
    // t60 sets both the length and the envelope. The sine is added to what is already there, so
    // pings can overlap freely, and whatever would run past the end of out is dropped. at must not
    // be negative.
    const int n = samplesFor(t60);
    for (int i = 0; i < n && at + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[at + i] += level * hit(t, 0.0005f, t60) * std::sin(kTwoPi * hz * t);
    }
}

// Metal scraping on the road, sparks flying: a one-second loop.
Buffer grindLoop() {
    const int n = kRate;
    Noise rng(24);
    std::vector<float> noise(n), kicks(n, 0.0f);
    for (float& v : noise) v = rng.next();
    // Rough contact: random bumps, the same every lap of the loop.
    for (int k = 0; k < 60; ++k) {
        // Maps a draw of -1 to the first sample and a draw of 1 to the last, so the index stays
        // inside the table.
        int at = static_cast<int>((rng.next() * 0.5f + 0.5f) * (n - 1));
        // A bump has a strength of at least 0.5. If two land on the same sample, the later one
        // replaces the earlier.
        kicks[at] = 0.5f + 0.5f * std::fabs(rng.next());
    }
    const float modes[] = {1230.0f, 2710.0f, 3890.0f, 5460.0f};
    Biquad res[4];
    // Narrow resonances at unrelated frequencies ring like sheet metal instead of forming a
    // musical note.
    for (int m = 0; m < 4; ++m) res[m].set(Biquad::BandPass, modes[m], 18.0f);
    Biquad hp(Biquad::HighPass, 900.0f, 0.7f);
    float env = 0.0f;
    Buffer out = loopThrough(n, [&](int i) {
        // A peak follower: it falls to half in about 460 samples, and a new bump takes over only
        // if it is stronger than what is left. env lives outside the callback, so it depends on
        // samples being visited in order.
        env = std::max(env * 0.9985f, kicks[i]);
        // The floor of 0.35 keeps the scraping going between bumps.
        const float drive = 0.35f + env;
        const float x = noise[i] * drive;
        float y = 0.0f;
        for (int m = 0; m < 4; ++m) y += res[m].process(x) * (m == 1 ? 1.4f : 1.0f);
        return softClip(2.0f * (y + 0.25f * hp.process(x)));
    });
    normalize(out, 0.85f);
    return out;
}

// --- impacts ---------------------------------------------------------------

// A falling low thump (a body hitting).
void thump(Buffer& out, int at, float fromHz, float toHz, float t60, float level) {
    // Like ping, it adds into out and stops at its end, so layers can be stacked in one buffer.
    const int n = samplesFor(t60);
    float phase = 0.0f;
    for (int i = 0; i < n && at + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The pitch slides towards toHz, covering 63 percent of the way in 1/18 s. In bigCrash, 95
        // Hz has dropped to about 59 Hz after 56 ms, on its way to 38.
        const float hz = toHz + (fromHz - toHz) * std::exp(-t * 18.0f);
        // The phase is summed step by step because the frequency changes; multiplying the current
        // hz by t would bend the pitch wrongly.
        phase += hz / kRate;
        out[at + i] += level * hit(t, 0.002f, t60) * std::sin(kTwoPi * phase);
    }
}

// A burst of filtered noise.
void burst(Buffer& out, int at, float t60, float cutoff, float level, uint32_t seed) {
    // The generator and filter are local, so a burst depends only on its arguments. Two bursts
    // with the same seed would carry the same noise, which is why layers in one sound are given
    // different seeds.
    Noise rng(seed);
    Biquad lp(Biquad::LowPass, cutoff, 0.7f);
    const int n = samplesFor(t60);
    for (int i = 0; i < n && at + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[at + i] += level * hit(t, 0.001f, t60) * lp.process(rng.next());
    }
}

// Stacks a low thump, two noise bursts, ringing metal, glass and a hiss into one buffer, then
// saturates and levels the sum. The seeds are fixed, so each build gives the same crash.
Buffer bigCrash() {
    Buffer out(samplesFor(1.7f), 0.0f);
    thump(out, 0, 95.0f, 38.0f, 0.55f, 1.0f);
    burst(out, 0, 0.45f, 5000.0f, 0.9f, 31);
    burst(out, samplesFor(0.05f), 0.9f, 1600.0f, 0.5f, 32);
    Noise rng(33);
    // Panels and parts clattering.
    for (int k = 0; k < 14; ++k) {
        // Multiplying two draws crowds the times towards the start: 0.5 and 0.5 give 0.195 s, not
        // the 0.37 s that a single 0.5 would. The clatter is dense at first and thins out by 0.72
        // s.
        const float at = 0.02f + 0.7f * std::fabs(rng.next()) * std::fabs(rng.next());
        const float hz = 350.0f + 2600.0f * std::fabs(rng.next());
        ping(out, samplesFor(at), hz, 0.12f + 0.2f * std::fabs(rng.next()), 0.25f);
        // An overtone off the harmonic series, shorter and quieter, makes the part sound like
        // struck metal.
        ping(out, samplesFor(at), hz * 2.43f, 0.08f, 0.12f);
    }
    // Glass: bright shards, thinning out.
    for (int k = 0; k < 30; ++k) {
        const float at = 0.06f + 1.0f * std::fabs(rng.next()) * std::fabs(rng.next());
        const float hz = 3800.0f + 4500.0f * std::fabs(rng.next());
        // Later shards are quieter. at reaches 1.06 at most, so the factor 1.1 - at stays above
        // zero.
        ping(out, samplesFor(at), hz, 0.05f, 0.06f * (1.1f - at));
        ping(out, samplesFor(at), hz * 1.41f, 0.03f, 0.03f * (1.1f - at));
    }
    burst(out, samplesFor(0.06f), 0.7f, 9000.0f, 0.12f, 34);  // debris hiss
    // Clipping comes after the layers are summed so that they squash each other as one hit. It
    // changes the peak, so normalising has to follow.
    for (float& v : out) v = softClip(1.5f * v);
    normalize(out, 0.95f);
    fadeEdges(out, 0, 800);
    return out;
}

// The two pings start 10 and 12 ms after the thump, so the panel is heard answering the blow and
// not as part of it.
Buffer impactWall() {
    Buffer out(samplesFor(0.55f), 0.0f);
    thump(out, 0, 120.0f, 55.0f, 0.3f, 1.0f);
    burst(out, 0, 0.22f, 2600.0f, 0.7f, 41);
    ping(out, samplesFor(0.01f), 760.0f, 0.25f, 0.3f);
    ping(out, samplesFor(0.012f), 1850.0f, 0.15f, 0.2f);
    for (float& v : out) v = softClip(1.4f * v);
    normalize(out, 0.92f);
    fadeEdges(out, 0, 400);
    return out;
}

Buffer woodblock() {
    Buffer out(samplesFor(0.65f), 0.0f);
    // Hollow wooden knock: a few low, fast-decaying modes.
    ping(out, 0, 410.0f, 0.18f, 0.9f);
    // The higher the mode, the sooner it dies: 0.18 s at 410 Hz, 0.1 s here and 0.06 s at 1930 Hz.
    // That quick loss of brightness is what makes it wood and not metal.
    ping(out, 0, 1060.0f, 0.1f, 0.6f);
    ping(out, 0, 1930.0f, 0.06f, 0.35f);
    burst(out, 0, 0.05f, 4000.0f, 0.5f, 51);
    // Splinters and pieces landing.
    Noise rng(52);
    for (int k = 0; k < 9; ++k) {
        // Pieces land between 0.04 and 0.49 s, and with 0.05 s of ring the last still ends inside
        // the 0.65 s buffer.
        const float at = 0.04f + 0.45f * std::fabs(rng.next());
        const float hz = 600.0f + 1400.0f * std::fabs(rng.next());
        ping(out, samplesFor(at), hz, 0.05f, 0.25f * (1.0f - at));
        // A seed per piece, 53 to 61, keeps the nine small bursts from being copies of one
        // another.
        burst(out, samplesFor(at), 0.02f, 3000.0f, 0.15f, 53 + k);
    }
    normalize(out, 0.9f);
    fadeEdges(out, 0, 400);
    return out;
}

Buffer landing() {
    Buffer out(samplesFor(0.5f), 0.0f);
    thump(out, 0, 85.0f, 42.0f, 0.4f, 1.0f);
    ping(out, samplesFor(0.015f), 230.0f, 0.2f, 0.35f);  // suspension bottoming out
    burst(out, 0, 0.12f, 1200.0f, 0.5f, 61);
    for (float& v : out) v = softClip(1.3f * v);
    normalize(out, 0.9f);
    fadeEdges(out, 0, 400);
    return out;
}

// Two clicks together and a third 70 ms later suggest the pedal going in and the gear engaging.
Buffer clutch() {
    Buffer out(samplesFor(0.22f), 0.0f);
    ping(out, 0, 2500.0f, 0.03f, 0.6f);
    ping(out, 0, 3700.0f, 0.02f, 0.4f);
    ping(out, samplesFor(0.07f), 2150.0f, 0.03f, 0.5f);
    Noise rng(71);
    Biquad hp(Biquad::HighPass, 1800.0f, 0.7f);
    // The air is spread over the whole sound with a 20 ms attack, so it swells in behind the first
    // click and does not blur it.
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] += 0.25f * hp.process(rng.next()) * hit(t, 0.02f, 0.15f);  // a puff of air
    }
    normalize(out, 0.8f);
    fadeEdges(out, 0, 200);
    return out;
}

// --- boosts and pickups ----------------------------------------------------

Buffer nitroBoost() {
    const int n = samplesFor(1.4f);
    Buffer out(n, 0.0f);
    Noise rng(81);
    Biquad band;
    Biquad hp(Biquad::HighPass, 80.0f, 0.7f);
    float phase = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The noise band climbs quickly and then levels off: from 300 Hz at the start to about
        // 2475 Hz at 0.5 s, approaching 3100 Hz.
        const float sweep = 300.0f + 2800.0f * (1.0f - std::exp(-t * 3.0f));
        band.set(Biquad::BandPass, sweep, 1.5f);
        const float env = hit(t, 0.04f, 1.3f);
        // The whistle rises from 700 to 2200 Hz in 0.6 s and then holds. Its phase is summed
        // because the pitch moves.
        phase += (700.0f + 1500.0f * std::min(1.0f, t / 0.6f)) / kRate;
        const float whistle = 0.15f * std::sin(kTwoPi * phase) * env;
        out[i] = env * 1.8f * band.process(rng.next()) + whistle;
        out[i] = hp.process(out[i]);
    }
    // Added after the high-pass, whose 80 Hz corner would otherwise thin out a thump that falls
    // from 90 to 50 Hz.
    thump(out, 0, 90.0f, 50.0f, 0.5f, 0.7f);
    for (float& v : out) v = softClip(1.2f * v);
    normalize(out, 0.92f);
    fadeEdges(out, 16, 1200);
    return out;
}

// A bell-like tone with inharmonic partials.
void bell(Buffer& out, int at, float hz, float t60, float level) {
    // Upper partials are weaker and die sooner, so the strike is bright and the tail is nearly
    // pure. For the 1568 Hz bell of pickupItem the top partial is about 8467 Hz, at a tenth of the
    // level, for 0.05 s.
    ping(out, at, hz, t60, level);
    ping(out, at, hz * 2.01f, t60 * 0.6f, level * 0.4f);
    ping(out, at, hz * 2.76f, t60 * 0.4f, level * 0.25f);
    ping(out, at, hz * 5.4f, t60 * 0.2f, level * 0.1f);
}

// The second, higher bell enters 80 ms after the first and rings more than twice as long, ending
// at 0.64 s of the 0.7 s buffer.
Buffer pickupItem() {
    Buffer out(samplesFor(0.7f), 0.0f);
    burst(out, 0, 0.02f, 8000.0f, 0.4f, 91);  // the drawer's click
    bell(out, samplesFor(0.01f), 1568.0f, 0.25f, 0.6f);
    bell(out, samplesFor(0.09f), 2093.0f, 0.55f, 0.8f);
    normalize(out, 0.85f);
    fadeEdges(out, 0, 300);
    return out;
}

Buffer pickUpNitro() {
    Buffer out(samplesFor(0.75f), 0.0f);
    const float notes[] = {69, 73, 76, 81};  // A major, upwards
    for (int k = 0; k < 4; ++k) {
        // Notes start 55 ms apart but last 0.35 s, so they pile up into a chord. The last one
        // starts at 0.165 s and ends at 0.515 s.
        const int at = samplesFor(0.055f * k);
        const float hz = noteHz(notes[k]);
        const int len = samplesFor(0.35f);
        float phase = 0.0f;
        for (int i = 0; i < len && at + i < static_cast<int>(out.size()); ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += hz / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            out[at + i] += 0.35f * hit(t, 0.003f, 0.3f) * pulse(phase, hz / kRate, 0.3f);
        }
    }
    Noise rng(92);
    Biquad band;
    for (int i = 0; i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // A shimmer whose band rises from 1500 to 4500 Hz over the 0.75 s, following the notes
        // upwards.
        band.set(Biquad::BandPass, 1500.0f + 4000.0f * t, 2.0f);
        out[i] += 0.5f * band.process(rng.next()) * hit(t, 0.1f, 0.5f);
    }
    Biquad lp(Biquad::LowPass, 6000.0f, 0.7f);
    // Filters notes and shimmer together, which takes the edge off the pulses; it must come before
    // normalising because it lowers the peak.
    for (float& v : out) v = lp.process(v);
    normalize(out, 0.85f);
    fadeEdges(out, 0, 600);
    return out;
}

// --- police ----------------------------------------------------------------

// One wail up and down, three seconds: whole cycles, so the loop is seamless.
Buffer policeSiren() {
    const int n = 3 * kRate;
    const float lo = 640.0f, hi = 1340.0f;  // mean 990 Hz: 2970 cycles per loop
    Biquad lp(Biquad::LowPass, 3500.0f, 0.7f);
    Biquad horn(Biquad::BandPass, 1400.0f, 1.0f);
    Buffer out = loopThrough(n, [&](int i) {
        const float t = static_cast<float>(i) / n;  // 0..1 of the wail
        // f = lo + (hi - lo)(1 - cos 2 pi t) / 2; its integral, in cycles:
        const float cycles = (lo + (hi - lo) * 0.5f) * 3.0f * t -
                             (hi - lo) * 0.5f * 3.0f * std::sin(kTwoPi * t) / kTwoPi;
        // Only the fraction of a cycle is kept. Harmonics are whole multiples, so dropping whole
        // cycles leaves them unchanged and keeps the sine's argument small.
        float ph = cycles - std::floor(cycles);
        const float hz = lo + (hi - lo) * 0.5f * (1.0f - std::cos(kTwoPi * t));
        // A horn's odd harmonics, kept below the top of the band (no aliasing).
        float x = 0.0f;
        // Harmonics 1, 3, 5 and 7 at strength 1/h. At 640 Hz all four pass the limit; the seventh
        // drops out above about 857 Hz and the fifth above 1200 Hz, so at the top of the wail two
        // remain.
        for (int h = 1; h <= 7; h += 2) {
            if (h * hz < 6000.0f) x += std::sin(kTwoPi * h * ph) / h;
        }
        x = lp.process(x);
        return softClip(1.2f * (x + 0.6f * horn.process(x)));
    });
    normalize(out, 0.85f);
    return out;
}

// Two seconds of rotor: eleven blade passes, the tail rotor and the turbine.
Buffer helicopterLoop() {
    const int n = 2 * kRate;
    Noise rng(101);
    std::vector<float> noise(n);
    for (float& v : noise) v = rng.next();
    Biquad chop(Biquad::LowPass, 380.0f, 0.9f);
    Biquad tail(Biquad::BandPass, 1100.0f, 2.0f);
    float env = 0.0f, tailEnv = 0.0f;
    const int passes = 11, tailPasses = 61;
    Buffer out = loopThrough(n, [&](int i) {
        // Blade passes fall at whole samples of the loop.
        for (int k = 0; k < passes; ++k) {
            // The integer division gives each pass an exact sample, and k = 0 falls on sample 0,
            // so the loop opens on a fresh blade pass.
            if (i == k * n / passes) env = 1.0f;
        }
        for (int k = 0; k < tailPasses; ++k) {
            if (i == k * n / tailPasses) tailEnv = 1.0f;
        }
        // The blade envelope halves in about 1980 samples and is squared below, so the thud itself
        // halves in about 990. The tail rotor's envelope halves in about 460, short enough to
        // separate its 61 passes.
        env *= 0.99965f;
        tailEnv *= 0.9985f;
        const float t = static_cast<float>(i) / kRate;
        const float whump =
            env * env * (chop.process(noise[i]) * 3.0f + 0.7f * std::sin(kTwoPi * 66.0f * t));
        const float buzz = 0.18f * tailEnv * tail.process(noise[i]);
        // These tones, like the 66 Hz in the thud, are whole Hz, so they also close over two
        // seconds.
        const float turbine =
            0.015f * std::sin(kTwoPi * 2400.0f * t) + 0.008f * std::sin(kTwoPi * 3600.0f * t);
        return softClip(1.4f * (whump + buzz + turbine + 0.05f * chop.process(noise[i])));
    });
    normalize(out, 0.85f);
    return out;
}

// --- menu cues ---------------------------------------------------------------

// A soft synth blip of one note.
void blip(Buffer& out, int at, float hz, float length, float level, float width = 0.25f) {
    const int n = samplesFor(length);
    float phase = 0.0f;
    Biquad lp(Biquad::LowPass, 5000.0f, 0.7f);
    for (int i = 0; i < n && at + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += hz / kRate;
        if (phase >= 1.0f) phase -= 1.0f;
        // The last factor ramps the final 60 samples down to nothing, so a blip ends without a
        // click even where the envelope has not died away.
        const float env = hit(t, 0.002f, length) * std::min(1.0f, (n - i) / 60.0f);
        const float x = 0.6f * pulse(phase, hz / kRate, width) + 0.6f * std::sin(kTwoPi * phase);
        out[at + i] += level * env * lp.process(x);
    }
}

Buffer move() {
    Buffer out(samplesFor(0.07f), 0.0f);
    blip(out, 0, 1318.5f, 0.06f, 1.0f, 0.5f);
    normalize(out, 0.6f);
    return out;
}

// Rises by a fifth, where back falls by one, so the two cues are told apart by direction. The
// second note starts 5 ms before the first ends and finishes at 0.195 s, just inside the buffer.
Buffer confirm() {
    Buffer out(samplesFor(0.2f), 0.0f);
    blip(out, 0, 987.8f, 0.07f, 0.8f);
    blip(out, samplesFor(0.065f), 1480.0f, 0.13f, 1.0f);
    normalize(out, 0.7f);
    return out;
}

Buffer back() {
    Buffer out(samplesFor(0.2f), 0.0f);
    blip(out, 0, 1174.7f, 0.07f, 0.9f);
    blip(out, samplesFor(0.065f), 784.0f, 0.13f, 0.9f);
    normalize(out, 0.62f);
    return out;
}

Buffer confirmBig() {
    Buffer out(samplesFor(0.9f), 0.0f);
    const float notes[] = {72, 76, 79, 84, 88};  // C major rising to the top
    // Each note starts 45 ms later and is 80 ms shorter than the one before. The lowest rings
    // until 0.75 s while the highest stops at 0.61 s, so the chord closes from the top down.
    for (int k = 0; k < 5; ++k)
        blip(out, samplesFor(0.045f * k), noteHz(notes[k]), 0.75f - 0.08f * k, 0.55f);
    bell(out, samplesFor(0.2f), noteHz(96), 0.5f, 0.15f);  // sparkle
    normalize(out, 0.8f);
    fadeEdges(out, 0, 500);
    return out;
}

Buffer switchOn() {
    Buffer out(samplesFor(0.3f), 0.0f);
    burst(out, 0, 0.01f, 7000.0f, 0.6f, 111);  // the switch
    float phase = 0.0f;
    for (int i = samplesFor(0.015f); i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate - 0.015f;
        // Glides from 600 to 1800 Hz in 0.18 s and then holds. The power makes equal times cover
        // equal musical intervals: halfway through it is at about 1039 Hz, not 1200.
        const float hz = 600.0f * std::pow(3.0f, std::min(1.0f, t / 0.18f));
        phase += hz / kRate;
        out[i] += 0.5f * hit(t, 0.005f, 0.28f) * std::sin(kTwoPi * phase);
    }
    normalize(out, 0.65f);
    fadeEdges(out, 0, 300);
    return out;
}

}  // namespace

// Renders the sound afresh on each call. A new effect id needs a case here; without one it falls
// to the default and comes back empty, and the generator below then writes no file for it.
Buffer soundEffect(int id) {
    switch (id) {
        case kSoundPickupItem:
            return pickupItem();
        case kSoundPickUpNitro:
            return pickUpNitro();
        case kSoundBigCrash:
            return bigCrash();
        case kSoundBrake:
            return brake();
        case kSoundClutch:
            return clutch();
        case kSoundDrift:
            return drift();
        case kSoundHelicopterLoop:
            return helicopterLoop();
        case kSoundImpactWall:
            return impactWall();
        case kSoundNitroBoost:
            return nitroBoost();
        case kSoundObjectImpactWoodblock:
            return woodblock();
        case kSoundPoliceSirenSlow:
            return policeSiren();
        case kSoundSuperdrift:
            return superdrift();
        case kSoundHiRpm:
            return hiRpm();
        case kSoundLowRpm:
            return lowRpm();
        case kSoundMediumRpm:
            return mediumRpm();
        case kSoundMotorRpm:
            return motorRpm();
        case kSoundMuscle:
            return muscle();
        case kSoundRoar:
            return roar();
        case kSoundStart:
            return start();
        case kSoundBack:
            return back();
        case kSoundConfirm:
            return confirm();
        case kSoundConfirmBig:
            return confirmBig();
        case kSoundMove:
            return move();
        case kSoundSwitchOn:
            return switchOn();
        case kSoundGrindLoop:
            return grindLoop();
        case kSoundLanding:
            return landing();
        default:
            return {};
    }
}

}  // namespace synth

KORVANE_GENERATOR(soundEffects) {
    // Walks the whole id range and leaves out the ids that come back empty, such as music, which
    // has a generator of its own.
    for (int id = 0; id < kSoundCount; ++id) {
        synth::Buffer b = synth::soundEffect(id);
        if (!b.empty()) out.add(soundSamplePath(id), synth::toWav(b));
    }
}
