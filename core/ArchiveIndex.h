#pragma once
// The directories of the twelve .bar archives, read once on the first lookup and kept
// until shutdown (service slot kSlotArchiveIndex).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppContext.h"
#include "core/BarFormat.h"

class Stream;

struct BarEntry {
    int32_t size = 0;
    int32_t offset = 0;  // in the data area
    uint8_t compressed = 0;
};

struct ArchiveSlot {
    // The archive file, opened on the first entry opened from it and kept open. Entry
    // streams share it, so an entry outliving the index still reads safely.
    std::shared_ptr<Stream> archive;
    int32_t dataSize = 0;       // E
    int32_t dataStart = 0;      // 8 + D
    int32_t directorySize = 0;  // D
    std::vector<uint8_t> directory;
    std::map<std::string, BarEntry> entries;  // lower-case name -> entry
};

class ArchiveIndex : public AppService {
  public:
    // Reads the twelve directories and registers itself in its service slot.
    ArchiveIndex();
    ~ArchiveIndex() override;

    // The index in its slot, made on first use.
    static ArchiveIndex* get();
    // Deletes the index if there is one, so that the next lookup reads the folder again.
    static void discard();

    // Lookups through the archives in search order; each remembers the slot where it
    // found the name (cleared on a miss). No hit gives -1, -1 and 0.
    int32_t findOffset(const char* name);
    int32_t findSize(const char* name);
    uint8_t findCompressed(const char* name);
    // The entry of a name (null on a miss), remembering its slot like the above.
    const BarEntry* find(const char* name);
    ArchiveSlot* lastSlot() const { return lastSlot_; }

    ArchiveSlot& slot(int i) { return slots_[i]; }
    // The open archive file of a slot, rewound to 0; opened on first use. Null when it
    // cannot be opened.
    std::shared_ptr<Stream> openArchive(ArchiveSlot& slot);

    // Reads directory i from the data folder; false (slot left empty) when the archive is
    // missing, shorter than kBarMinFileSize or malformed.
    bool readDirectory(int i);

  private:
    ArchiveSlot slots_[kArchiveCount];
    ArchiveSlot* lastSlot_ = nullptr;
};

// Reads header and directory of an archive from an open stream into slot. False, with the
// slot left empty, when the file is shorter than kBarMinFileSize, D or E do not fit the
// file, a name is not NUL-terminated inside the directory, an offset lies outside the
// data area or an entry's size would be negative.
bool loadBarDirectory(Stream& file, ArchiveSlot& slot);
// Whether the data folder holds the main archive with a readable directory: without it
// the game has nothing to show.
bool mainArchiveReadable();
// Parses the D directory bytes against a data area of E bytes into entries.
bool parseBarDirectory(const uint8_t* directory, size_t directorySize, uint32_t dataSize,
                       std::map<std::string, BarEntry>& entries);
// Lower-cases ASCII letters in place (names in the data are 8-bit; others are kept).
void lowerAscii(std::string& s);
