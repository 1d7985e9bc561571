#include "core/FileStream.h"

#include "platform/HostFiles.h"

#include <sys/types.h>

#include <cstdint>

FileStream::~FileStream() {
    close();
}

void FileStream::flush() {
    // Down to the disk: a save is renamed over the old file only after this.
    if (file_) host::syncFile(file_);
}

bool FileStream::read(void* buffer, size_t n) {
    if (!file_) return false;
    if (n == 0) return true;
    // A short read must leave the position where it was.
    off_t at = ftello(file_);
    if (std::fread(buffer, n, 1, file_) == 1) return true;
    std::clearerr(file_);
    if (at >= 0) fseeko(file_, at, SEEK_SET);
    return false;
}

bool FileStream::write(const void* buffer, size_t n) {
    if (!file_) return false;
    if (n == 0) return true;
    return std::fwrite(buffer, n, 1, file_) == 1;
}

int32_t FileStream::size() {
    if (inMemory_) return static_cast<int32_t>(memory_.size());
    if (!file_) return -1;
    off_t at = ftello(file_);
    if (at < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
    off_t end = ftello(file_);
    fseeko(file_, at, SEEK_SET);
    if (end < 0 || end > INT32_MAX) return -1;
    return static_cast<int32_t>(end);
}

bool FileStream::seek(int32_t position) {
    if (!file_ || position < 0) return false;
    return fseeko(file_, position, SEEK_SET) == 0;
}

void FileStream::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}
