// The music: a small sequencer of the builder's own (notes on tracks, a few
// synthesised instruments, a drum kit) and four pieces written for it: the
// title loop, the win fanfare, the lost-race theme and the debriefing groove.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/DataRegistry.h"
#include "tools/gen/Sounds.h"

namespace synth {
namespace {

// The pitched instruments come first, the drums from Kick onwards. Drums take fixed lengths in
// voice and get no frequency from pitchHz, so a new one needs a case in both.
enum class Instrument { Bass, Lead, Pad, Pluck, Brass, Kick, Snare, Hat, OpenHat, Crash };

// The fields are filled by position throughout the pieces below, so their order matters.
struct Note {
    float beat;    // start
    float length;  // in beats
    int pitch;     // MIDI note (drums: ignored)
    float velocity;
};

// gain is applied after the echo, so it scales notes and repeats alike, while echo alone sets how
// quickly the repeats fade.
struct Track {
    Instrument instrument;
    float gain;
    float echo;  // feedback echo level (0 = dry)
    std::vector<Note> notes;
};

// "76:1 74:.5 r:.5 ..." : pitch:beats, one after the other from start; r is a rest.
std::vector<Note> line(const std::string& text, float start = 0.0f, float velocity = 1.0f) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string word;
    float beat = start;
    while (in >> word) {
        // Bar lines are for the reader only; nothing checks that a bar adds up.
        if (word == "|") continue;
        const size_t colon = word.find(':');
        const std::string p = word.substr(0, colon);
        // Every other word needs a colon followed by a number. "76:1 74:.5 r:.5" gives notes at
        // beats 0 and 1 and leaves the next start at beat 2.
        const float len = std::stof(word.substr(colon + 1));
        if (p != "r") notes.push_back({beat, len, std::stoi(p), velocity});
        // Rests advance the time too, which is how a part is made to enter late.
        beat += len;
    }
    return notes;
}

// The same hit on every step of a bar pattern ("x..x" = 16ths), for bars bars.
std::vector<Note> drums(const std::string& pattern, int bars, float stepBeats = 0.25f,
                        float velocity = 1.0f) {
    std::vector<Note> notes;
    const float barBeats = pattern.size() * stepBeats;
    for (int b = 0; b < bars; ++b) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            // 'x' is a full hit, 'o' a soft one at 0.45 of the velocity, and other characters are
            // silent steps. In "x...x..." with quarter-beat steps the second hit has i = 4 and so
            // falls on beat 1.
            if (pattern[i] == 'x')
                notes.push_back({b * barBeats + i * stepBeats, stepBeats, 0, velocity});
            if (pattern[i] == 'o')
                notes.push_back({b * barBeats + i * stepBeats, stepBeats, 0, velocity * 0.45f});
        }
    }
    return notes;
}

// One note of an instrument, rendered from its start; seconds is the held length.
Buffer voice(Instrument inst, float hz, float seconds, float velocity, uint32_t seed) {
    const float release = inst == Instrument::Pad     ? 0.35f
                          : inst == Instrument::Brass ? 0.5f
                          : inst == Instrument::Lead  ? 0.09f
                                                      : 0.05f;
    float total = seconds + release;
    switch (inst) {
        case Instrument::Kick:
            // Drums ignore the written length and ring for their own time, so a kick noted for
            // four beats still lasts 0.35 s.
            total = 0.35f;
            break;
        case Instrument::Snare:
            total = 0.22f;
            break;
        case Instrument::Hat:
            total = 0.05f;
            break;
        case Instrument::OpenHat:
            total = 0.22f;
            break;
        case Instrument::Crash:
            total = 1.6f;
            break;
        case Instrument::Pluck:
            // A pluck is shaped by its own decay, so even a 16th gets 0.6 s to ring and overlaps
            // the notes after it.
            total = std::max(seconds, 0.6f);
            break;
        default:
            break;
    }
    const int n = samplesFor(total);
    Buffer out(n, 0.0f);
    Noise rng(seed);
    Biquad lp, hp, bp;
    hp.set(Biquad::HighPass,
           inst == Instrument::Snare   ? 1200.0f
           : inst == Instrument::Crash ? 3500.0f
                                       : 7000.0f,
           0.7f);
    bp.set(Biquad::BandPass, 5200.0f, 0.8f);
    if (inst == Instrument::Pad) lp.set(Biquad::LowPass, 1300.0f, 0.7f);
    // Moving filters are retuned every 16 samples: the ear cannot tell, the builder runs faster.
    float ph[3] = {0.0f, 0.33f, 0.67f};
    // The outer oscillators sit about 8 cents above and below the note: near 442 and 438 Hz around
    // 440, a slow beating that thickens the sound. The spread starting phases keep the saws from
    // jumping together at the first sample.
    const float detune[3] = {1.0f, 1.0045f, 0.9956f};
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Held-note envelope with a release tail.
        const float gate = t < seconds ? 1.0f : std::max(0.0f, 1.0f - (t - seconds) / release);
        float x = 0.0f;
        switch (inst) {
            case Instrument::Bass: {
                ph[0] += hz / kRate;
                if (ph[0] >= 1.0f) ph[0] -= 1.0f;
                const float env = std::exp(-t * 9.0f);
                // Sample 0 passes this test, so the filter is tuned before its first use. The
                // cutoff falls from 1820 towards 220 Hz, which gives the note its bite.
                if (i % 16 == 0) lp.set(Biquad::LowPass, 220.0f + 1600.0f * env, 1.2f);
                x = lp.process(saw(ph[0], hz / kRate)) + 0.5f * std::sin(kTwoPi * ph[0]);
                x *= std::min(1.0f, t / 0.004f) * (0.7f + 0.3f * env) * gate;
                break;
            }
            case Instrument::Lead: {
                // The vibrato, 0.6 percent either way, fades in over 0.25 s, so short notes stay
                // nearly steady and long ones begin to sing.
                const float vib =
                    1.0f + 0.006f * std::sin(kTwoPi * 5.5f * t) * std::min(1.0f, t / 0.25f);
                for (int k = 0; k < 2; ++k) {
                    ph[k] += hz * vib * detune[k] / kRate;
                    if (ph[k] >= 1.0f) ph[k] -= 1.0f;
                    x += 0.5f * pulse(ph[k], hz / kRate, 0.42f);
                }
                if (i % 16 == 0)
                    lp.set(Biquad::LowPass, 2600.0f + 1500.0f * std::exp(-t * 6.0f), 0.9f);
                x = lp.process(x) * std::min(1.0f, t / 0.01f) * gate;
                break;
            }
            case Instrument::Pad: {
                for (int k = 0; k < 3; ++k) {
                    ph[k] += hz * detune[k] / kRate;
                    if (ph[k] >= 1.0f) ph[k] -= 1.0f;
                    x += 0.33f * saw(ph[k], hz / kRate);
                }
                x = lp.process(x) * std::min(1.0f, t / 0.15f) * gate;
                break;
            }
            case Instrument::Pluck: {
                ph[0] += hz / kRate;
                if (ph[0] >= 1.0f) ph[0] -= 1.0f;
                const float env = std::exp(-t * 7.0f);
                if (i % 16 == 0) lp.set(Biquad::LowPass, 900.0f + 3500.0f * env, 0.8f);
                x = lp.process(pulse(ph[0], hz / kRate, 0.3f) +
                               0.4f * std::sin(kTwoPi * 2.0f * ph[0]));
                // No gate here, since the length is not tied to the held time. The decay has
                // fallen to about 0.015 by 0.6 s, and the 20 ms ramp takes the rest to zero.
                x *= env * std::min(1.0f, t / 0.002f) * std::min(1.0f, (total - t) / 0.02f);
                break;
            }
            case Instrument::Brass: {
                for (int k = 0; k < 3; ++k) {
                    ph[k] += hz * detune[k] / kRate;
                    if (ph[k] >= 1.0f) ph[k] -= 1.0f;
                    x += 0.33f * saw(ph[k], hz / kRate);
                }
                // The same swell drives loudness and brightness, as brass gets brighter when blown
                // harder. The cutoff opens from 700 to about 3200 Hz in 50 ms and then settles
                // towards 2520 Hz.
                const float swell = std::min(1.0f, t / 0.05f);
                if (i % 16 == 0)
                    lp.set(Biquad::LowPass,
                           700.0f + 2600.0f * swell * (0.7f + 0.3f * std::exp(-t * 3.0f)), 0.8f);
                x = lp.process(x) * swell * gate;
                break;
            }
            case Instrument::Kick: {
                // The pitch drops from 155 to 45 Hz within a few hundredths of a second. Summing
                // the phase keeps the sine continuous through the slide.
                ph[0] += (45.0f + 110.0f * std::exp(-t * 30.0f)) / kRate;
                x = std::sin(kTwoPi * ph[0]) * decay(t, 0.35f) +
                    0.3f * rng.next() * decay(t, 0.006f);
                x = softClip(1.5f * x);
                break;
            }
            case Instrument::Snare: {
                ph[0] += 185.0f / kRate;
                x = 0.8f * hp.process(rng.next()) * decay(t, 0.2f) +
                    0.5f * std::sin(kTwoPi * ph[0]) * decay(t, 0.08f);
                break;
            }
            case Instrument::Hat:
            case Instrument::OpenHat: {
                x = hp.process(rng.next()) * decay(t, total);
                break;
            }
            case Instrument::Crash: {
                // One draw feeds both filters, so they colour the same noise and do not add two
                // separate ones.
                const float noise = rng.next();
                x = (0.6f * hp.process(noise) + 0.4f * bp.process(noise)) * hit(t, 0.002f, total);
                break;
            }
        }
        out[i] = x * velocity;
    }
    return out;
}

// Drums get 0, which voice never reads for them; their tuning is written into their own cases.
float pitchHz(Instrument inst, int pitch) {
    switch (inst) {
        case Instrument::Kick:
        case Instrument::Snare:
        case Instrument::Hat:
        case Instrument::OpenHat:
        case Instrument::Crash:
            return 0.0f;
        default:
            return noteHz(static_cast<float>(pitch));
    }
}

// Renders the tracks. A loop is rendered twice over and its second round kept,
// so that every tail (notes, echoes) that runs past the end sounds at the start.
Buffer render(const std::vector<Track>& tracks, float bpm, float beats, bool loop,
              float tailSeconds) {
    // Each track is rendered into its own buffer, given its echo and added to the mix. The mix
    // holds one or two rounds plus tailSeconds for the last notes to ring out; the title is 32
    // beats at 128 bpm, so 15 s a round.
    const float secondsPerBeat = 60.0f / bpm;
    const int length = samplesFor(beats * secondsPerBeat);
    const int copies = loop ? 2 : 1;
    Buffer mix(length * copies + samplesFor(tailSeconds), 0.0f);
    uint32_t seed = 1;
    for (const Track& track : tracks) {
        Buffer part(mix.size(), 0.0f);
        for (int c = 0; c < copies; ++c) {
            for (const Note& note : track.notes) {
                // A seed per note keeps repeated drum hits from being identical. The count runs on
                // across tracks, so adding a note changes the noise of all notes after it.
                const Buffer v = voice(track.instrument, pitchHz(track.instrument, note.pitch),
                                       note.length * secondsPerBeat, note.velocity, seed++);
                const int at = c * length + samplesFor(note.beat * secondsPerBeat);
                // Notes are added, so overlapping ones sum; a tail beyond the buffer is cut.
                for (size_t i = 0; i < v.size() && at + i < part.size(); ++i) part[at + i] += v[i];
            }
        }
        if (track.echo > 0.0f) {
            // A dotted-eighth echo.
            const int d = samplesFor(0.75f * secondsPerBeat);
            // Must run forwards: it reads samples that already contain echoes, so each repeat
            // spawns the next. A level of 0.3 gives repeats at 0.3, 0.09, 0.027.
            for (size_t i = d; i < part.size(); ++i) part[i] += track.echo * part[i - d];
        }
        for (size_t i = 0; i < mix.size(); ++i) mix[i] += track.gain * part[i];
    }
    // Clipping the full mix rounds off peaks where many tracks meet, and comes before normalising
    // so that the final peak is the one asked for.
    for (float& v : mix) v = softClip(v);
    Buffer out = loop ? Buffer(mix.begin() + length, mix.begin() + 2 * length) : mix;
    normalize(out, 0.85f);
    // A loop is not faded, as that would leave a dip at the seam on each round.
    if (!loop) fadeEdges(out, 16, samplesFor(0.3f));
    return out;
}

// Chords as held notes (one per chord tone), one chord per `each` beats.
std::vector<Note> chords(const std::vector<std::vector<int>>& progression, float each,
                         float velocity) {
    std::vector<Note> notes;
    for (size_t c = 0; c < progression.size(); ++c) {
        // Each tone becomes a voice of its own, so a fuller chord is also louder.
        for (int p : progression[c]) notes.push_back({c * each, each, p, velocity});
    }
    return notes;
}

// Repeats each chord's tones in 16ths (an arpeggiator).
std::vector<Note> arpeggio(const std::vector<std::vector<int>>& progression, float each,
                           float velocity) {
    std::vector<Note> notes;
    for (size_t c = 0; c < progression.size(); ++c) {
        const std::vector<int>& tones = progression[c];
        const int steps = static_cast<int>(each / 0.25f);
        for (int s = 0; s < steps; ++s) {
            // Up and down without repeating the end notes: four tones give a cycle of six, with
            // indices 0 1 2 3 2 1. A chord needs at least two tones, because one would make the
            // divisor zero.
            const int k = s % (2 * static_cast<int>(tones.size()) - 2);  // up and down
            const int idx =
                k < static_cast<int>(tones.size()) ? k : 2 * static_cast<int>(tones.size()) - 2 - k;
            // The first of each four 16ths falls on the beat and gets full velocity; the others
            // get 0.7 of it.
            notes.push_back(
                {c * each + s * 0.25f, 0.25f, tones[idx], s % 4 == 0 ? velocity : velocity * 0.7f});
        }
    }
    return notes;
}

// Eighth-note bass on each chord's root, with an octave jump on the offbeats.
std::vector<Note> drivingBass(const std::vector<int>& roots, float each) {
    std::vector<Note> notes;
    for (size_t c = 0; c < roots.size(); ++c) {
        for (int s = 0; s < static_cast<int>(each * 2); ++s) {
            // The octave falls on the last of each four eighths, steps 3 and 7 of a four-beat
            // chord. A length of 0.45 in a step of 0.5 leaves a small gap that keeps the notes
            // apart.
            notes.push_back({c * each + s * 0.5f, 0.45f, roots[c] + (s % 4 == 3 ? 12 : 0),
                             s % 2 ? 0.8f : 1.0f});
        }
    }
    return notes;
}

// The title: A minor, 128 bpm, eight bars, looping.
Buffer titleMusic() {
    const std::vector<std::vector<int>> prog = {
        {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67}};
    // The four chords are played twice to fill eight bars. Bass roots, melody and drums are
    // written to the same 32 beats that render is given; a part of another length would leave a
    // hole or spill into the next round.
    std::vector<std::vector<int>> prog8 = prog;
    prog8.insert(prog8.end(), prog.begin(), prog.end());
    std::vector<Track> t;
    t.push_back(
        {Instrument::Bass, 0.55f, 0.0f, drivingBass({45, 41, 48, 43, 45, 41, 48, 43}, 4.0f)});
    t.push_back({Instrument::Pad, 0.16f, 0.0f, chords(prog8, 4.0f, 1.0f)});
    t.push_back({Instrument::Pluck, 0.16f, 0.3f, arpeggio(prog8, 4.0f, 1.0f)});
    t.push_back({Instrument::Lead, 0.3f, 0.28f,
                 line("76:1 74:.5 72:.5 74:1 76:1 | 77:1.5 76:.5 74:1 72:1 | "
                      "72:1 74:.5 76:.5 79:1.5 76:.5 | 74:2 71:1 74:1 | "
                      "76:.5 76:.5 79:.5 76:.5 74:1 72:1 | 77:.5 77:.5 81:.5 77:.5 76:1 74:1 | "
                      "72:.5 76:.5 79:.5 84:.5 83:1 79:1 | 83:2 79:1 74:1")});
    t.push_back({Instrument::Kick, 0.7f, 0.0f, drums("x...x...x...x...", 8)});
    t.push_back({Instrument::Snare, 0.4f, 0.0f, drums("....x.......x..o", 8)});
    t.push_back({Instrument::Hat, 0.22f, 0.0f, drums("o.x.o.x.o.x.o.xo", 8)});
    return render(t, 128.0f, 32.0f, true, 2.0f);
}

// Winning: a bright fanfare in C.
Buffer winMusic() {
    std::vector<Track> t;
    // The three short notes add up to exactly one beat, a pickup to the downbeat at beat 1. The
    // other parts, apart from the snare, rest through it, and the final chord lands at beat 3.
    t.push_back({Instrument::Brass, 0.4f, 0.0f,
                 line("67:.333 67:.333 67:.334 72:1 67:.5 72:.5 76:4", 0.0f)});
    t.push_back({Instrument::Brass, 0.3f, 0.0f, line("r:1 64:1 64:.5 67:.5 72:4")});
    t.push_back({Instrument::Brass, 0.25f, 0.0f, line("r:1 60:1 59:1 64:4")});
    t.push_back({Instrument::Bass, 0.55f, 0.0f, line("r:1 36:1 43:1 36:4")});
    t.push_back({Instrument::Pad, 0.15f, 0.0f, line("r:3 72:4")});
    // Eight soft steps of an eighth of a beat make a one-beat roll under the pickup.
    t.push_back({Instrument::Snare, 0.35f, 0.0f, drums("oooooooo", 1, 0.125f, 1.0f)});
    t.push_back({Instrument::Kick, 0.7f, 0.0f, line("r:1 0:1 0:1 0:4")});
    t.push_back({Instrument::Crash, 0.4f, 0.0f, line("r:3 0:4")});
    t.push_back({Instrument::Pluck, 0.15f, 0.3f,
                 line("r:3 84:.25 88:.25 91:.25 96:.25 91:.25 88:.25 84:1.5")});
    return render(t, 120.0f, 7.0f, false, 1.2f);
}

// Losing: a slow fall to A minor.
Buffer loseMusic() {
    std::vector<Track> t;
    t.push_back({Instrument::Lead, 0.32f, 0.25f, line("64:1 62:1 60:1 59:1 57:3")});
    // Four chords of 1.75 beats fill the seven beats. The melody moves in whole beats, so most of
    // its notes do not change with the chords, which gives the piece its dragging feel.
    t.push_back(
        {Instrument::Pad, 0.2f, 0.0f,
         chords({{57, 60, 64}, {53, 57, 62}, {52, 56, 59}, {45, 52, 57, 60}}, 1.75f, 1.0f)});
    t.push_back({Instrument::Bass, 0.5f, 0.0f, line("45:1.75 41:1.75 40:1.75 33:1.75")});
    t.push_back({Instrument::Kick, 0.5f, 0.0f, line("0:1.75 r:1.75 0:1.75 0:1.75")});
    // Falls on beat 5.25, together with the last chord.
    t.push_back({Instrument::Crash, 0.15f, 0.0f, line("r:5.25 0:1")});
    return render(t, 84.0f, 7.0f, false, 1.5f);
}

// The debriefing: a laid-back groove in C over the results, ending home.
Buffer debriefingMusic() {
    const std::vector<std::vector<int>> prog = {
        {53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {48, 52, 55, 59}};
    std::vector<std::vector<int>> prog8 = prog;
    prog8.insert(prog8.end(), prog.begin(), prog.end());
    std::vector<Track> t;
    t.push_back({Instrument::Pluck, 0.2f, 0.25f, chords(prog8, 4.0f, 1.0f)});
    t.push_back({Instrument::Pad, 0.12f, 0.0f, chords(prog8, 4.0f, 1.0f)});
    t.push_back({Instrument::Bass, 0.5f, 0.0f,
                 line("41:1.5 41:.5 48:1 45:1 | 40:1.5 40:.5 47:1 43:1 | 38:1.5 38:.5 45:1 41:1 | "
                      "36:1.5 36:.5 43:1 40:1 | 41:1.5 41:.5 48:1 45:1 | 40:1.5 40:.5 47:1 43:1 | "
                      "38:1.5 38:.5 45:1 41:1 | 36:4")});
    // The lead waits 16 beats, so the first pass of the chords is left to the groove alone.
    t.push_back(
        {Instrument::Lead, 0.22f, 0.3f,
         line(
             "r:16 72:1.5 71:.5 69:1 67:1 | 71:1.5 69:.5 67:1 64:1 | 65:1 67:1 69:1 72:1 | 76:4")});
    // The pattern covers seven of the eight bars. At beat 28 a single kick and a crash, added
    // below, mark the final chord, so the groove stops with the harmony.
    t.push_back({Instrument::Kick, 0.55f, 0.0f, drums("x.....x...x.....", 7)});
    t.push_back({Instrument::Snare, 0.3f, 0.0f, drums("....x.......x...", 7)});
    t.push_back({Instrument::Hat, 0.18f, 0.0f, drums("x.o.x.o.x.o.x.oo", 7)});
    t.push_back({Instrument::Kick, 0.55f, 0.0f, line("r:28 0:4")});
    t.push_back({Instrument::Crash, 0.2f, 0.0f, line("r:28 0:4")});
    return render(t, 100.0f, 32.0f, false, 2.0f);
}

}  // namespace

Buffer soundMusic(int id) {
    switch (id) {
        case kSoundMusicTitle:
            return titleMusic();
        case kSoundMusicWin:
            return winMusic();
        case kSoundMusicLose:
            return loseMusic();
        case kSoundMusicDebriefing:
            return debriefingMusic();
        default:
            return {};
    }
}

}  // namespace synth

KORVANE_GENERATOR(soundMusic) {
    // A new piece has to be added both here and in soundMusic. Unlike the effects generator, this
    // one writes whatever it gets, with no check for an empty buffer.
    const int ids[] = {kSoundMusicTitle, kSoundMusicWin, kSoundMusicLose, kSoundMusicDebriefing};
    for (int id : ids) out.add(soundSamplePath(id), synth::toWav(synth::soundMusic(id)));
}
