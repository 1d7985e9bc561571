#pragma once
// The data builder's registry: every file of the default data set is made by a
// generator registered here, so adding a file is adding one generator.
#include <cstdint>
#include <string>
#include <vector>

// Where a generated file goes: into the archives (looked up by archive path) or
// beside them as a plain file of the data folder.
enum class Placement : uint8_t { Archive, Plain };

struct GeneratedFile {
    std::string path;  // the game's own name: backslashes, any case
    std::vector<uint8_t> bytes;
    Placement placement = Placement::Archive;
};

class DataSink {
public:
    void add(const std::string& path, std::vector<uint8_t> bytes,
             Placement placement = Placement::Archive) {
        files_.push_back({path, std::move(bytes), placement});
    }
    std::vector<GeneratedFile>& files() { return files_; }

private:
    std::vector<GeneratedFile> files_;
};

using Generator = void (*)(DataSink&);

// Registers a generator; returns true so that it can initialise a static.
bool registerGenerator(const char* name, Generator generator);
// All registered generators, in name order (so the output does not depend on link order).
std::vector<std::pair<std::string, Generator>> registeredGenerators();
// Runs every generator into one sink.
DataSink generateAll();

#define KORVANE_GENERATOR(name)                                              \
    static void name(DataSink& out);                                         \
    static const bool name##Registered = registerGenerator(#name, &name);    \
    static void name(DataSink& out)
