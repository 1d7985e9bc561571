// The boundaries of the source tree: only platform/sdl may talk to SDL, and the
// lower floors (core, sound, gfx) never reach up into the game's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Source files under the folders (relative to the source root) holding a line
// that matches the pattern, skipping those whose path starts with skipPrefix.
std::vector<std::string> filesIncluding(const std::vector<std::string>& folders,
                                        const std::regex& pattern,
                                        const std::string& skipPrefix = {}) {
    const fs::path root = KORVANE_SOURCE_DIR;
    std::vector<std::string> offenders;
    for (const std::string& folder : folders) {
        // A folder that doesn't exist counts as clear of offenders, so the lists passed in below
        // must follow the tree's folder names when one is renamed.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            // The generic form has forward slashes on every platform, which the "platform/sdl/"
            // prefix relies on.
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            // Searching backwards from index 0 can match only at the start. The empty check is
            // needed because an empty prefix matches every path and would skip all files.
            if (!skipPrefix.empty() && rel.rfind(skipPrefix, 0) == 0) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                if (std::regex_search(line, pattern)) {
                    offenders.push_back(rel + ": " + line);
                    // One line per file is enough to fail the test, so later matches in the same
                    // file are not listed.
                    break;
                }
            }
        }
    }
    return offenders;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n  " + l;
    return s;
}

}  // namespace

TEST(HostBoundary, OnlyPlatformSdlIncludesSdl) {
    // Matches both include forms and any header path starting with SDL. This file is scanned too,
    // but the pattern is anchored to the line's start, so the line holding it doesn't match
    // itself.
    const auto offenders =
        filesIncluding({"core", "sound", "app", "gfx", "world", "race", "frontend", "platform",
                        "tools", "tests", "bench"},
                       std::regex(R"(^\s*#\s*include\s*[<"]SDL)"), "platform/sdl/");
    EXPECT_TRUE(offenders.empty()) << "SDL included outside platform/sdl:" << joined(offenders);
}

TEST(HostBoundary, LowerFloorsNeverIncludeTheGame) {
    // Only quoted paths that begin with a listed folder count: "app/Game.h" is an offender,
    // "platform/HostFiles.h" is not.
    const auto offenders = filesIncluding(
        {"core", "sound", "gfx"}, std::regex(R"(^\s*#\s*include\s*"(app|world|race|frontend)/)"));
    EXPECT_TRUE(offenders.empty())
        << "core/, sound/ or gfx/ includes the game:" << joined(offenders);
}

TEST(HostBoundary, CoreStandsOnlyOnThePlatform) {
    // The game's folders are absent from this pattern because the test above already bars them for
    // core.
    const auto offenders =
        filesIncluding({"core"}, std::regex(R"(^\s*#\s*include\s*"(sound|gfx|tools)/)"));
    EXPECT_TRUE(offenders.empty()) << "core/ includes a floor above it:" << joined(offenders);
}

TEST(HostBoundary, SoundAndGraphicsStayApart) {
    // Both patterns also bar tools, so read the listed line to see which folder was included.
    const auto up = filesIncluding({"sound"}, std::regex(R"(^\s*#\s*include\s*"(gfx|tools)/)"));
    const auto down = filesIncluding({"gfx"}, std::regex(R"(^\s*#\s*include\s*"(sound|tools)/)"));
    EXPECT_TRUE(up.empty()) << "sound/ includes gfx/:" << joined(up);
    EXPECT_TRUE(down.empty()) << "gfx/ includes sound/:" << joined(down);
}
