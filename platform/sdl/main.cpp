// Program entry of the desktop build: the SDL backend runs the game's shell.
#include "app/Shell.h"
#include "platform/AudioDevice.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHost.h"

int main() {
    SdlHost sdl;
    host::setCurrent(&sdl);
    host::setAudioBackend(&host::makeSdlAudio);
    int rc = winMain();
    host::setCurrent(nullptr);
    return rc;
}
