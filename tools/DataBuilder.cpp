#include "tools/DataBuilder.h"

#include <sys/stat.h>

#include <cstdio>

#include "tools/DataRegistry.h"

namespace {
bool makeDirs(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string dir = path.substr(0, i);
            if (mkdir(dir.c_str(), 0755) != 0) {
                struct stat st;
                if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
            }
        }
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeDirs(path.substr(0, slash))) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

bool writeDataSet(const std::string& folder) {
    if (!makeDirs(folder)) return false;
    DataSink sink = generateAll();
    // Until the archive writer exists every file is written plainly.
    for (const GeneratedFile& file : sink.files()) {
        std::string rel = file.path;
        for (char& c : rel) if (c == '\\') c = '/';
        if (!writeFile(folder + "/" + rel, file.bytes)) return false;
    }
    return true;
}
