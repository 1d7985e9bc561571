#pragma once
// The program's outer shell: entry with its single-instance rule, the window
// procedure, the main loop that runs one Game tick per idle pass, and the
// shutdown order. It runs over whichever host backend host::current() names.
#include <cstdint>

#include "platform/Host.h"

constexpr const char* kWindowName = "Korvane 3 !";

// The whole program: start-up, main loop, shutdown. Returns the exit code.
int winMain();

// The same in steps, so that tests can run the real loop one pass at a time.
enum class StartupResult { Run, Exit, NoGame };
StartupResult shellStartup(int& exitCode);
void shellPass();
int shellShutdown();

intptr_t windowProc(const host::Message& message);

// The landscape warning's text for a profile language (null: none).
const char* landscapeWarningText(int language);

// Shell state that tests look at.
bool shellOutOfFocus();
bool shellLandscapeWarning();
