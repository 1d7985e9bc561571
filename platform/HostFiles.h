#pragma once
// Where the handheld's folders live on this host. The game names its data
// folder "Storage Card\Games\Korvane\"; here that is the folder named by
// KORVANE_DATA, else "data" next to the executable.
#include <cstdio>
#include <string>

namespace host {

constexpr const char* kDeviceDataFolder = "Storage Card\\Games\\Korvane\\";

std::string executableDir();
// The host folder behind the device data folder (no trailing slash).
std::string dataRoot();
// Overrides the data root (tests); an empty path returns to the default.
void setDataRoot(const std::string& path);

// Maps a device path onto a host path: names under the device data folder go to
// the data root, other relative names to the current folder. Backslashes become
// '/', and each part of the name matches an existing entry whatever its case.
// Fails (false) for absolute names (also drive-letter ones, "X:...") and names with "..":
// data never leaves its folder.
bool mapDevicePath(const char* devicePath, std::string& hostPath);

// True only when the host says nothing is there (a file that exists but cannot be
// read, or a folder that cannot be looked into, is not missing).
bool pathMissing(const std::string& path);

// Forces a written file's data to the disk (a save then survives a power cut).
bool syncFile(std::FILE* file);

// Per-user folder for run-time files (the single-instance lock), created 0700.
std::string runtimeDir();

}  // namespace host
