// Set-up shared by the benchmarks that run the game over the built data set.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The built archives linked into a folder of the benchmark's own, so the game's
// save file does not land in build/data. `path` is empty when the folder could
// not be made.
struct BenchDataFolder {
    std::string path;
    BenchDataFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "korvane-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(KORVANE_BINARY_DIR) / "data", ec))
            fs::create_symlink(e.path(), fs::path(path) / e.path().filename(), ec);
    }
    ~BenchDataFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
};

// The callgrind scripts fix the iteration count through KORVANE_BENCH_ITERATIONS.
inline void benchIterationsFromEnv(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KORVANE_BENCH_ITERATIONS")) b->Iterations(std::atoi(n));
}
