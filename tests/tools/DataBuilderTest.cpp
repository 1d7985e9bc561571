#include "tools/DataBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/ArchiveStream.h"
#include "core/DataFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/RequiredFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST(DataBuilder, SpreadsFilesOverTheArchives) {
    struct Case {
        const char* path;
        int archive;
    } cases[] = {
        {"textures\\Fonth5w6.fnt", kArchiveMain},
        {"game\\game.cfg", kArchiveMain},
        {"ui\\menu\\arrow_up.bmp", kArchiveMain},
        {"Cars\\alpha.cfg", kArchiveCarsFirst},
        {"cars\\Muscle.01.p", kArchiveCarsFirst},
        {"cars\\popo.cfg", kArchiveCarsFirst + 1},
        {"CARS\\W_bad0.rle", kArchiveCarsFirst + 1},
        {"tracks\\track16\\track16.trk", kArchiveTracksFirst + 0},
        {"Tracks\\Track03\\track03r.cfg", kArchiveTracksFirst + 3},
        {"tracks\\track10\\bigarrow.rle", kArchiveTracksFirst + 2},
        {"tracks\\track07\\track07.bg", kArchiveTracksFirst + 7},
        {"Sounds\\go.wav", kArchiveSounds},
        {"soundsx", kArchiveMain},
    };
    for (const Case& c : cases) EXPECT_EQ(archiveFor(c.path), c.archive) << c.path;
}

class DataBuilderFolder : public ArchiveTestFolder {};

TEST_F(DataBuilderFolder, WrittenDataSetReadsBackThroughTheGame) {
    DataSink sink;
    sink.add("Game\\Game.cfg", textBytes(3000));
    sink.add("textures\\noise.rle", noiseBytes(2000, 1));
    sink.add("cars\\popo.cfg", textBytes(100));
    sink.add("tracks\\track13\\track13.trk", noiseBytes(5000, 2));
    sink.add("sounds\\go.wav", noiseBytes(800, 3));
    sink.add("game\\empty", {});
    sink.add("ui\\menu\\plain.bmp", {7, 7}, Placement::Plain);
    sink.add("lang\\plain.txt", {8}, Placement::Plain);
    ASSERT_TRUE(writeDataSet(root, sink));
    ArchiveIndex::discard();

    for (const char* name : kArchiveNames) EXPECT_GE(fileBytes(root + "/" + name).size(), 1024u);
    for (const GeneratedFile& f : sink.files()) {
        SCOPED_TRACE(f.path);
        bool plain = f.placement == Placement::Plain;
        std::unique_ptr<Stream> s(
            openStream(f.path.c_str(), plain ? kOpenPlainWhole : kOpenDataWhole));
        ASSERT_NE(s, nullptr);
        Bytes back(static_cast<size_t>(s->size()));
        EXPECT_TRUE(s->readBytes(back.data(), back.size()));
        EXPECT_EQ(back, f.bytes);
        if (!plain) {
            ArchiveIndex* index = ArchiveIndex::get();
            ASSERT_NE(index->find(f.path.c_str()), nullptr);
            EXPECT_EQ(index->lastSlot(), &index->slot(archiveFor(f.path)));
        }
    }
    // Plain files are not in the archives.
    EXPECT_EQ(openStream("lang\\plain.txt", kOpenDataFile), nullptr);
    EXPECT_EQ(ArchiveIndex::get()->findCompressed("game\\game.cfg"), 1);
    EXPECT_EQ(ArchiveIndex::get()->findCompressed("textures\\noise.rle"), 0);
}

TEST_F(DataBuilderFolder, RefusesUnsafeAndDuplicateNames) {
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        Placement placement;
    } cases[] = {
        {"same name, other case", "game\\a.cfg", "GAME\\A.cfg", Placement::Archive},
        {"plain and archive twice", "ui\\x.bmp", "ui\\X.bmp", Placement::Plain},
        {"parent folder", "ok", "..\\x", Placement::Plain},
        {"absolute", "ok", "\\x", Placement::Plain},
        {"drive letter", "ok", "C:\\x", Placement::Plain},
        {"empty", "ok", "", Placement::Archive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataSink sink;
        sink.add(c.first, {1});
        sink.add(c.second, {2}, c.placement);
        EXPECT_FALSE(writeDataSet(root + "/out", sink));
    }
}

TEST_F(DataBuilderFolder, ContentCheckReportsMissingNames) {
    DataSink sink;
    sink.add("game\\Game.cfg", {1});
    sink.add("ui\\menu\\a.bmp", {2}, Placement::Plain);
    sink.add("save.dat", {3}, Placement::Plain);
    ASSERT_TRUE(writeDataSet(root, sink));
    std::vector<RequiredFile> list = {{"GAME\\game.cfg"},
                                      {"ui\\menu\\a.bmp"},
                                      {"save.dat", kOpenPlainWhole},
                                      {"save.dat"},
                                      {"textures\\missing.rle"}};
    EXPECT_EQ(missingRequiredFiles(root, list),
              (std::vector<std::string>{"save.dat", "textures\\missing.rle"}));
    EXPECT_EQ(host::dataRoot(), root);  // the check leaves the data root as it was
}

// The whole default data set: every generator is deterministic and every required file
// is in it.
TEST_F(DataBuilderFolder, DefaultDataSetIsTheSameOnEveryRunAndComplete) {
    ASSERT_TRUE(writeDataSet(root + "/a"));
    ASSERT_TRUE(writeDataSet(root + "/b"));
    DataSink sink = generateAll();
    std::vector<std::string> names(std::begin(kArchiveNames), std::end(kArchiveNames));
    for (const GeneratedFile& f : sink.files()) {
        if (f.placement != Placement::Plain) continue;
        std::string rel = f.path;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        names.push_back(rel);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes a = fileBytes(root + "/a/" + name);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, fileBytes(root + "/b/" + name));
    }
    EXPECT_EQ(missingRequiredFiles(root + "/a", requiredFiles()), std::vector<std::string>());
}

}  // namespace
