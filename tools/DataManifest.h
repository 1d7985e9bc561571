#pragma once
// What the data builder wrote: each file's name, size and CRC-32, and a signature of
// the builder and its sources. It lies beside the data folder ("data.manifest" next to
// "data"), so that a build with an unchanged builder skips the data set, a run never
// deletes a file it did not write (the player's save), and the test suite can prove
// that it left the builder's files as they were.
#include <cstdint>
#include <string>
#include <vector>

struct ManifestEntry {
    std::string name;  // relative to the data folder, '/' between parts
    uint64_t size = 0;
    uint32_t crc = 0;
    bool operator==(const ManifestEntry& o) const {
        return name == o.name && size == o.size && crc == o.crc;
    }
};

struct DataManifest {
    uint32_t builder = 0;  // builderSignature() of the run that wrote the files
    std::vector<ManifestEntry> files;

    std::string text() const;
    // False for anything that is not a manifest, or that names a file outside the folder.
    bool parse(const std::string& text);
};

// The manifest kept for a data folder: folder + ".manifest".
std::string manifestPathFor(const std::string& folder);
bool readManifest(const std::string& path, DataManifest& out);
// Written beside and renamed over path.
bool writeManifest(const std::string& path, const DataManifest& manifest);

// CRC-32 of this program's own executable and of the text sources it reads.
uint32_t builderSignature();

// Size and CRC-32 of a file; false when it cannot be read.
bool fileSignature(const std::string& path, ManifestEntry& out);
// Every file under folder (not following links to folders), relative names, sorted.
std::vector<std::string> listFolder(const std::string& folder);

// Whether every file of the manifest is in folder with its size and CRC-32; the
// names that differ or are missing go to problems.
bool manifestFilesIntact(const std::string& folder, const DataManifest& manifest,
                         std::vector<std::string>& problems);
