// Sample files are outside input: any bytes load as a sample or as silence, and
// mixing what loaded stays inside the sample.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/SoundManager.h"
#include "sound/WavFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SoundManager* sound = [] {
        host::setAudioBackend(nullptr);  // no device: mixed by hand below
        return new SoundManager;
    }();
    wav::WavInfo info;
    const bool valid = wav::readWavHeader(data, size, info);
    const bool loaded = sound->loadSample(kSoundBrake, std::vector<uint8_t>(data, data + size));
    if (valid != loaded) __builtin_trap();
    sound->play(kSoundBrake, size % 2 == 0);
    sound->setPitch(kSoundBrake, size > 0 ? data[0] * 300 : 16000);
    int16_t block[1378];
    sound->mixer().mix(block, sizeof block);
    sound->stop(kSoundBrake);
    return 0;
}
