#pragma once
// One entry of a .bar archive. A stored entry reads through the archive's shared file,
// seeking it to its own position first, so entries of one archive can be read
// interleaved; a compressed entry is decoded whole when it is opened.
#include <memory>

#include "core/ArchiveIndex.h"
#include "core/Stream.h"

class ArchiveStream : public Stream {
  public:
    // The entry named path (any case), or null when no archive holds it, the archive
    // cannot be opened or a compressed entry does not decode.
    static ArchiveStream* open(const char* path);
    // The entry of an open archive whose data area starts at dataStart (also for tests
    // and the fuzz target, which hand in archives of their own).
    static ArchiveStream* openEntry(std::shared_ptr<Stream> archive, int32_t dataStart,
                                    const BarEntry& entry);

    const uint8_t* dataPointer() const override;
    bool read(void* buffer, size_t n) override;
    bool write(const void*, size_t) override { return false; }
    int32_t size() override { return size_; }
    // Lands inside the entry: past the end on the last byte, before the start on the first.
    bool seek(int32_t position) override;
    void close() override;

    bool compressed() const { return compressed_ != 0; }

  protected:
    bool adoptContent(std::vector<uint8_t>& out) override;

  private:
    ArchiveStream() = default;

    std::shared_ptr<Stream> archive_;
    int32_t dataStart_ = 0;
    int32_t position_ = 0;
    int32_t start_ = 0;
    int32_t size_ = 0;
    uint8_t compressed_ = 0;
    bool decodedLive_ = false;
    std::vector<uint8_t> decoded_;
};

// Decodes a compressed entry's bytes (U, then the LZMA-alone stream) into out. False when
// the entry is shorter than its header, U is above kBarMaxUnpackedSize, or the stream does
// not give exactly U bytes.
bool decodeCompressedEntry(const uint8_t* entry, size_t entrySize, std::vector<uint8_t>& out);
