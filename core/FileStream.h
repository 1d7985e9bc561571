#pragma once
// A plain file of the host, opened through the C library.
#include <cstdio>

#include "core/Stream.h"

class FileStream : public Stream {
  public:
    // Takes ownership of an open handle.
    explicit FileStream(std::FILE* file) : file_(file) {}
    ~FileStream() override;

    void flush() override;
    bool read(void* buffer, size_t n) override;
    bool write(const void* buffer, size_t n) override;
    // The memory buffer's size once loaded; else the file's length (-1 when the file is
    // closed, cannot be measured or is too large for the game's 32-bit sizes).
    int32_t size() override;
    bool seek(int32_t position) override;
    void close() override;

    bool isOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};
