#pragma once
// The program's outer shell: entry with its single-instance rule, the window
// procedure, the main loop that runs one Game tick per idle pass, and the
// shutdown order. It runs over whichever host backend host::current() names.
#include <cstdint>
#include <string>

#include "platform/Host.h"

constexpr const char* kWindowName = "Korvane 3 !";

// The whole program: start-up, main loop, shutdown. Returns the exit code.
int winMain();

// The same in steps, so that tests can run the real loop one pass at a time.
// NoData: the window is up but the data folder lacks the main archive; the shell
// then shows why and waits for a key (shellNoDataLoop) instead of making the Game.
enum class StartupResult { Run, Exit, NoGame, NoData };
StartupResult shellStartup(int& exitCode);
// Shows the missing-data message until a key, a tap or a close; returns the exit code.
int shellNoDataLoop();
void shellPass();
int shellShutdown();

intptr_t windowProc(const host::Message& message);

// What the shell says when folder holds no data set: one line for standard error, and
// the same broken into lines for the window.
std::string missingDataLine(const std::string& folder);
std::string missingDataScreen(const std::string& folder);
constexpr int kNoDataExitCode = 1;

// The landscape warning's text for a profile language (null: none).
const char* landscapeWarningText(int language);

// Shell state that tests look at.
bool shellOutOfFocus();
bool shellLandscapeWarning();
