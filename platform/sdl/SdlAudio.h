#pragma once
// The sound card through SDL2 audio, behind the wave-out-shaped device interface.
#include <memory>

#include "platform/AudioDevice.h"

namespace host {

std::unique_ptr<AudioDevice> makeSdlAudio();

}  // namespace host
