// The announcer: the countdown and the finishing places, spoken by the speech
// synthesiser at build time and given a little loudspeaker colour. Without the
// synthesiser the builder falls back to countdown beeps and chimes.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sound/WavFormat.h"
#include "tools/DataRegistry.h"
#include "tools/gen/Sounds.h"

namespace synth {
namespace {

struct Line {
    int id;
    const char* text;
    int speed;  // words per minute
    int pitch;  // 0..99
};

const Line kLines[] = {
    {kSoundVoice3, "three", 140, 38},
    {kSoundVoice2, "two", 140, 38},
    {kSoundVoice1, "one", 140, 38},
    {kSoundVoiceGo, "go!", 150, 52},
    {kSoundVoice1st, "first place!", 150, 50},
    {kSoundVoice2nd, "second place", 145, 42},
    {kSoundVoice3rd, "third place", 145, 42},
    {kSoundVoiceLastPlace, "last place", 135, 30},
};

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

// The line as spoken by espeak-ng (22,050 Hz 16-bit), or empty when it cannot be had.
Buffer speak(const Line& line) {
    char path[] = "/tmp/korvane-voice-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::string cmd = "espeak-ng -v en-us+m3 -a 180 -s " + std::to_string(line.speed) + " -p " +
                      std::to_string(line.pitch) + " -w " + path + " \"" + line.text +
                      "\" 2>/dev/null";
    std::vector<uint8_t> file;
    const bool ran = std::system(cmd.c_str()) == 0 && readFile(path, file);
    std::remove(path);
    wav::WavInfo info;
    if (!ran || !wav::readWavHeader(file, info) || info.bitsPerSample != 16 || info.rate != kRate) {
        return {};
    }
    Buffer out(info.count);
    const uint8_t* d = file.data() + wav::kDataOffset;
    for (uint32_t i = 0; i < info.count; ++i) {
        out[i] = static_cast<int16_t>(d[2 * i] | (d[2 * i + 1] << 8)) / 32768.0f;
    }
    return out;
}

// Trims the silence around the words.
void trim(Buffer& b) {
    const float floor = 0.01f;
    size_t first = 0, last = b.size();
    while (first < b.size() && std::fabs(b[first]) < floor) ++first;
    while (last > first && std::fabs(b[last - 1]) < floor) --last;
    const size_t pad = samplesFor(0.01f);
    first = first > pad ? first - pad : 0;
    last = std::min(b.size(), last + pad);
    b = Buffer(b.begin() + first, b.begin() + last);
}

// A stadium announcer: band-limited, a little driven, with a short slap of echo.
Buffer announce(Buffer dry) {
    trim(dry);
    normalize(dry, 1.0f);
    Biquad hp(Biquad::HighPass, 160.0f, 0.7f);
    Biquad presence(Biquad::BandPass, 2500.0f, 1.0f);
    Biquad lp(Biquad::LowPass, 6500.0f, 0.7f);
    Buffer wet(dry.size() + samplesFor(0.35f), 0.0f);
    for (size_t i = 0; i < dry.size(); ++i) {
        float x = hp.process(dry[i]);
        x = lp.process(x + 0.6f * presence.process(x));
        wet[i] = softClip(2.2f * x);
    }
    const int d1 = samplesFor(0.085f), d2 = samplesFor(0.17f);
    for (size_t i = wet.size(); i-- > 0;) {
        if (i >= static_cast<size_t>(d1)) wet[i] += 0.22f * wet[i - d1];
        if (i >= static_cast<size_t>(d2)) wet[i] += 0.1f * wet[i - d2];
    }
    normalize(wet, 0.92f);
    fadeEdges(wet, 64, samplesFor(0.1f));
    return wet;
}

// Without speech: a beep per count, a long high beep for "go", chimes for places.
Buffer fallback(int id) {
    auto tone = [](float hz, float seconds) {
        Buffer b(samplesFor(seconds));
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            b[i] = 0.8f * std::sin(kTwoPi * hz * t) * std::min(1.0f, (seconds - t) / 0.02f);
        }
        return b;
    };
    switch (id) {
        case kSoundVoiceGo:
            return tone(1760.0f, 0.6f);
        case kSoundVoice1:
        case kSoundVoice2:
        case kSoundVoice3:
            return tone(880.0f, 0.25f);
        default: {
            Buffer b = tone(id == kSoundVoiceLastPlace ? 330.0f : 1320.0f, 0.4f);
            return b;
        }
    }
}

}  // namespace

Buffer soundVoice(int id) {
    for (const Line& line : kLines) {
        if (line.id != id) continue;
        Buffer spoken = speak(line);
        return spoken.empty() ? fallback(id) : announce(spoken);
    }
    return {};
}

}  // namespace synth

KORVANE_GENERATOR(soundVoices) {
    for (const synth::Line& line : synth::kLines) {
        out.add(soundSamplePath(line.id), synth::toWav(synth::soundVoice(line.id)));
    }
}
