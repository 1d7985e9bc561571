#pragma once
// The byte stream every data and save file is read or written through: an archive
// entry or a plain file. Loaders use readBytes / seekTo / readS8..readS32, which read
// from the memory buffer once the content is loaded, and contentReader() to parse a
// whole file in place through the bounds-checked ByteReader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ByteReader.h"

class Stream {
  public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // Closes what is open and frees the buffers.
    virtual ~Stream() = default;

    // Flushes pending writes.
    virtual void flush() {}
    // The content in memory, or null.
    virtual const uint8_t* dataPointer() const { return inMemory_ ? memory_.data() : nullptr; }
    // Reads exactly n bytes; false (position unchanged) when fewer are available.
    virtual bool read(void* buffer, size_t n) = 0;
    virtual bool write(const void* buffer, size_t n) = 0;
    // Content size in bytes (-1 when it cannot be told).
    virtual int32_t size() = 0;
    // Sets the absolute position.
    virtual bool seek(int32_t position) = 0;
    // Releases the file or decoded data; the object stays.
    virtual void close() = 0;

    // Loads the whole content into the memory buffer (unless already there) and closes
    // the underlying file. False when the content could not be read; an empty stream
    // stays as it is.
    bool loadIntoMemory();
    bool inMemory() const { return inMemory_; }

    bool readBytes(void* buffer, size_t n);
    bool writeBytes(const void* buffer, size_t n) { return write(buffer, n); }
    // In memory: the position, clamped to the last byte. Else the stream's own seek.
    void seekTo(int32_t position);
    // Little-endian; 0 when the bytes are not there.
    int8_t readS8();
    int16_t readS16();
    int32_t readS32();

    // A reader over the whole content when it is in memory (loaded, or a decoded
    // compressed entry); an empty reader for an empty stream; a failed one otherwise.
    ByteReader contentReader();

  protected:
    // Hands content that is already whole in memory over to the memory buffer without a
    // copy (a decoded compressed entry); false when there is none.
    virtual bool adoptContent(std::vector<uint8_t>&) { return false; }

    std::vector<uint8_t> memory_;
    bool inMemory_ = false;
    int32_t memoryPosition_ = 0;
};

// Deletes the stream and nulls the caller's pointer.
void closeStream(Stream** stream);
