/*
 * Checks how a Profile travels to disk and back: a fixed-size block followed by its CRC, kept as
 * user.dat with user.bak as backup. Most tests follow one path: set fields, save or use writeBlock
 * then writeFile, alter the files, load into a second Profile and compare. The fixture gives them
 * a folder of their own, where they read the files back as raw bytes, so expectations hold for the
 * disk as well as for memory. The table test combines four states for each of the two files and
 * follows load and the save after it.
 */
#include "app/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/Crc32.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/RcWriter.h"
#include "tools/TuningCfgWriter.h"

namespace {

using namespace profile_format;

class ProfileFiles : public ArchiveTestFolder {
  protected:
    // Returns an empty vector for a file that can't be opened, so a comparison with expected bytes
    // fails instead of stopping the run. Check the size before indexing into the result.
    std::vector<uint8_t> read(const std::string& rel) {
        std::vector<uint8_t> bytes;
        std::FILE* f = std::fopen((root + "/" + rel).c_str(), "rb");
        if (!f) return bytes;
        // Must be an int: fgetc returns EOF outside the byte range, and a narrower type would
        // confuse it with a stored 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
        return bytes;
    }
    // stat accepts directories as well as files and follows symbolic links, so a link left behind
    // counts as existing while its target does.
    bool exists(const std::string& rel) {
        struct stat st;
        return stat((root + "/" + rel).c_str(), &st) == 0;
    }
    // A save file image of the given block, with a correct CRC.
    static std::vector<uint8_t> image(const uint8_t* block) {
        // Takes exactly kBlockSize bytes from the pointer, so the caller must pass a whole block.
        std::vector<uint8_t> v(block, block + kBlockSize);
        uint32_t crc = crc32(block, kBlockSize);
        // The CRC goes low byte first: 0xCBF43926 would be appended as 26 39 F4 CB.
        for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(crc >> (8 * i)));
        return v;
    }
    // A catalogue with no cars filled in. Loads that use it give back the stored lastCar and
    // number of model set-ups, so round trips can be compared directly; the range test passes a
    // real list instead.
    CarCatalogue none;
};

// Spreads the seed over the fields so that two set-ups with different seeds differ and a swapped
// or shifted entry shows. Seed 4 gives paint 5, body 0, wheel 6, extra -4 and parts 4, 0, 1, 2, 3
// and so on.
CarSetup sampleSetup(int model, int seed) {
    CarSetup s;
    s.model = model;
    s.paint = seed + 1;
    s.body = seed % 3 - 1;
    s.wheel = seed + 2;
    s.vinylColour = 0x0F0A;
    s.vinyl = seed + 3;
    s.neon = seed + 4;
    s.extra = -seed;
    // Both flags are set on purpose: they are not stored, so a test can see that they don't come
    // back from a file.
    s.locked = 1;
    s.silhouette = 1;
    for (int i = 0; i < kTuningPartCount; ++i) s.parts[i] = (i + seed) % 5;
    return s;
}

// Gives the fields recognisable values, often at a late index of an array, so a wrong offset or a
// short loop in the writer or reader shows up. A field added to the save needs a value here and a
// matching check in the round-trip test.
void fillCareer(Profile& p) {
    p.language = 2;
    p.volume = 55;
    p.optionByte1 = 7;
    p.optionByte2 = 8;
    p.useMph = 1;
    p.crashCamera = 0;
    p.aiEntry = 6;
    p.cash = 123456;
    p.careerWord1 = -5;
    p.careerWord2 = 77;
    p.careerLevel = 9;
    p.bestPrize[5][3] = 9000;
    p.bestPlace[2][1] = 1;
    p.raceSeen[4][0] = 1;
    p.cityBytes[1] = 0;
    p.careerCounters[61] = 42;
    p.careerFlagWords[2] = 0;
    p.careerFlagBytes[31] = 3;
    p.careerFlagTail[8] = 4;
    p.careerBytes[6] = 5;
    p.ownedSetups = {sampleSetup(1, 1), sampleSetup(2, 2)};
    // The models run 0, 1, 2 because entry i of this list belongs to model i.
    p.modelSetups = {sampleSetup(0, 3), sampleSetup(1, 4), sampleSetup(2, 5)};
    p.currentSetup = sampleSetup(2, 6);
    p.partStates[0] = kPartFitted;
    p.lastCar = 2;
    p.lastPaint = 4;
    p.lastCity = 3;
    p.lastEvent = 2;
    p.companion = 1;
    p.companionNew = 6;
    p.keyBindings[2][15] = 0x8000;
    p.raceChoice.words[2] = 11;
    p.raceChoice.racerSlots[7] = 30;
    p.raceChoice.records[3][4] = 9;
    p.optionByte3 = 2;
    p.autoThrottle = 0;
    p.nitroBlur = 0;
    p.minimap = 1;
}

// Leaves out locked and silhouette, which the stored form doesn't carry; callers check those two
// themselves.
void expectSameSetup(const CarSetup& a, const CarSetup& b) {
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.paint, b.paint);
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(a.wheel, b.wheel);
    EXPECT_EQ(a.vinylColour, b.vinylColour);
    EXPECT_EQ(a.vinyl, b.vinyl);
    EXPECT_EQ(a.neon, b.neon);
    EXPECT_EQ(a.extra, b.extra);
    EXPECT_EQ(0, std::memcmp(a.parts, b.parts, sizeof a.parts));
}

}  // namespace

TEST(Crc32, IsTheCommonCrc) {
    const char* text = "123456789";
    // 0xCBF43926 is the published check value of the common CRC-32 for these nine digits.
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
    // With no input the starting value and the final inversion cancel out to 0, and the null
    // pointer must not be read.
    EXPECT_EQ(crc32(nullptr, 0), 0u);
}

TEST(CarSetup, StoresPartStatesInOneByteAndLeavesTheFlags) {
    CarSetup s = sampleSetup(3, 4);
    s.parts[5] = kPartFitted;
    // A negative state must survive the single byte, so reading has to extend the sign: -1 is
    // stored as 0xFF and must not come back as 255.
    s.parts[6] = -1;
    ByteWriter w;
    s.write(w);
    ASSERT_EQ(w.size(), kStoredSetupSize);
    CarSetup back;
    ByteReader r(w.bytes());
    ASSERT_TRUE(back.read(r));
    expectSameSetup(back, s);
    EXPECT_EQ(back.parts[5], kPartFitted);
    // sampleSetup set both flags to 1, yet the set-up read back still has 0: reading doesn't touch
    // them.
    EXPECT_EQ(back.locked, 0);
    EXPECT_EQ(back.silhouette, 0);
    // One byte short of a stored set-up must make read return false.
    ByteReader shortInput(w.bytes().data(), kStoredSetupSize - 1);
    EXPECT_FALSE(back.read(shortInput));
}

TEST_F(ProfileFiles, SaveAndLoadRoundTripEveryField) {
    Profile saved;
    fillCareer(saved);
    ASSERT_TRUE(saved.save());
    std::vector<uint8_t> file = read("user.dat");
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(0, std::memcmp(file.data(), kHeader, 4));
    // The save is written under a temporary name first; none of it may remain after success.
    EXPECT_FALSE(exists("user.dat.tmp"));

    Profile loaded;
    loaded.currentSetup.locked = 1;  // the current set-up's flags are the loader's own
    ASSERT_TRUE(loaded.load(none, true));
    EXPECT_EQ(loaded.language, 2);
    EXPECT_EQ(loaded.volume, 55);
    EXPECT_EQ(loaded.optionByte1, 7);
    EXPECT_EQ(loaded.optionByte2, 8);
    EXPECT_EQ(loaded.useMph, 1);
    EXPECT_EQ(loaded.crashCamera, 0);
    EXPECT_EQ(loaded.aiEntry, 6);
    EXPECT_EQ(loaded.cash, 123456);
    EXPECT_EQ(loaded.careerWord1, -5);
    EXPECT_EQ(loaded.careerWord2, 77);
    EXPECT_EQ(loaded.careerLevel, 9);
    EXPECT_EQ(loaded.bestPrize[5][3], 9000);
    EXPECT_EQ(loaded.bestPlace[2][1], 1);
    EXPECT_EQ(loaded.raceSeen[4][0], 1);
    EXPECT_EQ(loaded.cityBytes[1], 0);
    EXPECT_EQ(loaded.careerCounters[61], 42);
    EXPECT_EQ(loaded.careerFlagWords[2], 0);
    EXPECT_EQ(loaded.careerFlagBytes[31], 3);
    EXPECT_EQ(loaded.careerFlagTail[8], 4);
    EXPECT_EQ(loaded.careerBytes[6], 5);
    ASSERT_EQ(loaded.ownedSetups.size(), 2u);
    ASSERT_EQ(loaded.modelSetups.size(), 3u);
    for (size_t i = 0; i < 2; ++i) expectSameSetup(loaded.ownedSetups[i], saved.ownedSetups[i]);
    for (size_t i = 0; i < 3; ++i) expectSameSetup(loaded.modelSetups[i], saved.modelSetups[i]);
    // These entries are created by the load, so their flags are 0 although the saved ones had 1.
    // The current set-up below keeps the 1 it was given before loading.
    EXPECT_EQ(loaded.ownedSetups[0].locked, 0);
    EXPECT_EQ(loaded.ownedSetups[0].silhouette, 0);
    expectSameSetup(loaded.currentSetup, saved.currentSetup);
    EXPECT_EQ(loaded.currentSetup.locked, 1);
    EXPECT_EQ(loaded.partStates[0], kPartFitted);
    EXPECT_EQ(loaded.lastCar, 2);
    EXPECT_EQ(loaded.lastPaint, 4);
    EXPECT_EQ(loaded.lastCity, 3);
    EXPECT_EQ(loaded.lastEvent, 2);
    EXPECT_EQ(loaded.companion, 1);
    EXPECT_EQ(loaded.companionNew, 6);
    EXPECT_EQ(0, std::memcmp(loaded.keyBindings, saved.keyBindings, sizeof saved.keyBindings));
    EXPECT_EQ(loaded.raceChoice.words[2], 11);
    EXPECT_EQ(loaded.raceChoice.racerSlots[7], 30);
    EXPECT_EQ(loaded.raceChoice.records[3][4], 9);
    EXPECT_EQ(loaded.optionByte3, 2);
    EXPECT_EQ(loaded.autoThrottle, 0);
    EXPECT_EQ(loaded.nitroBlur, 0);
    EXPECT_EQ(loaded.minimap, 1);
    // A good save is copied to the backup byte for byte.
    EXPECT_EQ(read("user.bak"), file);
}

TEST_F(ProfileFiles, NewProfileWritesItsPartAndKeepsTheRestOfTheBlock) {
    Profile p;
    p.initDefaults(none);
    p.modelSetups.resize(4);
    p.block[4095] = 0xAB;  // bytes past the written part are kept and covered by the CRC
    p.block[1700] = 0xCD;
    ASSERT_TRUE(p.save());
    std::vector<uint8_t> file = read("user.dat");
    ASSERT_EQ(file.size(), kFileSize);
    ByteReader r(file);
    // With no owned set-ups the model count follows the owned count directly, 4 bytes on. With n
    // owned it would sit n * kStoredSetupSize further.
    r.seek(kOwnedCountOffset);
    EXPECT_EQ(r.i32(), 0);
    r.seek(kOwnedCountOffset + 4);
    EXPECT_EQ(r.i32(), 4);
    EXPECT_EQ(file[4095], 0xAB);
    EXPECT_EQ(file[1700], 0xCD);
    // From here to the end of the block nothing is written by the fields, so apart from the two
    // marked bytes it must still be zero.
    size_t end = writtenSize(0, 4);
    for (size_t i = end; i < kBlockSize; ++i) {
        if (i == 4095 || i == 1700) continue;
        ASSERT_EQ(file[i], 0) << i;
    }

    Profile loaded;
    ASSERT_TRUE(loaded.load(none, true));
    EXPECT_EQ(loaded.block[4095], 0xAB);
    // A later save of the loaded profile still carries the tail.
    ASSERT_TRUE(loaded.save());
    EXPECT_EQ(read("user.dat")[4095], 0xAB);
}

TEST_F(ProfileFiles, AnyChangedByteFallsBackToTheBackup) {
    Profile saved;
    fillCareer(saved);
    ASSERT_TRUE(saved.save());
    std::vector<uint8_t> good = read("user.dat");
    // save leaves the backup alone, so the test puts one there itself.
    put("user.bak", good);
    // One byte each from the header, the fields, the tail past the written part and the stored
    // CRC. A change in any of these must make the check fail.
    for (size_t at : {size_t(0), size_t(25), size_t(3000), kBlockSize + 2}) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x01;
        put("user.dat", bad);
        Profile loaded;
        ASSERT_TRUE(loaded.load(none, true)) << at;
        EXPECT_EQ(loaded.cash, 123456) << at;
        // The backup was written back as the save.
        EXPECT_EQ(read("user.dat"), good) << at;
        EXPECT_EQ(read("user.bak"), good) << at;
    }
}

TEST_F(ProfileFiles, HeaderBytesAreNotChecked) {
    Profile saved;
    fillCareer(saved);
    ASSERT_TRUE(saved.writeBlock());
    // Changed after writeBlock, which would put the header back, and before writeFile, which
    // computes the CRC over the block as it now stands. The file is therefore consistent, and only
    // the header differs.
    saved.block[0] = 0x99;
    ASSERT_TRUE(saved.writeFile("user.dat"));
    Profile loaded;
    ASSERT_TRUE(loaded.load(none, false));
    EXPECT_EQ(loaded.cash, 123456);
}

// Every combination of the two files: only a file read whole and found bad counts as
// damaged, and it is renamed aside (replacing an older ".bad") only when a good save
// replaces it; a file that cannot be read is never touched and blocks every save of
// the run. Directories stand in for unreadable files (the tests may run as root).
TEST_F(ProfileFiles, EachStateOfTheSaveAndTheBackup) {
    Profile a, b;
    fillCareer(a);  // cash 123456
    // The two careers differ in cash, which tells which file a load has used.
    b.cash = 777;
    ASSERT_TRUE(a.writeBlock() && a.writeFile("career-a"));
    ASSERT_TRUE(b.writeBlock() && b.writeFile("career-b"));
    const std::vector<uint8_t> careerA = read("career-a"), careerB = read("career-b");
    std::vector<uint8_t> damaged = careerA;
    // One flipped bit with the old CRC kept: the file has its full length but fails the check.
    damaged[700] ^= 0x10;
    const std::vector<uint8_t> older = {'o', 'l', 'd'};

    // G: good, D: damaged, U: unreadable, M: missing; for the expectations also
    // A and B (the two careers), O (the older ".bad"), N (a new profile's save).
    struct Case {
        const char* files;  // user.dat, user.bak
        bool loaded;
        int32_t cash;
        const char* afterLoad;  // user.dat, user.bak, user.dat.bad, user.bak.bad
        bool saved;
        // Same four places as afterLoad. For "DG", load takes career B, moves the damaged save to
        // user.dat.bad and writes B as the save: BBDO. For "DD", load moves nothing; the next save
        // moves the damaged user.dat aside and writes the new one: NDDO.
        const char* afterSave;
    } cases[] = {
        {"GG", true, 123456, "AAOO", true, "AAOO"}, {"GD", true, 123456, "AAOD", true, "AAOD"},
        {"GU", true, 123456, "AUOO", true, "AUOO"}, {"GM", true, 123456, "AAOO", true, "AAOO"},
        {"DG", true, 777, "BBDO", true, "BBDO"},    {"DD", false, 0, "DDOO", true, "NDDO"},
        {"DU", false, 0, "DUOO", false, "DUOO"},    {"DM", false, 0, "DMOO", true, "NMDO"},
        {"UG", false, 0, "UBOO", false, "UBOO"},    {"UD", false, 0, "UDOO", false, "UDOO"},
        {"UU", false, 0, "UUOO", false, "UUOO"},    {"UM", false, 0, "UMOO", false, "UMOO"},
        {"MG", true, 777, "BBOO", true, "BBOO"},    {"MD", false, 0, "MDOO", true, "NDOO"},
        {"MU", false, 0, "MUOO", false, "MUOO"},    {"MM", false, 0, "MMOO", true, "NMOO"},
    };
    const char* const names[4] = {"user.dat", "user.bak", "user.dat.bad", "user.bak.bad"};
    auto place = [&](const char* name, char state, const std::vector<uint8_t>& good) {
        // The previous case may have left a directory here, which has to go with its contents
        // before a file can take the name. State M needs nothing more.
        std::filesystem::remove_all(root + "/" + name);
        if (state == 'G') put(name, good);
        if (state == 'D') put(name, damaged);
        // Putting a file inside makes the name itself a directory, which can't be read as a file
        // or replaced by one.
        if (state == 'U') put(std::string(name) + "/inside", {1});
    };
    auto expectFile = [&](const char* name, char expected) {
        SCOPED_TRACE(name);
        const std::string path = root + "/" + name;
        switch (expected) {
            case 'A':
                EXPECT_EQ(read(name), careerA);
                break;
            case 'B':
                EXPECT_EQ(read(name), careerB);
                break;
            case 'D':
                EXPECT_EQ(read(name), damaged);
                break;
            case 'O':
                EXPECT_EQ(read(name), older);
                break;
            case 'M':
                EXPECT_FALSE(exists(name));
                break;
            case 'U':
                EXPECT_TRUE(std::filesystem::is_directory(path));
                break;
            case 'N': {
                // A new save isn't compared byte for byte; it must pass readFile's check, and
                // parsing must give cash 0 rather than the 99 set before the load.
                Profile fresh;
                ASSERT_TRUE(fresh.readFile(name));
                fresh.parseBlock(none);
                EXPECT_EQ(fresh.cash, 0);
                break;
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        place("user.dat", c.files[0], careerA);
        place("user.bak", c.files[1], careerB);
        put("user.dat.bad", older);
        put("user.bak.bad", older);
        Profile p;
        // Neither a career's cash nor the new profile's 0, so a load that leaves the field alone
        // is noticed.
        p.cash = 99;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(p.load(none, true), c.loaded);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(p.cash, c.cash);
        // An unreadable file matters only when user.dat isn't good. "GU" loads and still saves,
        // while "UG" is blocked and doesn't fall back on its good backup.
        const bool unreadable = std::strchr(c.files, 'U') && c.files[0] != 'G';
        EXPECT_EQ(p.savingBlocked(), unreadable);
        EXPECT_EQ(err.find("could not be read") != std::string::npos, unreadable) << err;
        if (!c.loaded) {  // a new profile
            EXPECT_EQ(p.aiEntry, 4);
            EXPECT_EQ(p.lastCar, 7);
            EXPECT_EQ(p.keyBindings[0][9], 0x80040u);
        }
        for (int i = 0; i < 4; ++i) expectFile(names[i], c.afterLoad[i]);
        EXPECT_EQ(p.save(), c.saved);
        for (int i = 0; i < 4; ++i) expectFile(names[i], c.afterSave[i]);
        EXPECT_FALSE(exists("user.dat.tmp"));
    }
}

TEST_F(ProfileFiles, ShortFileIsBad) {
    Profile saved;
    ASSERT_TRUE(saved.save());
    const std::vector<uint8_t> good = read("user.dat");
    std::vector<uint8_t> file = good;
    // One byte less cuts into the CRC, so the file can't be checked.
    file.pop_back();
    put("user.dat", file);
    Profile loaded;
    EXPECT_FALSE(loaded.readFile("user.dat"));
    put("user.dat", {});
    EXPECT_FALSE(loaded.readFile("user.dat"));
    // A longer file is read for its first 4100 bytes.
    file = good;
    file.push_back(7);
    put("user.dat", file);
    EXPECT_TRUE(loaded.readFile("user.dat"));
}

TEST_F(ProfileFiles, SetupCountsMustFitTheBlock) {
    struct Case {
        int32_t owned, models;
        bool good;
    };
    // Owned and model set-ups share room for 20: 10 and 10 fit, 10 and 11 don't. Negative counts
    // and one near the int32 limit must be refused too, before they are used to work out a
    // position.
    const Case cases[] = {{0, 20, true},  {20, 0, true},  {10, 10, true},  {-1, 0, false},
                          {0, -1, false}, {21, 0, false}, {10, 11, false}, {0x7FFFFFFF, 0, false}};
    for (const Case& c : cases) {
        uint8_t block[kBlockSize] = {};
        ByteWriter w;
        w.i32(c.owned);
        std::memcpy(block + kOwnedCountOffset, w.bytes().data(), 4);
        // The model count's position depends on the owned count, so it is placed only when that
        // count is in range; otherwise the copy could land outside the block.
        if (c.owned >= 0 && c.owned <= 20) {
            ByteWriter m;
            m.i32(c.models);
            std::memcpy(block + kOwnedCountOffset + 4 + c.owned * kStoredSetupSize,
                        m.bytes().data(), 4);
        }
        EXPECT_EQ(Profile::checkBlock(block), c.good) << c.owned << " " << c.models;
        // The CRC is correct in each case, so a refused load is due to the counts alone.
        put("user.dat", image(block));
        Profile p;
        EXPECT_EQ(p.load(none, false), c.good) << c.owned << " " << c.models;
    }
}

TEST_F(ProfileFiles, LoadedIndicesAreKeptInRange) {
    Profile saved;
    saved.language = 9;
    saved.volume = 250;
    saved.aiEntry = -3;
    saved.careerLevel = 40;
    saved.lastCity = 6;
    saved.lastEvent = -1;
    saved.companion = 5;
    saved.lastCar = 200;
    // One entry for a catalogue of three cars, with a model number below zero.
    saved.modelSetups = {sampleSetup(-4, 1)};
    saved.keyBindings[0][3] = 0xFFFFFFFFu;
    ASSERT_TRUE(saved.save());

    static const char names[3][64] = {"aa", "bb", "cc"};
    CarCatalogue cars{names, 3};
    Profile p;
    ASSERT_TRUE(p.load(cars, true));
    EXPECT_EQ(p.language, 6);
    EXPECT_EQ(p.volume, 100);
    EXPECT_EQ(p.aiEntry, 0);
    EXPECT_EQ(p.careerLevel, 26);
    EXPECT_EQ(p.lastCity, 5);
    EXPECT_EQ(p.lastEvent, 0);
    EXPECT_EQ(p.companion, 2);
    // The limit comes from the catalogue: with three cars, 200 becomes the last index, 2.
    EXPECT_EQ(p.lastCar, 2);
    // Bits outside the bindable keys are dropped, and the others stay.
    EXPECT_EQ(p.keyBindings[0][3], Profile::kBindableKeys);
    // Entry i is model i's set-up: the list grows to the catalogue.
    ASSERT_EQ(p.modelSetups.size(), 3u);
    EXPECT_EQ(p.modelSetups[0].model, 0);
    EXPECT_EQ(p.modelSetups[2].model, 2);
    // The stored entry has body 0 (1 % 3 - 1), so -1 here shows that the added entry has default
    // values and isn't a copy of it.
    EXPECT_EQ(p.modelSetups[2].body, -1);
}

TEST_F(ProfileFiles, TooManySetupsAreRefusedBeforeAnythingIsWritten) {
    Profile p;
    p.ownedSetups.resize(10);
    p.modelSetups.resize(11);
    p.block[2000] = 0x42;
    // 10 + 11 is one too many. The refusal must come before the block is changed, which the marker
    // at 2000 confirms; with 10 + 10 the same profile saves.
    EXPECT_FALSE(p.save());
    EXPECT_FALSE(exists("user.dat"));
    EXPECT_EQ(p.block[2000], 0x42);
    p.modelSetups.resize(10);
    EXPECT_TRUE(p.save());
}

TEST_F(ProfileFiles, AFailedWriteLosesNeitherFile) {
    Profile first;
    fillCareer(first);
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(first.writeFile("user.bak"));
    std::vector<uint8_t> before = read("user.dat");

    Profile second;
    second.cash = 1;
    // The temporary file cannot be created ...
    ASSERT_EQ(mkdir((root + "/user.dat.tmp").c_str(), 0755), 0);
    EXPECT_FALSE(second.save());
    EXPECT_EQ(read("user.dat"), before);
    rmdir((root + "/user.dat.tmp").c_str());
    // ... or the disk is full.
    if (access("/dev/full", W_OK) == 0) {
        // Opening through the link works, but writing to /dev/full fails for lack of space, so
        // this reaches a later step than the directory did.
        ASSERT_EQ(symlink("/dev/full", (root + "/user.dat.tmp").c_str()), 0);
        EXPECT_FALSE(second.save());
        EXPECT_EQ(read("user.dat"), before);
        EXPECT_FALSE(exists("user.dat.tmp"));
    }

    // A damaged save with a good backup in a folder where nothing can be written:
    // the backup is used and stays.
    std::vector<uint8_t> damaged = before;
    damaged[100] ^= 0xFF;
    put("user.dat", damaged);
    ASSERT_EQ(mkdir((root + "/user.dat.tmp").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/user.bak.tmp").c_str(), 0755), 0);
    Profile third;
    EXPECT_TRUE(third.load(none, true));
    EXPECT_EQ(third.cash, 123456);
    EXPECT_EQ(read("user.bak"), before);
    // The damaged save is still under its own name: it is moved aside only when a good one can
    // take its place.
    EXPECT_EQ(read("user.dat"), damaged);
}

TEST_F(ProfileFiles, MissingFolderFailsToSave) {
    // Neither saving nor loading creates the folder for itself; both return false.
    host::setDataRoot(root + "/missing");
    Profile p;
    EXPECT_FALSE(p.save());
    EXPECT_FALSE(p.load(none, true));
}
