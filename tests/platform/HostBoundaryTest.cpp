// Only platform/sdl may talk to SDL: everything else must build and run headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

TEST(HostBoundary, OnlyPlatformSdlIncludesSdl) {
    const fs::path root = KORVANE_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s*[<"]SDL)");
    std::vector<std::string> offenders;
    for (const char* folder : {"app", "gfx", "world", "race", "frontend", "platform", "tools", "tests",
                               "bench"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            if (rel.rfind("platform/sdl/", 0) == 0) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                if (std::regex_search(line, include)) {
                    offenders.push_back(rel);
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(offenders.empty()) << "SDL included outside platform/sdl: " << offenders.front();
}
