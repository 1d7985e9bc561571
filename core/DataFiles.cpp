/*
 * Chooses where a file name is read from and wraps the result as a Stream. Plain files have their
 * path mapped to the host before the C library opens, deletes or renames them; other names go to
 * the archive index. openStream makes that choice from the flags and the first letter, and
 * readDataFile builds on it to fetch whole contents and close the stream again.
 */
#include "core/DataFiles.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/ArchiveStream.h"
#include "core/FileStream.h"
#include "core/Platform.h"
#include "platform/HostFiles.h"

namespace {

// The host path of a plain file: under the data folder, or the path itself when it
// carries a drive letter (which the host mapping refuses).
bool plainPath(const char* path, std::string& hostPath) {
    // An empty path is refused first, so path[1] below is at worst the terminating NUL.
    if (!path || !*path) return false;
    const char* device = path[1] == ':' ? path : Platform::dataPath(path);
    return host::mapDevicePath(device, hostPath);
}

Stream* openPlain(const char* path, int flags) {
    std::string hostPath;
    // kOpenPlainWrite (0x15) lacks the read bit 0x02, so it gets "wb", which empties an existing
    // file.
    if (!plainPath(path, hostPath)) return nullptr;
    // Text and binary mode are the same on this host.
    const char* mode = (flags & kStreamRead) ? "rb" : "wb";
    std::FILE* f = std::fopen(hostPath.c_str(), mode);
    if (!f) return nullptr;
    FileStream* s = new (std::nothrow) FileStream(f);
    if (!s) {
        std::fclose(f);
        return nullptr;
    }
    // The stream owns the handle by now, so deleting it also closes the file.
    if ((flags & kStreamWhole) && !s->loadIntoMemory()) {
        delete s;
        return nullptr;
    }
    return s;
}

}  // namespace

Stream* openStream(const char* path, int flags) {
    if (!path) return nullptr;
    if (flags & kStreamPlainOnly) return openPlain(path, flags);
    // A plain file takes precedence here; when it cannot be opened, the search goes on in the
    // archives.
    if (path[0] == 'u') {
        if (Stream* plain = openPlain(path, flags | kStreamPlainOnly)) return plain;
    }
    ArchiveStream* s = ArchiveStream::open(path);
    if (!s) return nullptr;
    // A compressed entry is already whole in memory after open, so just stored ones need loading.
    if ((flags & kStreamWhole) && !s->compressed() && !s->loadIntoMemory()) {
        delete s;
        return nullptr;
    }
    return s;
}

bool deleteDataFile(const char* path) {
    std::string hostPath;
    if (!plainPath(path, hostPath)) return true;
    return std::remove(hostPath.c_str()) != 0;
}

bool dataFileMissing(const char* path) {
    std::string hostPath;
    return !plainPath(path, hostPath) || host::pathMissing(hostPath);
}

std::string dataFileHostPath(const char* path) {
    std::string hostPath;
    return plainPath(path, hostPath) ? hostPath : std::string(path ? path : "");
}

bool renameDataFile(const char* from, const char* to) {
    std::string hostFrom, hostTo;
    if (!plainPath(from, hostFrom) || !plainPath(to, hostTo)) return false;
    return std::rename(hostFrom.c_str(), hostTo.c_str()) == 0;
}

bool readDataFile(const char* path, int flags, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    Stream* s = openStream(path, flags);
    if (!s) return false;
    const int32_t size = s->size();
    // A size of -1, meaning unknown, is rejected before the cast could turn it into a huge count.
    bool ok = size >= 0 && static_cast<size_t>(size) <= maxBytes;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = size == 0 || s->readBytes(out.data(), out.size());
    }
    if (!ok) out.clear();
    closeStream(&s);
    return ok;
}
