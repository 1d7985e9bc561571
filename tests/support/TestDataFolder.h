#pragma once
// A data folder of a test's own, for every test that runs the Game or the shell:
// the built data set's files are linked in from build/data (or nothing is), and what
// the game writes (the save file and its backup) lands here, never in build/data.
// While the object lives the game's data root points at it and the archive index
// reads it; the folder is removed with the object.
//
//     TestDataFolder data;                                // the built data set
//     TestDataFolder empty(TestDataFolder::kEmpty);       // nothing at all
//     data.put("user.dat", bytes); data.read("user.bak"); data.path();
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"

class TestDataFolder {
  public:
    enum Contents { kBuiltData, kEmpty };

    explicit TestDataFolder(Contents contents = kBuiltData) {
        namespace fs = std::filesystem;
        std::string pattern = ::testing::TempDir() + "korvane-data-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "cannot make a temporary data folder";
            return;
        }
        root_ = pattern;
        if (contents == kBuiltData) {
            const fs::path built = builtDataFolder();
            std::error_code ec;
            if (!fs::exists(built / "main.bar", ec))
                ADD_FAILURE() << "no built data set in " << built;
            for (const auto& entry : fs::directory_iterator(built, ec)) {
                const std::string name = entry.path().filename().string();
                if (!isBuiltFile(name)) continue;
                fs::create_symlink(entry.path(), fs::path(root_) / name, ec);
                if (ec) ADD_FAILURE() << "cannot link " << entry.path() << ": " << ec.message();
            }
        }
        host::setDataRoot(root_);
        ArchiveIndex::discard();
    }
    ~TestDataFolder() {
        ArchiveIndex::discard();
        host::setDataRoot("");
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);  // links, not their targets
    }
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    static std::string builtDataFolder() { return std::string(KORVANE_BINARY_DIR) + "/data"; }

    const std::string& path() const { return root_; }
    std::string file(const std::string& rel) const { return root_ + "/" + rel; }
    bool exists(const std::string& rel) const {
        std::error_code ec;
        return std::filesystem::exists(file(rel), ec);
    }
    // The bytes of a file of the folder (empty when it cannot be read).
    std::vector<uint8_t> read(const std::string& rel) const {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen(file(rel).c_str(), "rb");
        if (!f) return bytes;
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }
    // Writes a file of the folder (a relative path with '/'), replacing a linked one.
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path target = file(rel);
        fs::create_directories(target.parent_path(), ec);
        fs::remove(target, ec);
        std::FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr) << target;
        if (!bytes.empty()) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
        ArchiveIndex::discard();
    }

  private:
    // The builder's files; a save or a temporary file left in build/data is not one.
    static bool isBuiltFile(const std::string& name) {
        auto endsWith = [&](const char* s) {
            const std::string tail = s;
            return name.size() >= tail.size() &&
                   name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        return name != "user.dat" && name != "user.bak" && !endsWith(".tmp") && !endsWith(".bad");
    }

    std::string root_;
};
