/*
 * Puts one set of read calls over two sources: the derived stream's own read and seek, or a memory
 * buffer with its own position. loadIntoMemory switches from the first to the second, and
 * inMemory_ tells the others which to use. The integer readers go through readBytes, so they work
 * the same before and after the switch.
 */
#include "core/Stream.h"

#include <cstring>
#include <new>

bool Stream::loadIntoMemory() {
    if (inMemory_) return true;
    std::vector<uint8_t> whole;
    if (adoptContent(whole)) {
        if (whole.empty()) return true;
        memory_ = std::move(whole);
        memoryPosition_ = 0;
        inMemory_ = true;
        return true;
    }
    seek(0);
    int32_t n = size();
    if (n < 0) return false;
    if (n == 0) return true;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!read(bytes.data(), bytes.size())) return false;
    // The source is closed after a complete read; a failure above leaves inMemory_ false.
    close();
    memory_ = std::move(bytes);
    memoryPosition_ = 0;
    inMemory_ = true;
    return true;
}

bool Stream::readBytes(void* buffer, size_t n) {
    if (!inMemory_) return read(buffer, n);
    size_t pos = static_cast<size_t>(memoryPosition_);
    // Subtracting avoids the overflow that pos + n could have with a huge n; it relies on pos not
    // exceeding the size.
    if (n > memory_.size() - pos) return false;
    if (n) std::memcpy(buffer, memory_.data() + pos, n);
    memoryPosition_ = static_cast<int32_t>(pos + n);
    return true;
}

void Stream::seekTo(int32_t position) {
    if (!inMemory_) {
        seek(position);
        return;
    }
    // loadIntoMemory sets inMemory_ for non-empty content, so last is at least 0: of 10 bytes,
    // position 10 becomes 9.
    int32_t last = static_cast<int32_t>(memory_.size()) - 1;
    if (position < 0) position = 0;
    memoryPosition_ = position > last ? last : position;
}

int8_t Stream::readS8() {
    uint8_t b = 0;
    return readBytes(&b, 1) ? static_cast<int8_t>(b) : 0;
}

int16_t Stream::readS16() {
    uint8_t b[2];
    if (!readBytes(b, 2)) return 0;
    return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t Stream::readS32() {
    uint8_t b[4];
    if (!readBytes(b, 4)) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
}

ByteReader Stream::contentReader() {
    int32_t n = size();
    if (n == 0) return ByteReader();
    const uint8_t* p = dataPointer();
    if (!p || n < 0) {
        ByteReader failed;
        failed.fail();
        return failed;
    }
    return ByteReader(p, static_cast<size_t>(n));
}

void closeStream(Stream** stream) {
    if (!stream) return;
    delete *stream;
    *stream = nullptr;
}
