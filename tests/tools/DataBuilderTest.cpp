/*
 * Checks how generated files become the game's data set and how that set is kept up to date.
 * Generators fill a DataSink, writeDataSet puts its entries into the archives or beside them as
 * plain files, and the game's own stream and index code reads them back. updateDataSet adds a
 * manifest next to the data folder, from which later runs tell what was written, damaged or left
 * by others. Most of the tests work in the fixture's folder, root; the last one also needs the
 * data set already built in the build folder.
 */
#include "tools/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "core/ArchiveStream.h"
#include "core/DataFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/RequiredFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that can't be opened also gives an empty result, so callers that compare two files must
// check for emptiness themselves.
Bytes fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Folder names match in any letter case, and only as whole names: "soundsx" is not under "sounds"
// and goes to the main archive. Cars are split over two archives by name, with alpha and Muscle in
// the first, popo and W_bad0 in the second. The track cases agree with the track number modulo 8:
// 16 gives 0, 10 gives 2, 3 gives 3.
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

// The entries cover both placements, compressible and random bytes, an empty file and names in
// mixed case. Some archives, such as the first one for cars, get no entry at all.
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
    // Drops an index loaded earlier, so that the lookups below see the archives just written.
    ArchiveIndex::discard();

    // Archives that were given no files must exist too, with at least 1024 bytes.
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
            // lastSlot tells where the latest find ended, so this must follow the find above
            // directly.
            EXPECT_EQ(index->lastSlot(), &index->slot(archiveFor(f.path)));
        }
    }
    // Plain files are not in the archives.
    EXPECT_EQ(openStream("lang\\plain.txt", kOpenDataFile), nullptr);
    // Text is stored compressed, while noise, which would not shrink, is stored as it is. The name
    // was added as "Game\\Game.cfg", so this lookup also crosses letter case.
    EXPECT_EQ(ArchiveIndex::get()->findCompressed("game\\game.cfg"), 1);
    EXPECT_EQ(ArchiveIndex::get()->findCompressed("textures\\noise.rle"), 0);
}

// The second name of each pair is the one to refuse. Duplicates are found without regard to case
// and across placements: "ui\\x.bmp" in an archive clashes with a plain "ui\\X.bmp".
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
        // add reports nothing here; the refusal shows when the whole set is written.
        EXPECT_FALSE(writeDataSet(root + "/out", sink));
    }
}

TEST_F(DataBuilderFolder, ContentCheckReportsMissingNames) {
    DataSink sink;
    sink.add("game\\Game.cfg", {1});
    sink.add("ui\\menu\\a.bmp", {2}, Placement::Plain);
    sink.add("save.dat", {3}, Placement::Plain);
    ASSERT_TRUE(writeDataSet(root, sink));
    // save.dat is listed twice: it is found when opened as a plain file, but missing under the
    // default way of opening. The plain picture under ui is accepted under that default. Missing
    // names come back in list order.
    std::vector<RequiredFile> list = {{"GAME\\game.cfg"},
                                      {"ui\\menu\\a.bmp"},
                                      {"save.dat", kOpenPlainWhole},
                                      {"save.dat"},
                                      {"textures\\missing.rle"}};
    EXPECT_EQ(missingRequiredFiles(root, list),
              (std::vector<std::string>{"save.dat", "textures\\missing.rle"}));
    EXPECT_EQ(host::dataRoot(), root);  // the check leaves the data root as it was
}

// A build with an unchanged builder skips the data set unless a file of it was
// damaged; a changed builder deletes only the files it wrote before and writes no
// longer; a file it never wrote (the save) is never touched.
TEST_F(DataBuilderFolder, UpdatesOnlyWhatItWroteAndOnlyWhenSomethingChanged) {
    const std::string data = root + "/data";  // its manifest lies beside it, inside root
    // Counts generator calls, which shows whether an update really rebuilt the set or skipped the
    // work.
    int runs = 0;
    auto sinkOf = [&](bool withExtra) {
        // withExtra is captured by value because the returned function outlives this call; runs by
        // reference, so that all the generators share one count.
        return [&runs, withExtra] {
            ++runs;
            DataSink sink;
            sink.add("game\\game.cfg", textBytes(300));
            sink.add("ui\\plain.bmp", {1, 2}, Placement::Plain);
            if (withExtra) sink.add("extra.txt", {3}, Placement::Plain);
            return sink;
        };
    };
    const std::vector<RequiredFile> none;
    ASSERT_EQ(updateDataSet(data, 1, true, sinkOf(true), none), DataSetResult::Written);
    put("data/user.dat", {9, 9});
    DataManifest manifest;
    ASSERT_TRUE(readManifest(data + ".manifest", manifest));
    EXPECT_EQ(manifest.builder, 1u);
    // One entry for each archive plus the two plain files; user.dat is not among them.
    EXPECT_EQ(manifest.files.size(), std::size(kArchiveNames) + 2);
    // The baseline is taken at this moment, so user.dat counts as known and nothing is reported.
    EXPECT_EQ(dataFolderChanges(data, manifest, foreignFiles(data, manifest)),
              std::vector<std::string>());

    EXPECT_EQ(updateDataSet(data, 1, true, sinkOf(true), none), DataSetResult::UpToDate);
    // Still 1: the up-to-date answer came without calling the generator.
    EXPECT_EQ(runs, 1);
    put("data/ui/plain.bmp", {7});  // damaged: written again though the builder is the same
    EXPECT_EQ(updateDataSet(data, 1, true, sinkOf(true), none), DataSetResult::Written);
    EXPECT_EQ(fileBytes(data + "/ui/plain.bmp"), (Bytes{1, 2}));

    // A new builder that no longer makes extra.txt.
    EXPECT_EQ(updateDataSet(data, 2, true, sinkOf(false), none), DataSetResult::Written);
    // The first write, the repair of plain.bmp and the new builder make three; the up-to-date call
    // added none.
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(std::filesystem::exists(data + "/extra.txt"));
    EXPECT_EQ(fileBytes(data + "/user.dat"), (Bytes{9, 9}));

    // A set that lacks a required name leaves no manifest: the next build tries again.
    EXPECT_EQ(updateDataSet(data, 3, true, sinkOf(false), {{"game\\ia.cfg"}}),
              DataSetResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(data + ".manifest"));
    EXPECT_EQ(fileBytes(data + "/user.dat"), (Bytes{9, 9}));
}

// What the suite's last test reports: anything the builder did not write, unless it
// was there unchanged before the tests ran.
TEST_F(DataBuilderFolder, FolderChangesNameEveryForeignOrChangedFile) {
    const std::string data = root + "/data";
    DataSink sink;
    sink.add("game\\game.cfg", {1});
    // writeDataSet fills this list, which then serves as the manifest without going through
    // updateDataSet.
    std::vector<ManifestEntry> written;
    ASSERT_TRUE(writeDataSet(data, sink, &written));
    DataManifest manifest;
    manifest.files = written;
    put("data/user.dat", {5});
    // Taken while user.dat holds {5}; every case below is compared with this one baseline.
    const DataManifest before = foreignFiles(data, manifest);
    ASSERT_EQ(before.files.size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> reported;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"a new save",
         [&] { put("data/user.bak", {1}); },
         {"user.bak was not written by the data builder"}},
        {"a temporary file in a folder",
         [&] { put("data/ui/x.tmp", {}); },
         {"ui/x.tmp was not written by the data builder"}},
        {"the old save changed", [&] { put("data/user.dat", {6}); }, {"user.dat was changed"}},
        {"the old save deleted",
         [&] { std::remove((data + "/user.dat").c_str()); },
         {"user.dat was deleted"}},
        {"an archive changed", [&] { put("data/main.bar", {0}); }, {"main.bar was changed"}},
        {"an archive missing",
         [&] { std::remove((data + "/sounds.bar").c_str()); },
         {"sounds.bar is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder, so no change leaks into the next. The archives and
        // user.dat get the same bytes as when the manifest and baseline were taken; the "nothing"
        // case proves that such a rewrite is not reported.
        std::filesystem::remove_all(data);
        ASSERT_TRUE(writeDataSet(data, sink));
        put("data/user.dat", {5});
        c.change();
        EXPECT_EQ(dataFolderChanges(data, manifest, before), c.reported);
    }
}

// Round trip of the manifest text, and names that would leave the folder are refused.
TEST(DataManifestText, RoundTripAndUnsafeNames) {
    DataManifest m;
    m.builder = 0xDEADBEEF;
    // The second name contains a space, so the name has to run to the end of its line. Its zero
    // size and zero check value must survive as well.
    m.files = {{"main.bar", 215867, 0xF82B52DE}, {"ui/menu/a name.bmp", 0, 0}};
    DataManifest back;
    ASSERT_TRUE(back.parse(m.text()));
    EXPECT_EQ(back.builder, m.builder);
    EXPECT_EQ(back.files, m.files);
    // In turn: a path climbing out of the folder, an absolute path, an empty name and a first
    // field that is not a number.
    for (const char* bad : {"1 00000000 ../user.dat", "1 00000000 /etc/passwd", "1 00000000 ",
                            "x 00000000 main.bar"}) {
        SCOPED_TRACE(bad);
        // The two lines in front are well formed, so the refusal comes from the file line alone.
        EXPECT_FALSE(
            back.parse("korvane-data-manifest 1\nbuilder 00000001\n" + std::string(bad) + "\n"));
    }
    EXPECT_FALSE(back.parse("something else\n"));
}

// The whole default data set: every generator is deterministic and every required file
// is in it.
// One more run of the builder gives the bytes the build's own run wrote (one run here: the
// whole set takes long under the sanitizers).
TEST_F(DataBuilderFolder, DefaultDataSetIsTheSameOnEveryRunAndComplete) {
    // Names are gathered in two steps: the archives, whose contents are compared as whole files,
    // then the plain files, with backslashes turned into slashes for the host's file system.
    DataSink sink = generateAll();
    std::vector<std::string> names(std::begin(kArchiveNames), std::end(kArchiveNames));
    for (const GeneratedFile& f : sink.files()) {
        if (f.placement != Placement::Plain) continue;
        std::string rel = f.path;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        names.push_back(rel);
    }
    ASSERT_TRUE(writeDataSet(root + "/a", sink));
    const std::string built = std::string(KORVANE_BINARY_DIR) + "/data/";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes a = fileBytes(root + "/a/" + name);
        // Without this check, a file missing from both folders would compare equal as two empty
        // results.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, fileBytes(built + name));
    }
    EXPECT_EQ(missingRequiredFiles(root + "/a", requiredFiles()), std::vector<std::string>());
}

}  // namespace
