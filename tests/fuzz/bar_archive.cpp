// Fuzzes the archive reader: the header and directory checks, and opening, seeking and
// reading every entry, compressed ones included. The first byte picks the mode: even
// reads the rest as a whole archive, odd as one compressed entry.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ArchiveIndex.h"
#include "core/ArchiveStream.h"
#include "core/BarFormat.h"
#include "core/Stream.h"

namespace {

// An archive file held in memory (loaded, so it reads through the memory buffer).
class MemoryArchive : public Stream {
  public:
    explicit MemoryArchive(std::vector<uint8_t> bytes) {
        memory_ = std::move(bytes);
        inMemory_ = !memory_.empty();
    }
    bool read(void*, size_t) override { return false; }
    bool write(const void*, size_t) override { return false; }
    int32_t size() override { return static_cast<int32_t>(memory_.size()); }
    bool seek(int32_t) override { return false; }
    void close() override {}
};

void exercise(ArchiveStream& s, const uint8_t* data, size_t size) {
    uint8_t buf[64];
    int32_t n = s.size();
    const uint8_t* in = s.dataPointer();
    if (in && n > 0) {
        volatile uint8_t sink = in[0] ^ in[n - 1];
        (void)sink;
    }
    for (size_t i = 0; i < 8; ++i) {
        uint32_t v = size > i * 4 + 4 ? readBe32(data + i * 4) : 0;
        s.seekTo(static_cast<int32_t>(v));
        s.readBytes(buf, v % sizeof buf);
        s.readS32();
    }
    s.seekTo(0);
    while (s.readBytes(buf, sizeof buf)) {
    }
    s.close();
    s.readBytes(buf, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool entryOnly = data[0] & 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (entryOnly) {
        BarEntry entry;
        entry.offset = 0;
        entry.size = static_cast<int32_t>(bytes.size());
        entry.compressed = 1;
        auto archive = std::make_shared<MemoryArchive>(bytes);
        std::unique_ptr<ArchiveStream> s(ArchiveStream::openEntry(archive, 0, entry));
        if (s) exercise(*s, data, size);
        return 0;
    }
    // Small inputs are padded up to the size below which a file is no archive.
    if (bytes.size() < static_cast<size_t>(kBarMinFileSize)) bytes.resize(kBarMinFileSize);
    auto archive = std::make_shared<MemoryArchive>(bytes);
    ArchiveSlot slot;
    if (!loadBarDirectory(*archive, slot)) return 0;
    int opened = 0;
    for (const auto& [name, entry] : slot.entries) {
        if (++opened > 16) break;
        std::unique_ptr<ArchiveStream> s(ArchiveStream::openEntry(archive, slot.dataStart, entry));
        if (s) exercise(*s, data, size);
    }
    return 0;
}
