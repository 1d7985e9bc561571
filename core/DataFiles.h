#pragma once
// Opening and deleting the game's files: entries of the twelve archives, or plain files
// of the data folder.
#include <string>
#include <vector>

#include "core/Stream.h"

// Flag bits of openStream.
enum StreamFlags : int {
    kStreamBinary = 0x01,     // plain file in binary mode (else text mode)
    kStreamRead = 0x02,       // read; without it a plain file is created or truncated
    kStreamWriting = 0x04,    // carried by the callers that write; no effect
    kStreamPlainOnly = 0x10,  // a plain file: the archives are not searched
    kStreamWhole = 0x20,      // load the whole content into memory at open
};

// The combinations in use.
constexpr int kOpenDataFile = 0x03;     // a data file
constexpr int kOpenDataText = 0x02;     // a data file in text mode
constexpr int kOpenDataWhole = 0x23;    // a data file, whole into memory
constexpr int kOpenArchiveFile = 0x13;  // the archive files themselves
constexpr int kOpenPlainWhole = 0x33;   // a plain file, whole (the save file)
constexpr int kOpenPlainWrite = 0x15;   // create a plain file for writing (the save file)

// Opens path (relative to the data folder, backslashes, any case). Without
// kStreamPlainOnly the archives are searched; a name that begins with a lower-case 'u' is
// first tried as a plain file, any other name that no archive holds gives null. With it,
// the plain file under the data folder is opened (null when it cannot be). A drive-letter
// path ("X:...") names a place outside the data folder and opens nothing. The caller owns
// the stream.
Stream* openStream(const char* path, int flags);

// The whole content of a file opened with flags; false (and nothing) when it cannot
// be opened or read, or holds more than maxBytes (refused before anything is allocated).
bool readDataFile(const char* path, int flags, std::vector<uint8_t>& out,
                  size_t maxBytes = size_t{1} << 30);

// Deletes a plain file of the data folder. Returns true when the deletion FAILED.
bool deleteDataFile(const char* path);

// Whether a plain file of the data folder is known not to exist (false when it exists
// but cannot be read, or when that cannot be told).
bool dataFileMissing(const char* path);
// The host path of a plain file of the data folder, for messages.
std::string dataFileHostPath(const char* path);

// Renames a plain file of the data folder over another (replacing it at once, so
// the target is always either the old file or the new one). True when renamed.
bool renameDataFile(const char* from, const char* to);
