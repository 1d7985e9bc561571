// The builder's 38 samples: each is a playable file of the game's format, of a
// sensible length and level, the loops wrap without a click, and each one,
// played by the game's mixer through the headless device, is heard at a good
// level. What was heard is written as WAVs (build folder, "sound-check") for a
// person to listen to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"
#include "tests/sound/SoundTestSupport.h"
#include "tools/DataRegistry.h"

namespace {

std::map<std::string, std::vector<uint8_t>> builtSounds() {
    DataSink sink;
    for (auto& [name, gen] : registeredGenerators()) {
        if (name == "soundEffects" || name == "soundMusic" || name == "soundVoices") gen(sink);
    }
    std::map<std::string, std::vector<uint8_t>> files;
    for (GeneratedFile& f : sink.files()) files[f.path] = std::move(f.bytes);
    return files;
}

std::vector<int16_t> samplesOf(const std::vector<uint8_t>& file) {
    wav::WavInfo info;
    if (!wav::readWavHeader(file, info) || info.bitsPerSample != 16) return {};
    std::vector<int16_t> s(info.count);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<int16_t>(file[44 + 2 * i] | (file[45 + 2 * i] << 8));
    }
    return s;
}

double rmsOf(const std::vector<int16_t>& s, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return s.size() > from ? std::sqrt(sum / (s.size() - from)) : 0.0;
}

const std::set<int> kLoops = {kSoundBrake,           kSoundDrift,      kSoundHelicopterLoop,
                              kSoundPoliceSirenSlow, kSoundSuperdrift, kSoundHiRpm,
                              kSoundLowRpm,          kSoundMediumRpm,  kSoundMotorRpm,
                              kSoundMuscle,          kSoundGrindLoop,  kSoundMusicTitle};

TEST(BuiltSounds, EverySampleIsAGoodFileAndLoopsAreSeamless) {
    auto files = builtSounds();
    ASSERT_EQ(files.size(), static_cast<size_t>(kSoundCount));
    for (int id = 0; id < kSoundCount; ++id) {
        SCOPED_TRACE(soundName(id));
        auto it = files.find(soundSamplePath(id));
        ASSERT_NE(it, files.end());
        wav::WavInfo info;
        ASSERT_TRUE(wav::readWavHeader(it->second, info));
        EXPECT_EQ(info.rate, 22050u);
        EXPECT_EQ(info.bitsPerSample, 16);
        EXPECT_EQ(it->second.size(), wav::kHeaderSize + info.dataBytes);
        const std::vector<int16_t> s = samplesOf(it->second);
        const double seconds = s.size() / 22050.0;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 25.0);
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 16000);  // loud enough to be mixed down
        EXPECT_LT(peak, 32767);  // not clipped
        EXPECT_GT(rmsOf(s), 1500.0);
        if (kLoops.count(id)) {
            // The step from the last sample back to the first is no bigger than the
            // steps inside the loop.
            int maxStep = 0;
            for (size_t i = 1; i < s.size(); ++i)
                maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
        } else {
            // One-shots start and end quietly.
            EXPECT_LT(std::abs(int(s.back())), 800);
        }
    }
}

TEST(BuiltSounds, EachSoundIsHeardThroughTheMixerAndWrittenForListening) {
    auto files = builtSounds();
    soundtest::HeadlessSound out;
    ASSERT_NE(out.device, nullptr);
    out.sound->mixer().setMasterVolume(200);  // the game's default: volume 100
    out.render(8);
    const std::string dir = std::string(KORVANE_BINARY_DIR) + "/sound-check";
    mkdir(dir.c_str(), 0755);
    for (int id = 0; id < kSoundCount; ++id) {
        SCOPED_TRACE(soundName(id));
        std::vector<uint8_t>& file = files[soundSamplePath(id)];
        const size_t length = samplesOf(file).size();
        ASSERT_TRUE(out.sound->loadSample(id, file));
        const bool loop = kLoops.count(id) > 0;
        out.sound->play(id, loop);
        // Twice around a loop (engines also at their lowest and highest race pitch).
        const size_t want = (loop ? 2 : 1) * length + 6 * WaveOutDevice::kBlockSamples;
        std::vector<int16_t> heard =
            out.render(static_cast<int>(want / WaveOutDevice::kBlockSamples + 1));
        if (id >= kSoundHiRpm && id <= kSoundMuscle) {
            for (int pitch : {6000, 17500}) {
                out.sound->setPitch(id, pitch);
                std::vector<int16_t> more = out.render(40);
                heard.insert(heard.end(), more.begin(), more.end());
            }
        }
        out.sound->stop(id);
        std::vector<int16_t> tail = out.render(6);
        heard.insert(heard.end(), tail.begin(), tail.end());
        EXPECT_FALSE(out.sound->isPlaying(id));
        int start = soundtest::onset(heard);
        ASSERT_GE(start, 0);
        int peak = 0;
        for (int16_t v : heard) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 10000);
        EXPECT_LT(peak, 32767);
        std::vector<uint8_t> wavFile = wav::writeWav16(heard, 22050);
        const std::string path = dir + "/" + soundName(id) + ".wav";
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wavFile.data(), 1, wavFile.size(), f);
        std::fclose(f);
    }
}

TEST(BuiltSounds, TheGameLoadsEverySampleFromTheBuiltDataSet) {
    const std::string previous = host::dataRoot();
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    ArchiveIndex::discard();
    host::AudioBackend backend = host::audioBackend();
    host::setAudioBackend(nullptr);
    {
        SoundManager sound;
        EXPECT_TRUE(sound.loadAll());
        for (int id = 0; id < kSoundCount; ++id)
            EXPECT_TRUE(sound.soundLoaded(id)) << soundName(id);
    }
    host::setAudioBackend(backend);
    ArchiveIndex::discard();
    host::setDataRoot(previous);
}

}  // namespace
