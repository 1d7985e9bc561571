#pragma once
// A temporary data folder for tests of streams and archives: the game's data root points
// at it and the archive index is read again from it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestDataFolder.h"

class ArchiveTestFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::make_unique<TestDataFolder>(TestDataFolder::kEmpty);
        root = folder_->path();
    }
    void TearDown() override { folder_.reset(); }
    // Writes bytes to a file of the folder (a relative path with '/').
    void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
        folder_->put(rel, bytes);
    }
    std::string root;

  private:
    std::unique_ptr<TestDataFolder> folder_;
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
