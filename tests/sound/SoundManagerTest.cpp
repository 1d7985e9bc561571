// The sound manager through the real feeder thread and the headless device:
// what a listener hears for each call.
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/sound/SoundTestSupport.h"

namespace {
using soundtest::HeadlessSound;
using soundtest::onset;
using soundtest::ramp;
using soundtest::wav16;

constexpr int kBlock = WaveOutDevice::kBlockSamples;

// Each test gets its own manager and device. SetUp plays the start-up blocks away, so whatever a
// test renders afterwards begins on a block boundary and holds full blocks only.
class SoundOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(out.device, nullptr);
        ASSERT_TRUE(out.sound->output().opened());
        // The four short start-up blocks, then full blocks of silence.
        std::vector<int16_t> first = out.render(8);
        // The short blocks hold 4 samples each, so 16 samples come before the four full blocks.
        ASSERT_EQ(first.size(), 4u * 4 + 4u * kBlock);
        for (int16_t s : first) ASSERT_EQ(s, 0);
    }
    HeadlessSound out;
};

TEST_F(SoundOutput, DeviceGetsTheGameFormatAndFourBlocksQueued) {
    host::AudioFormat f = out.device->format();
    EXPECT_EQ(f.sampleRate, 22050u);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.bitsPerSample, 16);
    // SetUp has already played eight blocks, so a full queue here means that played blocks were
    // filled and queued again.
    EXPECT_EQ(out.device->queuedBlocks(), 4u);
    EXPECT_FALSE(out.device->isPaused());
}

TEST_F(SoundOutput, LoopingSoundWrapsWithoutAGap) {
    // The steps are even, so halving at the start volume loses nothing and each expected value is
    // exact.
    const std::vector<int16_t> s = ramp(300, 100, 2);  // 100, 102, ... never 0
    ASSERT_TRUE(out.sound->loadSample(kSoundBrake, wav16(s)));
    out.sound->play(kSoundBrake, true);
    std::vector<int16_t> heard = out.render(10);
    // Blocks queued before play() are silent and are heard first, so the start has to be searched
    // for. That works only because the first sample of the ramp is not 0 after halving.
    int start = onset(heard);
    ASSERT_GE(start, 0);
    ASSERT_EQ(start % kBlock, 0) << "a sound starts with a mixed block";
    // Makes sure enough was heard for the loop below to mean something. Index 300 after the start
    // must be sample 0 again, with no silent sample between.
    ASSERT_GT(heard.size() - start, 3u * kBlock);
    for (size_t k = start; k < heard.size(); ++k) {
        ASSERT_EQ(heard[k], s[(k - start) % s.size()] / 2) << k;
    }
}

TEST_F(SoundOutput, PlayingSoundDoesNotRestart) {
    const std::vector<int16_t> s = ramp(5000, 100, 2);
    ASSERT_TRUE(out.sound->loadSample(kSoundPoliceSirenSlow, wav16(s)));
    out.sound->play(kSoundPoliceSirenSlow, false);
    int32_t id = out.sound->voiceId(kSoundPoliceSirenSlow);
    std::vector<int16_t> heard = out.render(2);  // two blocks mixed: still playing
    out.sound->play(kSoundPoliceSirenSlow, false);
    out.sound->play(kSoundPoliceSirenSlow, true);  // a different loop flag changes nothing either
    EXPECT_EQ(out.sound->voiceId(kSoundPoliceSirenSlow), id);
    std::vector<int16_t> more = out.render(8);
    // The two renders follow each other without a break, so they are joined and checked as one
    // stream.
    heard.insert(heard.end(), more.begin(), more.end());
    int start = onset(heard);
    ASSERT_GE(start, 0);
    for (size_t k = start; k < heard.size(); ++k) {
        // A restart would bring s[0] back in the middle of the ramp. A loop flag taken over from
        // the second play() would bring it back after sample 4999, where silence is expected.
        ASSERT_EQ(heard[k], k - start < s.size() ? s[k - start] / 2 : 0) << k;
    }
}

TEST_F(SoundOutput, OneShotEndsAndCanPlayAgain) {
    const std::vector<int16_t> s = ramp(400, 1000, 4);
    ASSERT_TRUE(out.sound->loadSample(kSoundConfirm, wav16(s)));
    // The second round shows that an ended sound leaves nothing behind that would keep the next
    // play() from starting it at its first sample.
    for (int round = 0; round < 2; ++round) {
        out.sound->play(kSoundConfirm, false);
        EXPECT_TRUE(out.sound->isPlaying(kSoundConfirm));
        std::vector<int16_t> heard = out.render(6);
        int start = onset(heard);
        ASSERT_GE(start, 0) << round;
        for (size_t k = start; k < heard.size(); ++k) {
            ASSERT_EQ(heard[k], k - start < s.size() ? s[k - start] / 2 : 0) << round << " " << k;
        }
        EXPECT_FALSE(out.sound->isPlaying(kSoundConfirm));
        // -1 means that the sound has no voice. A play() that found no free voice leaves 0
        // instead, as the test with nine sounds shows.
        EXPECT_EQ(out.sound->voiceId(kSoundConfirm), -1);
    }
}

TEST_F(SoundOutput, PitchChangesTheRate) {
    const std::vector<int16_t> s = ramp(6000, 10, 2);
    ASSERT_TRUE(out.sound->loadSample(kSoundHiRpm, wav16(s)));
    struct Case {
        int pitch;
        int num, den;  // source samples per output sample
    } cases[] = {{32000, 2, 1}, {16000, 1, 1}, {8000, 1, 2}};
    for (const Case& c : cases) {
        out.sound->play(kSoundHiRpm, false);
        out.sound->setPitch(kSoundHiRpm, c.pitch);
        std::vector<int16_t> heard = out.render(8);
        out.sound->stop(kSoundHiRpm);
        int start = onset(heard);
        ASSERT_GE(start, 0) << c.pitch;
        // At double speed 2000 output samples reach source position 3998, well inside the 6000
        // samples, so the end of the one-shot never enters the comparison.
        for (int k = 0; k < 2000; ++k) {
            // Whole source positions; halfway ones average their neighbours.
            int pos2 = 2 * k * c.num / c.den;  // position in half samples
            // At pitch 8000 and k = 3, pos2 is 3, halfway between s[1] = 12 and s[2] = 14. That
            // gives 13, heard as 6. At pitch 32000 the same k gives pos2 = 12, so s[6] = 22 is
            // heard as 11.
            int v = pos2 % 2 == 0 ? s[pos2 / 2] : (s[pos2 / 2] + s[pos2 / 2 + 1]) / 2;
            ASSERT_EQ(heard[start + k], v / 2) << c.pitch << " " << k;
        }
        // Without this, the next round's onset() would find the tail of this sound instead of the
        // start of the new one.
        out.render(6);  // lets the stopped voice's queued blocks drain
    }
}

TEST_F(SoundOutput, NinthSoundIsDroppedWhileEightPlay) {
    const int ids[] = {kSoundBrake,  kSoundDrift,     kSoundHiRpm,
                       kSoundLowRpm, kSoundMediumRpm, kSoundMotorRpm,
                       kSoundMuscle, kSoundGrindLoop, kSoundPoliceSirenSlow};
    for (int id : ids) ASSERT_TRUE(out.sound->loadSample(id, wav16(ramp(100, 2, 0))));
    // All eight loop, so none can end by itself and free a voice during the test.
    for (int i = 0; i < 8; ++i) out.sound->play(ids[i], true);
    out.sound->play(ids[8], true);
    // 0 is what the mixer returns when no voice is free.
    EXPECT_EQ(out.sound->voiceId(ids[8]), 0);
    EXPECT_FALSE(out.sound->isPlaying(ids[8]));
    out.render(4);
    // Checked after some blocks were mixed, to show that the ninth play() took no voice from the
    // others.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(out.sound->isPlaying(ids[i])) << i;
    // A voice freed: the next play of the dropped sound gets it.
    out.sound->stop(ids[0]);
    out.sound->play(ids[8], true);
    EXPECT_TRUE(out.sound->isPlaying(ids[8]));
}

TEST_F(SoundOutput, LoudSoundsClampAndStopAllGivesExactSilence) {
    for (int id = 0; id < 4; ++id) {
        ASSERT_TRUE(out.sound->loadSample(id, wav16(std::vector<int16_t>(500, 30000))));
        out.sound->play(id, true);
        // At 255 each sound gives 29882, so four add up to 119528. The samples are constant, so
        // the sum is above the limit at every loop position and each output sample must be exactly
        // 32767.
        out.sound->setVolume(id, 255);
    }
    std::vector<int16_t> heard = out.render(8);
    int start = onset(heard);
    ASSERT_GE(start, 0);
    for (size_t k = start; k < heard.size(); ++k) ASSERT_EQ(heard[k], 32767) << k;
    out.sound->stopAll();
    for (int id = 0; id < 4; ++id) EXPECT_FALSE(out.sound->isPlaying(id));
    out.render(6);  // what was queued before the stop
    // Stopped voices must add nothing at all, so the check is for exact zeros and not for a low
    // level.
    for (int16_t s : out.render(4)) ASSERT_EQ(s, 0);
}

TEST_F(SoundOutput, VolumeIsScaledByTheMasterVolume) {
    ASSERT_TRUE(out.sound->loadSample(kSoundMove, wav16(std::vector<int16_t>(9000, 1000))));
    out.sound->mixer().setMasterVolume(200);
    out.sound->play(kSoundMove, false);
    // 64 * 200 / 128 = 100, and a sample of 1000 then comes out as 1000 * 100 / 256 = 390.
    out.sound->setVolume(kSoundMove, 64);  // half the master volume: 100
    std::vector<int16_t> heard = out.render(6);
    int start = onset(heard);
    ASSERT_GE(start, 0);
    EXPECT_EQ(heard[start], (1000 * 100) >> 8);
}

TEST_F(SoundOutput, MalformedSamplesPlayAsSilenceAndTheOthersStillLoad) {
    std::vector<uint8_t> good = wav16(std::vector<int16_t>(1000, 500));
    // Writes the value as four little-endian bytes into a copy, so the good file stays whole for
    // the other entries.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> f = good;
        for (int i = 0; i < 4; ++i) f[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return f;
    };
    std::map<std::string, std::vector<uint8_t>> files;
    for (int id = 0; id < kSoundCount; ++id) {
        // The keys must match the path that loadAll() asks for to the letter, backslash included,
        // since the reader below looks them up as plain strings.
        files[std::string("Sounds\\") + soundName(id) + ".wav"] = good;
    }
    files["Sounds\\brake.wav"] = std::vector<uint8_t>(good.begin(), good.begin() + 30);
    files["Sounds\\clutch.wav"] = patched(wav::kRateOffset, 0);
    files["Sounds\\drift.wav"] = patched(wav::kBitsOffset, 24);
    // The file holds 1000 samples, or 2000 data bytes, so a size of 5000 points past its end.
    files["Sounds\\roar.wav"] = patched(wav::kDataSizeOffset, 5000);
    files.erase("Sounds\\go.wav");
    // Stands in for the archive: false for a missing file, otherwise the bytes are handed over.
    // Erasing an entry is thus enough to make a sound missing.
    auto reader = [&](const std::string& path, std::vector<uint8_t>& bytes) {
        auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    };
    // False reports that at least one sound failed, but loading still runs through the whole list
    // and counts as done. That is why loaded() is true, and why the second call at the end returns
    // true although the same files are still bad.
    EXPECT_FALSE(out.sound->loadAll(reader));
    EXPECT_TRUE(out.sound->loaded());
    const int bad[] = {kSoundBrake, kSoundClutch, kSoundDrift, kSoundRoar, kSoundVoiceGo};
    for (int id : bad) {
        EXPECT_FALSE(out.sound->soundLoaded(id)) << soundName(id);
        out.sound->play(id, true);
        EXPECT_FALSE(out.sound->isPlaying(id)) << soundName(id);
    }
    // The five bad sounds were all asked to loop, so a voice started on one of them would be heard
    // here.
    for (int16_t s : out.render(6)) ASSERT_EQ(s, 0);
    // Every other sound loaded and plays.
    for (int id = 0; id < kSoundCount; ++id) {
        bool isBad = false;
        for (int b : bad) isBad = isBad || b == id;
        EXPECT_EQ(out.sound->soundLoaded(id), !isBad) << soundName(id);
    }
    out.sound->play(kSoundBigCrash, false);
    std::vector<int16_t> heard = out.render(6);
    EXPECT_GE(onset(heard), 0);
    // Loaded once per run.
    EXPECT_TRUE(out.sound->loadAll(reader));
}

TEST(SoundNoDevice, EverythingWorksSilently) {
    // This switch and the backend below are shared by the whole process. Both are put back once
    // the manager that used them is gone; otherwise later tests would run without a device.
    host::HeadlessAudio::setRefuseOpen(true);
    {
        HeadlessSound out;
        EXPECT_EQ(out.device, nullptr);
        EXPECT_FALSE(out.sound->output().opened());
        ASSERT_TRUE(out.sound->loadSample(kSoundMove, wav16(ramp(100, 1, 1))));
        out.sound->play(kSoundMove, false);
        // The voice state lives in the mixer, so a sound counts as playing even with no device to
        // hear it on.
        EXPECT_TRUE(out.sound->isPlaying(kSoundMove));
        out.sound->setVolume(kSoundMove, 200);
        out.sound->setPitch(kSoundMove, 20000);
        out.sound->stopAll();
        EXPECT_FALSE(out.sound->isPlaying(kSoundMove));
    }
    host::HeadlessAudio::setRefuseOpen(false);
    // And no backend at all.
    host::AudioBackend previous = host::audioBackend();
    host::setAudioBackend(nullptr);
    {
        // A bare SoundManager, because HeadlessSound would install its own backend over the null
        // one.
        SoundManager sound;
        EXPECT_FALSE(sound.output().opened());
        sound.play(kSoundMove, false);
        EXPECT_FALSE(sound.isPlaying(kSoundMove));  // nothing loaded
    }
    host::setAudioBackend(previous);
}

TEST(SoundIds, NamesMatchTheSampleFiles) {
    EXPECT_STREQ(soundName(kSoundPickupItem), "pickup_item");
    // The spelling is that of the sample file. loadAll() builds its path from this name, so
    // changing one without the other would lose the sound.
    EXPECT_STREQ(soundName(kSoundMediumRpm), "meddium_rpm");
    EXPECT_STREQ(soundName(kSoundMusicTitle), "m_title");
    EXPECT_STREQ(soundName(kSoundVoice1st), "1st");
    EXPECT_STREQ(soundName(kSoundLanding), "landing");
    EXPECT_EQ(soundName(-1), nullptr);
    // kSoundCount is one past the last id, so this and -1 test both edges of the range.
    EXPECT_EQ(soundName(kSoundCount), nullptr);
}

}  // namespace
