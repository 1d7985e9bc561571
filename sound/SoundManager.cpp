/*
 * Decodes sample files into buffers it owns, lends those buffers to the mixer and controls
 * playback by sound id. voiceIds links each sound to the voice it last started, and stop,
 * setVolume, setPitch and isPlaying reach the mixer through that id. The mixer ignores ids of
 * ended voices, so an outdated entry does no harm.
 */
#include "sound/SoundManager.h"

#include "core/DataFiles.h"
#include "sound/WavFormat.h"

namespace {
// Far more than the longest playable sample (2^20 16-bit samples); a larger
// entry is refused rather than allocated.
constexpr int32_t kMaxSoundFileBytes = 8 << 20;

}  // namespace

// The result of open is not needed: the mixer exists either way, but without a feeder its voices
// do not advance.
SoundManager::SoundManager() : samples_(kSoundCount), slots_(std::make_unique<SoundSlotTable>()) {
    slots_->device.open();
}

SoundManager::~SoundManager() {
    // The feeder thread and the device stop first; then no voice can be mixed
    // while the samples are freed.
    slots_->device.close();
    slots_->device.mixer().stopAllVoices();
    for (int id = 0; id < kSoundCount; ++id) slots_->device.mixer().clearSample(id);
}

bool SoundManager::loadAll() {
    return loadAll([](const std::string& path, std::vector<uint8_t>& bytes) {
        return readDataFile(path.c_str(), kOpenDataFile, bytes, kMaxSoundFileBytes);
    });
}

// loaded_ is set before reading, so failed files are not retried and a second call returns true
// even if the first returned false.
bool SoundManager::loadAll(const FileReader& read) {
    if (loaded_) return true;
    loaded_ = true;
    bool all = true;
    for (int id = 0; id < kSoundCount; ++id) {
        std::vector<uint8_t> file;
        if (!read(soundSamplePath(id), file) || !loadSample(id, std::move(file))) all = false;
    }
    return all;
}

// The old sample is dropped before the header check, so a bad file leaves the sound silent rather
// than playing its former data.
bool SoundManager::loadSample(int id, std::vector<uint8_t> file) {
    if (!validId(id)) return false;
    Mixer& mixer = slots_->device.mixer();
    // Voices over the old data stop before it is replaced.
    mixer.clearSample(id);
    Sample& s = samples_[id];
    s = Sample{};
    wav::WavInfo info;
    if (!wav::readWavHeader(file, info)) return false;
    const uint8_t* data = file.data() + wav::kDataOffset;
    if (info.bitsPerSample == 16) {
        s.pcm16.resize(info.count);
        // readWavHeader has checked that count samples lie inside the file. Bytes combine low
        // first: 0x34, 0x12 gives 0x1234 on any host.
        for (uint32_t i = 0; i < info.count; ++i) {
            s.pcm16[i] =
                static_cast<int16_t>(static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
        }
        // The mixer keeps this pointer, so the buffer must be full before the call and must not be
        // resized while installed.
        mixer.setSample(id, s.pcm16.data(), nullptr, static_cast<int32_t>(info.rate),
                        static_cast<int32_t>(info.count));
    } else {
        // Unsigned in the file, signed for the mixer.
        s.pcm8.resize(info.count);
        // 0 becomes -128, 128 becomes 0 and 255 becomes 127.
        for (uint32_t i = 0; i < info.count; ++i) s.pcm8[i] = static_cast<int8_t>(data[i] - 128);
        mixer.setSample(id, nullptr, s.pcm8.data(), static_cast<int32_t>(info.rate),
                        static_cast<int32_t>(info.count));
    }
    s.loaded = true;
    return true;
}

bool SoundManager::soundLoaded(int id) const {
    return validId(id) && samples_[id].loaded;
}

int32_t SoundManager::voiceId(int id) const {
    return validId(id) ? slots_->voiceIds[id] : -1;
}

// A sound still playing is not restarted, and its loop setting stays. If no voice was free the
// stored id is 0, which is never active, so the next call tries again.
void SoundManager::play(int id, bool loop) {
    if (!validId(id)) return;
    Mixer& mixer = slots_->device.mixer();
    if (mixer.isActive(slots_->voiceIds[id])) return;
    slots_->voiceIds[id] = mixer.startVoice(id, loop);
}

void SoundManager::stop(int id) {
    if (!validId(id)) return;
    slots_->device.mixer().stopVoice(slots_->voiceIds[id]);
    slots_->voiceIds[id] = -1;
}

void SoundManager::stopAll() {
    for (int id = 0; id < kSoundCount; ++id) stop(id);
}

// Acts only on the current voice; each new start returns to the master volume and recorded pitch,
// so call this after play.
void SoundManager::setVolume(int id, int volume) {
    if (!validId(id)) return;
    slots_->device.mixer().setVoiceVolume(slots_->voiceIds[id], volume);
}

void SoundManager::setPitch(int id, int value) {
    if (!validId(id)) return;
    slots_->device.mixer().setVoicePitch(slots_->voiceIds[id], value);
}

// Also forgets the id of a voice that has ended, which is why this is not const.
bool SoundManager::isPlaying(int id) {
    if (!validId(id)) return false;
    if (slots_->device.mixer().isActive(slots_->voiceIds[id])) return true;
    slots_->voiceIds[id] = -1;
    return false;
}
