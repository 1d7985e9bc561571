/*
 * Keeps one process-wide backend factory in an atomic, so threads can set and read it without a
 * lock.
 */
#include "platform/AudioDevice.h"

#include <atomic>

namespace host {
namespace {
std::atomic<AudioBackend> gBackend{nullptr};
}

void setAudioBackend(AudioBackend backend) {
    gBackend.store(backend);
}

AudioBackend audioBackend() {
    return gBackend.load();
}

std::unique_ptr<AudioDevice> makeAudioDevice() {
    AudioBackend backend = gBackend.load();
    return backend ? backend() : nullptr;
}

}  // namespace host
