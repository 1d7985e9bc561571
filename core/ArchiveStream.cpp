/*
 * Turns a name into a readable archive entry: the index supplies the slot and directory entry, and
 * the stream then serves bytes from one of two sources. A stored entry goes back to the shared
 * archive file for its reads, while a compressed one is unpacked at open and read from its own
 * buffer. Positions of a stored entry count from the start of the data area, those of an unpacked
 * one from 0, so start_ is the base for bounds checks and rewinds.
 */
#include "core/ArchiveStream.h"

#include <cstring>
#include <new>

#include "core/Lzma.h"

bool decodeCompressedEntry(const uint8_t* entry, size_t entrySize, std::vector<uint8_t>& out) {
    out.clear();
    if (!entry || entrySize < static_cast<size_t>(kBarCompressedHeaderSize)) return false;
    uint32_t unpacked = readBe32(entry + kBarUnpackedSizeOffset);
    if (unpacked > kBarMaxUnpackedSize) return false;
    try {
        out.resize(unpacked);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An entry of 100 bytes hands 96 to the decoder, the first 4 being the unpacked size.
    if (lzmaDecompress(out.data(), out.size(), entry + kBarLzmaOffset,
                       entrySize - kBarLzmaOffset) != 0) {
        out.clear();
        // clear() alone would keep the capacity, which can be up to 32 MB.
        out.shrink_to_fit();
        return false;
    }
    return true;
}

ArchiveStream* ArchiveStream::open(const char* path) {
    ArchiveIndex* index = ArchiveIndex::get();
    if (!index) return nullptr;
    const BarEntry* entry = index->find(path);
    // find() sets the slot that lastSlot() returns, so this has to follow the lookup.
    ArchiveSlot* slot = index->lastSlot();
    if (!entry || !slot) return nullptr;
    BarEntry found = *entry;
    std::shared_ptr<Stream> archive = index->openArchive(*slot);
    if (!archive) return nullptr;
    return openEntry(std::move(archive), slot->dataStart, found);
}

ArchiveStream* ArchiveStream::openEntry(std::shared_ptr<Stream> archive, int32_t dataStart,
                                        const BarEntry& entry) {
    if (!archive || dataStart < 0 || entry.offset < 0 || entry.size < 0) return nullptr;
    // Summed in 64 bits. With the entry's end within INT32_MAX, the 32-bit dataStart_ + position_
    // in read() cannot overflow.
    if (static_cast<int64_t>(dataStart) + entry.offset + entry.size > INT32_MAX) return nullptr;
    ArchiveStream* s = new (std::nothrow) ArchiveStream;
    if (!s) return nullptr;
    s->archive_ = std::move(archive);
    s->dataStart_ = dataStart;
    s->start_ = s->position_ = entry.offset;
    s->size_ = entry.size;
    s->compressed_ = entry.compressed;
    if (!entry.compressed) return s;

    // Compressed: decode the whole entry now, straight into its final buffer.
    std::vector<uint8_t> packed;
    bool ok = entry.size >= kBarCompressedHeaderSize;
    if (ok) {
        try {
            packed.resize(static_cast<size_t>(entry.size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) {
        s->archive_->seekTo(dataStart + entry.offset);
        ok = s->archive_->readBytes(packed.data(), packed.size()) &&
             decodeCompressedEntry(packed.data(), packed.size(), s->decoded_);
    }
    if (!ok) {
        delete s;
        return nullptr;
    }
    s->decodedLive_ = true;
    // From here the position indexes decoded_, not the data area, and size_ is the unpacked size.
    s->start_ = s->position_ = 0;
    s->size_ = static_cast<int32_t>(s->decoded_.size());
    return s;
}

const uint8_t* ArchiveStream::dataPointer() const {
    if (inMemory_) return memory_.data();
    return compressed_ && decodedLive_ ? decoded_.data() : nullptr;
}

bool ArchiveStream::read(void* buffer, size_t n) {
    // With size_ 100 and 90 bytes used, 10 more can be read; asking for 11 fails and leaves
    // position_ unmoved.
    int64_t used = static_cast<int64_t>(position_) - start_;
    if (used < 0 || n > static_cast<uint64_t>(size_ - used)) return false;
    if (n == 0) return true;
    if (compressed_) {
        if (!decodedLive_) return false;
        std::memcpy(buffer, decoded_.data() + position_, n);
    } else {
        if (!archive_) return false;
        archive_->seekTo(dataStart_ + position_);
        if (!archive_->readBytes(buffer, n)) return false;
    }
    position_ += static_cast<int32_t>(n);
    return true;
}

bool ArchiveStream::seek(int32_t position) {
    int32_t p = position < 0 ? 0 : position;
    // With size_ 100, seek(250) lands on byte 99; an empty entry stays at its start.
    int32_t last = size_ > 0 ? size_ - 1 : 0;
    if (p > last) p = last;
    position_ = start_ + p;
    return true;
}

// A stored entry is just rewound and stays readable; an unpacked one loses its buffer, so later
// reads of one or more bytes fail.
void ArchiveStream::close() {
    position_ = start_;
    if (compressed_) {
        decodedLive_ = false;
        decoded_.clear();
        decoded_.shrink_to_fit();
    }
}

bool ArchiveStream::adoptContent(std::vector<uint8_t>& out) {
    if (!compressed_ || !decodedLive_) return false;
    out = std::move(decoded_);
    decoded_.clear();
    decodedLive_ = false;
    position_ = start_;
    return true;
}
