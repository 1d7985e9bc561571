/*
 * Reads the directories of the archive files into one map per slot and answers name lookups with
 * an entry's offset, size and compressed flag. loadBarDirectory checks the header against the file
 * size, then parseBarDirectory turns the directory bytes into entries; the constructor does this
 * for each archive and closes the file again. openArchive later reopens the file behind a slot and
 * keeps the stream there. Each lookup goes through find, which resets lastSlot_, so that field
 * describes the latest lookup only.
 */
#include "core/ArchiveIndex.h"

#include <new>

#include "core/ByteReader.h"
#include "core/DataFiles.h"
#include "core/Stream.h"

void lowerAscii(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// An entry stores no size: it is the distance to the next entry's offset, or to dataSize for the
// last. Offsets 0, 100 and 250 with a dataSize of 300 give sizes 100, 150 and 50. The raw list
// keeps the file order this needs, which the map would lose. On failure entries is left empty.
bool parseBarDirectory(const uint8_t* directory, size_t directorySize, uint32_t dataSize,
                       std::map<std::string, BarEntry>& entries) {
    entries.clear();
    if (dataSize > kBarOffsetMask) return false;
    struct Raw {
        std::string name;
        uint32_t word;
    };
    std::vector<Raw> raw;
    ByteReader r(directory, directorySize);
    while (!r.atEnd()) {
        Raw e;
        if (!r.cString(e.name, r.remaining())) return false;
        const uint8_t* word = r.view(kBarEntryWordSize);
        if (!word) return false;
        e.word = readBe32(word);
        if ((e.word & kBarOffsetMask) > dataSize) return false;
        lowerAscii(e.name);
        raw.push_back(std::move(e));
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        uint32_t offset = raw[i].word & kBarOffsetMask;
        uint32_t end = i + 1 < raw.size() ? raw[i + 1].word & kBarOffsetMask : dataSize;
        // Offsets may repeat, which gives an empty entry, but must not go backwards.
        if (end < offset) {
            entries.clear();
            return false;
        }
        BarEntry entry;
        entry.offset = static_cast<int32_t>(offset);
        entry.size = static_cast<int32_t>(end - offset);
        entry.compressed = (raw[i].word & kBarCompressedBit) ? 1 : 0;
        entries[raw[i].name] = entry;  // a later duplicate replaces the earlier one
    }
    return true;
}

bool loadBarDirectory(Stream& file, ArchiveSlot& slot) {
    // Emptied first and filled only at the end, so a failed load leaves no stale entries.
    slot = ArchiveSlot();
    int32_t fileSize = file.size();
    if (fileSize < kBarMinFileSize) return false;
    file.seekTo(0);
    uint8_t header[kBarHeaderSize];
    if (!file.readBytes(header, sizeof header)) return false;
    ByteReader h(header, sizeof header);
    h.seek(kBarDirectorySizeOffset);
    uint32_t d = h.u32();
    h.seek(kBarDataSizeOffset);
    uint32_t e = h.u32();
    // Added in 64 bits because d and e can each be near 2^32 and would wrap. Once the sum is known
    // to fit the file size, the int32_t casts below fit too.
    uint64_t end = static_cast<uint64_t>(kBarHeaderSize) + d + e;
    if (end > static_cast<uint64_t>(fileSize)) return false;
    std::vector<uint8_t> directory;
    try {
        directory.resize(d);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!file.readBytes(directory.data(), directory.size())) return false;
    std::map<std::string, BarEntry> entries;
    if (!parseBarDirectory(directory.data(), directory.size(), e, entries)) return false;
    slot.dataSize = static_cast<int32_t>(e);
    slot.dataStart = static_cast<int32_t>(kBarHeaderSize + d);
    slot.directorySize = static_cast<int32_t>(d);
    slot.directory = std::move(directory);
    slot.entries = std::move(entries);
    return true;
}

bool mainArchiveReadable() {
    Stream* file = openStream(kArchiveNames[kArchiveMain], kOpenArchiveFile);
    if (!file) return false;
    ArchiveSlot slot;
    const bool ok = loadBarDirectory(*file, slot);
    closeStream(&file);
    return ok;
}

ArchiveIndex::ArchiveIndex() {
    AppContext::setService(kSlotArchiveIndex, this);
    // The result is ignored: an archive that can't be read leaves an empty slot, which find passes
    // over.
    for (int i = 0; i < kArchiveCount; ++i) readDirectory(i);
}

ArchiveIndex::~ArchiveIndex() {
    AppContext::clearService(kSlotArchiveIndex, this);
}

ArchiveIndex* ArchiveIndex::get() {
    AppService* s = AppContext::service(kSlotArchiveIndex);
    if (s) return static_cast<ArchiveIndex*>(s);
    // The constructor stores the new index in its slot. The result is null if the object can't be
    // allocated.
    return new (std::nothrow) ArchiveIndex;
}

void ArchiveIndex::discard() {
    // The destructor clears the slot, so the next get() reads the directories afresh.
    delete AppContext::existingService(kSlotArchiveIndex);
}

bool ArchiveIndex::readDirectory(int i) {
    if (i < 0 || i >= kArchiveCount) return false;
    slots_[i] = ArchiveSlot();
    Stream* file = openStream(kArchiveNames[i], kOpenArchiveFile);
    if (!file) return false;
    bool ok = loadBarDirectory(*file, slots_[i]);
    // Opened again on the first entry opened from it.
    closeStream(&file);
    return ok;
}

const BarEntry* ArchiveIndex::find(const char* name) {
    lastSlot_ = nullptr;
    if (!name) return nullptr;
    std::string key = name;
    lowerAscii(key);
    // Slot order is priority: a name present in two archives resolves to the lower slot.
    for (ArchiveSlot& s : slots_) {
        auto it = s.entries.find(key);
        if (it != s.entries.end()) {
            lastSlot_ = &s;
            return &it->second;
        }
    }
    return nullptr;
}

int32_t ArchiveIndex::findOffset(const char* name) {
    const BarEntry* e = find(name);
    return e ? e->offset : -1;
}

int32_t ArchiveIndex::findSize(const char* name) {
    const BarEntry* e = find(name);
    return e ? e->size : -1;
}

uint8_t ArchiveIndex::findCompressed(const char* name) {
    const BarEntry* e = find(name);
    // 0 stands for a missing name as well as an uncompressed entry.
    return e ? e->compressed : 0;
}

// Callers share one stream per slot, so each call also moves the position for earlier holders back
// to the start.
std::shared_ptr<Stream> ArchiveIndex::openArchive(ArchiveSlot& slot) {
    if (!slot.archive) {
        // The index comes from the slot's address, so slot must be an element of slots_ and not a
        // copy.
        int i = static_cast<int>(&slot - slots_);
        if (i < 0 || i >= kArchiveCount) return nullptr;
        Stream* file = openStream(kArchiveNames[i], kOpenArchiveFile);
        if (!file) return nullptr;
        slot.archive.reset(file);
    } else {
        slot.archive->seekTo(0);
    }
    return slot.archive;
}
