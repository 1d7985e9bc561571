// Writes the default data set into a folder (default: "data" next to this program) and
// checks that every file the game asks for is in it.
//
//   korvane_databuilder [--if-changed] [FOLDER]   write (only when the builder changed)
//   korvane_databuilder --snapshot FOLDER FILE    note the files the builder did not write
//   korvane_databuilder --check FOLDER [FILE]     FOLDER is as the builder wrote it (plus
//                                                 the files noted in FILE, unchanged)
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/HostFiles.h"
#include "tools/DataBuilder.h"
#include "tools/RequiredFiles.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: korvane_databuilder [--if-changed] [FOLDER]\n"
                 "       korvane_databuilder --snapshot FOLDER FILE\n"
                 "       korvane_databuilder --check FOLDER [FILE]\n");
    return 2;
}

bool loadManifest(const std::string& folder, DataManifest& manifest) {
    if (readManifest(manifestPathFor(folder), manifest)) return true;
    std::fprintf(stderr, "korvane_databuilder: %s has no manifest (%s); build the data set first\n",
                 folder.c_str(), manifestPathFor(folder).c_str());
    return false;
}

int snapshot(const std::string& folder, const std::string& file) {
    DataManifest manifest;
    if (!loadManifest(folder, manifest)) return 1;
    if (!writeManifest(file, foreignFiles(folder, manifest))) {
        std::fprintf(stderr, "korvane_databuilder: could not write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int check(const std::string& folder, const char* snapshotFile) {
    DataManifest manifest, before;
    if (!loadManifest(folder, manifest)) return 1;
    if (snapshotFile && !readManifest(snapshotFile, before)) {
        std::fprintf(stderr, "korvane_databuilder: could not read %s\n", snapshotFile);
        return 1;
    }
    std::vector<std::string> changes = dataFolderChanges(folder, manifest, before);
    for (const std::string& c : changes)
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), c.c_str());
    return changes.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--snapshot") == 0)
        return argc == 4 ? snapshot(argv[2], argv[3]) : usage();
    if (argc > 1 && std::strcmp(argv[1], "--check") == 0)
        return argc == 3 || argc == 4 ? check(argv[2], argc == 4 ? argv[3] : nullptr) : usage();
    int arg = 1;
    const bool onlyIfChanged = arg < argc && std::strcmp(argv[arg], "--if-changed") == 0;
    if (onlyIfChanged) ++arg;
    if (argc - arg > 1 || (arg < argc && argv[arg][0] == '-')) return usage();
    std::string out = arg < argc ? argv[arg] : host::executableDir() + "/data";
    try {
        switch (
            updateDataSet(out, builderSignature(), onlyIfChanged, &generateAll, requiredFiles())) {
            case DataSetResult::UpToDate:
                std::printf("korvane_databuilder: %s is up to date\n", out.c_str());
                return 0;
            case DataSetResult::Written:
                return 0;
            case DataSetResult::Failed:
                std::fprintf(stderr, "korvane_databuilder: could not write the data set to %s\n",
                             out.c_str());
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane_databuilder: %s\n", e.what());
    }
    return 1;
}
