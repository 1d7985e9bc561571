#pragma once
// A temporary data folder for tests of streams and archives: the game's data root points
// at it and the archive index is read again from it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/ArchiveIndex.h"
#include "platform/HostFiles.h"

class ArchiveTestFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korvane-archive-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        host::setDataRoot(root);
        ArchiveIndex::discard();
    }
    void TearDown() override {
        ArchiveIndex::discard();
        host::setDataRoot("");
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Writes bytes to a file of the folder (a relative path with '/').
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < rel.size(); ++i)
            if (rel[i] == '/') mkdir((root + "/" + rel.substr(0, i)).c_str(), 0755);
        std::FILE* f = std::fopen((root + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
        ArchiveIndex::discard();
    }
    std::string root;
};

// Deterministic bytes that do not compress.
inline std::vector<uint8_t> noiseBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        v[i] = static_cast<uint8_t>(seed >> 24);
    }
    return v;
}

// Bytes that compress well.
inline std::vector<uint8_t> textBytes(size_t n) {
    static const char kLine[] = "speed=120 grip=44 name=street racer\n";
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(kLine[i % (sizeof kLine - 1)]);
    return v;
}
