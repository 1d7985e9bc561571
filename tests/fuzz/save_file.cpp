// Fuzzes the save file's outer checks and the load that picks between "user.dat" and
// "user.bak": any two files (or none, or folders that cannot be read) load a profile
// whose values are in range, and neither the load nor a save after it ever loses a
// file's bytes: a file that was not good is still there, or renamed aside to ".bad".
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Profile.h"
#include "core/Crc32.h"
#include "platform/HostFiles.h"

namespace {

using namespace profile_format;

void clear();

const std::string& folder() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& path = *[] {
        // In memory where there is such a folder: every save is synced to the disk.
        char shm[] = "/dev/shm/korvane-fuzz-save-XXXXXX";
        char tmp[] = "/tmp/korvane-fuzz-save-XXXXXX";
        char* pattern = mkdtemp(shm) ? shm : mkdtemp(tmp);
        if (!pattern) std::abort();
        host::setDataRoot(pattern);
        std::atexit([] {
            clear();
            rmdir(folder().c_str());
        });
        return new std::string(pattern);
    }();
    return path;
}

std::vector<uint8_t> readAll(const std::string& path, bool& ok) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ok = f != nullptr;
    if (!f) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

std::string at(const char* name) {
    return folder() + "/" + name;
}

void clear() {
    for (const char* name :
         {"user.dat", "user.bak", "user.dat.bad", "user.bak.bad", "user.dat.tmp", "user.bak.tmp"}) {
        std::remove(at(name).c_str());
        rmdir(at(name).c_str());
    }
}

// One file as the input gives it: missing, a folder (unreadable), or bytes, with the CRC
// set right when asked so that the block checks are reached.
struct File {
    const char* name;
    char kind = 'M';
    std::vector<uint8_t> bytes;

    void place() const {
        if (kind == 'U') mkdir(at(name).c_str(), 0700);
        if (kind != 'B') return;
        std::FILE* f = std::fopen(at(name).c_str(), "wb");
        if (!f) std::abort();
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The bytes were not a good save: they must survive at name or at name + ".bad".
    void expectKept() const {
        if (kind == 'U') {
            struct stat st;
            if (stat(at(name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) std::abort();
            return;
        }
        if (kind != 'B' || Profile::checkFile(bytes.data(), bytes.size()) == SaveFileState::Good)
            return;
        bool ok = false;
        if (readAll(at(name), ok) == bytes && ok) return;
        if (readAll(at(name) + ".bad", ok) == bytes && ok) return;
        std::abort();
    }
};

File fileOf(const char* name, uint8_t flags, const uint8_t* data, size_t size) {
    File f;
    f.name = name;
    f.kind = "MBUB"[flags & 3];
    f.bytes.assign(data, data + size);
    if (f.kind == 'B' && (flags & 4)) {
        f.bytes.resize(kFileSize);
        const uint32_t crc = crc32(f.bytes.data(), kBlockSize);
        for (int i = 0; i < 4; ++i) f.bytes[kBlockSize + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    folder();
    clear();
    const uint8_t flags = data[0];
    const size_t split = 2 + (size - 2) * data[1] / 255;
    const File save = fileOf("user.dat", flags, data + 2, split - 2);
    const File backup = fileOf("user.bak", flags >> 3, data + split, size - split);
    save.place();
    backup.place();

    auto profile = std::make_unique<Profile>();
    const bool loaded = profile->load(CarCatalogue{}, (flags & 0x40) == 0);
    if (profile->language < 0 || profile->language >= Profile::kLanguageCount ||
        profile->careerLevel < 0 || profile->careerLevel > Profile::kMaxCareerLevel ||
        profile->ownedSetups.size() + profile->modelSetups.size() > kMaxListedSetups)
        std::abort();
    if (loaded && profile->savingBlocked()) std::abort();
    save.expectKept();
    backup.expectKept();

    const bool saved = profile->save();
    if (saved == profile->savingBlocked()) std::abort();
    if (saved && profile->readFileState(kSaveName) != SaveFileState::Good) std::abort();
    save.expectKept();
    backup.expectKept();
    return 0;
}
