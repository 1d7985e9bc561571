/*
 * Records what a data folder should contain and checks a folder against that record.
 * DataManifest::text and parse are a pair that must change together, and readManifest and
 * writeManifest carry their text to and from disk. The checks rest on crcOfFile, which
 * fileSignature uses for one file and builderSignature chains over the executable and the text
 * sources.
 */
#include "tools/DataManifest.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Crc32.h"
#include "tools/gen/LanguageContent.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMagic = "korvane-data-manifest 1";

// A name that stays inside the folder.
bool insideFolder(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : fs::path(name))
        if (part == "..") return false;
    return true;
}

// CRC-32 of a whole file, continued from crc; false when it cannot be read.
bool crcOfFile(const std::string& path, uint32_t& crc, uint64_t& size) {
    // size starts again at 0 while crc carries on from the caller's value, so a fresh checksum
    // needs crc set to 0 first.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> buffer(1 << 16);
    size = 0;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        crc = crc32(buffer.data(), n, crc);
        size += n;
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

std::string DataManifest::text() const {
    std::ostringstream out;
    char line[64];
    std::snprintf(line, sizeof line, "%s\nbuilder %08" PRIx32 "\n", kMagic, builder);
    out << line;
    for (const ManifestEntry& e : files) {
        // Only the numbers go through the fixed buffer, at most 30 characters; the name is
        // streamed separately, so its length has no limit here.
        std::snprintf(line, sizeof line, "%" PRIu64 " %08" PRIx32 " ", e.size, e.crc);
        out << line << e.name << '\n';
    }
    return out.str();
}

bool DataManifest::parse(const std::string& text) {
    *this = DataManifest();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) return false;
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "builder %" SCNx32, &builder) != 1)
        return false;
    while (std::getline(in, line)) {
        ManifestEntry e;
        int used = 0;
        // %n stores how many characters were read and is not counted in the result, hence 2. For
        // "5 0000000a my file" used is 11, and the rest of the line is the name, inner spaces
        // included.
        if (std::sscanf(line.c_str(), "%" SCNu64 " %" SCNx32 " %n", &e.size, &e.crc, &used) != 2 ||
            used <= 0)
            return false;
        e.name = line.substr(static_cast<size_t>(used));
        if (!insideFolder(e.name)) return false;
        files.push_back(e);
    }
    return true;
}

// Trailing slashes are dropped so that "data/" and "data" both give "data.manifest"; otherwise the
// first would put the manifest inside the folder. A lone "/" is kept.
std::string manifestPathFor(const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f + ".manifest";
}

bool readManifest(const std::string& path, DataManifest& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    return out.parse(content.str());
}

bool writeManifest(const std::string& path, const DataManifest& manifest) {
    const std::string tmp = path + ".tmp";
    const std::string text = manifest.text();
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

uint32_t builderSignature() {
    uint32_t crc = 0;
    uint64_t size = 0;
    // The generators are compiled in; the texts are read at run time.
    if (!crcOfFile("/proc/self/exe", crc, size)) return 0;
    std::error_code ec;
    std::vector<std::string> texts;
    // Sub-folders too: the help and about sources live in texts/help and texts/about.
    for (const auto& e : fs::recursive_directory_iterator(textSourceFolder(), ec))
        if (e.is_regular_file()) texts.push_back(e.path().string());
    // Directory order is unspecified and the CRC depends on order, so without sorting the
    // signature could differ between runs over the same sources.
    std::sort(texts.begin(), texts.end());
    for (const std::string& t : texts) {
        // The path is hashed along with the contents, so renaming or moving a text also changes
        // the signature.
        crc = crc32(reinterpret_cast<const uint8_t*>(t.data()), t.size(), crc);
        if (!crcOfFile(t, crc, size)) return 0;
    }
    return crc;
}

bool fileSignature(const std::string& path, ManifestEntry& out) {
    out.crc = 0;
    return crcOfFile(path, out.crc, out.size);
}

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A link to a folder is listed as an entry of its own; real folders are skipped and only
        // their contents appear. A folder that cannot be opened gives an empty list, as the error
        // code ends the loop.
        if (it->is_directory() && !it->is_symlink()) continue;
        names.push_back(fs::relative(it->path(), folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool manifestFilesIntact(const std::string& folder, const DataManifest& manifest,
                         std::vector<std::string>& problems) {
    // problems may already hold entries from the caller, so success means that none were added,
    // not that the list is empty.
    const size_t before = problems.size();
    for (const ManifestEntry& e : manifest.files) {
        ManifestEntry now;
        if (!fileSignature(folder + "/" + e.name, now))
            problems.push_back(e.name + " is missing");
        else if (now.size != e.size || now.crc != e.crc)
            problems.push_back(e.name + " was changed");
    }
    return problems.size() == before;
}
