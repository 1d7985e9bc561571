/*
 * Turns generated files into a finished data folder and decides whether an existing folder needs
 * that work at all. writeDataSet checks the names, sorts the files into archives with archiveFor
 * or keeps them plain, and writes them out; updateDataSet puts the manifest around it. The
 * manifest ties the runs together: it is removed before the first write and written back after the
 * last check, so an interrupted run is not taken for a complete one. foreignFiles and
 * dataFolderChanges use the same manifest to tell the builder's files from others.
 */
#include "tools/DataBuilder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/ArchiveIndex.h"
#include "core/BarFormat.h"
#include "core/Crc32.h"
#include "tools/BarWriter.h"

namespace {

// Creates each parent in turn: "/x/y" tries "/x", then "/x/y". mkdir also fails for a folder that
// exists, so stat has the last word. Starting at 1 keeps a leading '/' from giving an empty name.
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

// Written beside and renamed over the target, so a failed run leaves no half file.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !makeDirs(path.substr(0, slash))) return false;
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered data may reach the disk only at fclose, so its result counts too. It stands left of
    // && so that the file is closed even after a failed fwrite.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

bool startsWith(const std::string& lower, const char* prefix) {
    return lower.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A name that stays inside the data folder: relative, no drive letter, no "..".
bool safeName(const std::string& path, std::string& why) {
    if (path.empty()) return why = "empty name", false;
    // The system calls take C strings, which would end at the NUL and so name a different file
    // from the one checked here.
    if (path.find('\0') != std::string::npos) return why = "NUL in the name", false;
    if (path[0] == '\\' || path[0] == '/') return why = "absolute name", false;
    if (path.size() > 1 && path[1] == ':') return why = "drive letter", false;
    size_t begin = 0;
    // Runs one step past the last character so that the final part is tested as well. Whole parts
    // are compared: "a\..\b" is refused, "a\..b" passes.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (path.compare(begin, i - begin, "..") == 0 && i - begin == 2)
                return why = "\"..\" in the name", false;
            begin = i + 1;
        }
    }
    return true;
}

}  // namespace

int archiveFor(const std::string& path) {
    std::string lower = path;
    lowerAscii(lower);
    if (startsWith(lower, "sounds\\")) return kArchiveSounds;
    if (startsWith(lower, "cars\\")) {
        // Split by the car's name, so a car's files stay together.
        char first = lower.size() > 5 ? lower[5] : 'a';
        // The letter after "cars\" decides: a to m go to the first car archive, n to z to the
        // second. Digits sort below letters and go to the first.
        return kArchiveCarsFirst + (first > 'm' ? 1 : 0);
    }
    if (startsWith(lower, "tracks\\")) {
        // "tracks\trackNN\...": the track number picks the archive.
        int number = 0;
        // Collects the digits up to the next backslash: "track12" gives 12, and a name without
        // digits gives 0. The remainder by 1000 keeps a long digit run from overflowing the int;
        // "track1234" ends as 234.
        for (size_t i = 7; i < lower.size() && lower[i] != '\\'; ++i)
            if (lower[i] >= '0' && lower[i] <= '9')
                number = (number * 10 + (lower[i] - '0')) % 1000;
        return kArchiveTracksFirst + number % kArchiveTracksCount;
    }
    return kArchiveMain;
}

bool writeDataSet(const std::string& folder, DataSink& sink, std::vector<ManifestEntry>* written) {
    auto record = [written](const std::string& name, const std::vector<uint8_t>& bytes) {
        if (written) written->push_back({name, bytes.size(), crc32(bytes.data(), bytes.size())});
    };
    if (written) written->clear();
    std::vector<BarInput> archives[kArchiveCount];
    std::vector<const GeneratedFile*> plain;
    std::set<std::string> seen;
    bool ok = true;
    // A bad name does not end the loop, so one run reports them all. Nothing has been written at
    // this point.
    for (const GeneratedFile& file : sink.files()) {
        std::string why;
        if (!safeName(file.path, why)) {
            std::fprintf(stderr, "data builder: %s: %s\n", file.path.c_str(), why.c_str());
            ok = false;
            continue;
        }
        // Names that differ only in case count as the same file, hence the lower-case key; the
        // file itself keeps its spelling.
        std::string key = file.path;
        lowerAscii(key);
        if (!seen.insert(key).second) {
            // The reader would silently keep one of them.
            std::fprintf(stderr, "data builder: %s is made twice\n", file.path.c_str());
            ok = false;
            continue;
        }
        if (file.placement == Placement::Plain)
            plain.push_back(&file);
        else
            archives[archiveFor(file.path)].push_back({file.path, file.bytes, BarStorage::Auto});
    }
    if (!ok || !makeDirs(folder)) return false;

    for (int i = 0; i < kArchiveCount; ++i) {
        std::vector<BarInput>& inputs = archives[i];
        // Duplicates were refused above, so no two lower-case names tie and the order handed to
        // writeBar does not depend on the order in which the files were made.
        std::sort(inputs.begin(), inputs.end(), [](const BarInput& a, const BarInput& b) {
            std::string la = a.name, lb = b.name;
            lowerAscii(la);
            lowerAscii(lb);
            return la < lb;
        });
        std::vector<uint8_t> bar = writeBar(inputs);
        if (bar.empty() || !writeFile(folder + "/" + kArchiveNames[i], bar)) {
            std::fprintf(stderr, "data builder: could not write %s\n", kArchiveNames[i]);
            return false;
        }
        record(kArchiveNames[i], bar);
    }
    for (const GeneratedFile* file : plain) {
        std::string rel = file->path;
        // Data set names use backslashes, the disk and the manifest '/'. The converted name is the
        // one recorded, so later comparisons with listFolder match.
        std::replace(rel.begin(), rel.end(), '\\', '/');
        if (!writeFile(folder + "/" + rel, file->bytes)) {
            std::fprintf(stderr, "data builder: could not write %s\n", file->path.c_str());
            return false;
        }
        record(rel, file->bytes);
    }
    if (written)
        std::sort(written->begin(), written->end(),
                  [](const ManifestEntry& a, const ManifestEntry& b) { return a.name < b.name; });
    return true;
}

bool writeDataSet(const std::string& folder) {
    DataSink sink = generateAll();
    return writeDataSet(folder, sink);
}

DataSetResult updateDataSet(const std::string& folder, uint32_t signature, bool onlyIfChanged,
                            const std::function<DataSink()>& generate,
                            const std::vector<RequiredFile>& required) {
    const std::string manifestPath = manifestPathFor(folder);
    DataManifest old;
    const bool hadManifest = readManifest(manifestPath, old);
    std::vector<std::string> problems;
    // Signature 0 means that builderSignature could not read its inputs, so it never counts as up
    // to date. The cheap tests come first because manifestFilesIntact reads every listed file in
    // full.
    if (onlyIfChanged && hadManifest && signature != 0 && old.builder == signature &&
        manifestFilesIntact(folder, old, problems))
        return DataSetResult::UpToDate;

    // No manifest while the folder is being written: a run cut short is redone.
    std::remove(manifestPath.c_str());
    DataSink sink = generate();
    DataManifest now;
    now.builder = signature;
    if (!writeDataSet(folder, sink, &now.files)) return DataSetResult::Failed;
    // Stale files go only after the new set is written. Candidates come from the old manifest
    // alone, and a name that is also in the new one is kept, since it was just written.
    std::set<std::string> kept;
    for (const ManifestEntry& e : now.files) kept.insert(e.name);
    for (const ManifestEntry& e : old.files)
        if (!kept.count(e.name)) std::remove((folder + "/" + e.name).c_str());

    std::vector<std::string> missing = missingRequiredFiles(folder, required);
    for (const std::string& name : missing)
        std::fprintf(stderr, "data builder: the data set lacks %s\n", name.c_str());
    if (!missing.empty()) return DataSetResult::Failed;
    // This comes last: the next run's shortcut needs the manifest, so a failure in any earlier
    // step makes that run generate again.
    if (!writeManifest(manifestPath, now)) {
        std::fprintf(stderr, "data builder: could not write %s\n", manifestPath.c_str());
        return DataSetResult::Failed;
    }
    return DataSetResult::Written;
}

// The result serves as a snapshot for dataFolderChanges. Its builder field stays 0, and a file
// that cannot be opened is still listed, with size and CRC 0.
DataManifest foreignFiles(const std::string& folder, const DataManifest& manifest) {
    std::set<std::string> own;
    for (const ManifestEntry& e : manifest.files) own.insert(e.name);
    DataManifest out;
    for (const std::string& name : listFolder(folder)) {
        if (own.count(name)) continue;
        ManifestEntry e;
        e.name = name;
        fileSignature(folder + "/" + name, e);
        out.files.push_back(e);
    }
    return out;
}

std::vector<std::string> dataFolderChanges(const std::string& folder, const DataManifest& manifest,
                                           const DataManifest& snapshot) {
    std::vector<std::string> changes;
    // The return value is not needed: the problems are appended straight to changes.
    manifestFilesIntact(folder, manifest, changes);
    for (const ManifestEntry& e : foreignFiles(folder, manifest).files) {
        auto was = std::find_if(snapshot.files.begin(), snapshot.files.end(),
                                [&](const ManifestEntry& s) { return s.name == e.name; });
        if (was == snapshot.files.end())
            changes.push_back(e.name + " was not written by the data builder");
        else if (!(*was == e))
            changes.push_back(e.name + " was changed");
    }
    // The loop above walks the files present now, so one that has vanished since the snapshot
    // shows up only here. Reading it serves as the test for existence; changed contents were
    // reported above.
    for (const ManifestEntry& e : snapshot.files) {
        ManifestEntry now;
        if (!fileSignature(folder + "/" + e.name, now)) changes.push_back(e.name + " was deleted");
    }
    return changes;
}
