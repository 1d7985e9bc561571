/*
 * Writes small archives into a temporary data folder, opens their entries by name and compares
 * sizes, bytes and failures with what went in. Good archives come from writeBar; malformed ones
 * are laid out byte by byte with rawBar and addDirEntry. A name goes through openStream to the
 * archive index, which finds the archive and the entry, and the stream then reads inside that
 * entry's bounds. Several tests replace main.bar and open again at once, so they rely on put
 * making the index read the new file.
 */
#include "core/ArchiveStream.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/BarFormat.h"
#include "core/DataFiles.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The caller owns the stream openStream returns; a name that is not found or an entry that is
// refused gives null.
std::unique_ptr<Stream> open(const char* name, int flags = kOpenDataFile) {
    return std::unique_ptr<Stream>(openStream(name, flags));
}

// Reads size() bytes from the current position, so the stream must stand at its start. A negative
// size gives an empty result rather than a huge size_t.
Bytes readAll(Stream& s) {
    int32_t n = s.size();
    if (n < 0) return {};
    Bytes out(static_cast<size_t>(n));
    EXPECT_TRUE(s.readBytes(out.data(), out.size()));
    return out;
}

// A hand-made archive: header with the given D and E, directory bytes, data, padded with
// zeros to fileSize.
Bytes rawBar(const Bytes& directory, const Bytes& data, size_t fileSize = 1024, int64_t d = -1,
             int64_t e = -1) {
    // Header of 8 bytes, directory, then data at 8 + directory size. A negative d or e writes the
    // true size; the parameters are 64 bits wide so that any 32-bit value, such as 0xFFFFFFF0, can
    // be given as a false one.
    ByteWriter w;
    w.u32(static_cast<uint32_t>(d < 0 ? directory.size() : d));
    w.u32(static_cast<uint32_t>(e < 0 ? data.size() : e));
    w.bytes(directory);
    w.bytes(data);
    w.padTo(fileSize);
    return w.bytes();
}

// An entry is its name, a NUL and a big-endian word, so 200 is stored as 0, 0, 0, 200. The word
// holds the offset in the data area, plus kBarCompressedBit for a compressed entry. No size is
// stored: it follows from the next entry's offset, or from the end of the data area for the last
// one.
void addDirEntry(Bytes& dir, const std::string& name, uint32_t word) {
    dir.insert(dir.end(), name.begin(), name.end());
    dir.push_back(0);
    uint8_t b[4];
    writeBe32(b, word);
    dir.insert(dir.end(), b, b + 4);
}

class ArchiveStreamTest : public ArchiveTestFolder {};

TEST_F(ArchiveStreamTest, ReadsBackEveryEntryOfWrittenArchives) {
    const Bytes stored = noiseBytes(3000, 1);
    const Bytes packed = textBytes(20000);
    const Bytes autoText = textBytes(700);
    const Bytes autoNoise = noiseBytes(500, 2);
    // "dup" and "DUP" are one name to the index, and the later entry wins. "shared" is in two
    // archives, and the one in main.bar wins over the one in sounds.bar. The auto entries leave
    // the choice of storage to the writer.
    put("main.bar", writeBar({
                        {"Textures\\Noise.RLE", stored, BarStorage::Stored},
                        {"game\\Big.cfg", packed, BarStorage::Compressed},
                        {"game\\auto.txt", autoText},
                        {"game\\auto.bin", autoNoise},
                        {"empty", {}, BarStorage::Stored},
                        {"dup", {1, 2, 3}, BarStorage::Stored},
                        {"DUP", {4, 5}, BarStorage::Compressed},
                        {"shared", {'m'}, BarStorage::Stored},
                    }));
    put("sounds.bar", writeBar({{"shared", {'s'}}, {"Sounds\\Go.wav", stored}}));
    put("tracksc.bar", writeBar({{"tracks\\track03\\t.trk", packed}}));

    struct Case {
        const char* name;
        Bytes expected;
    } cases[] = {
        {"textures\\noise.rle", stored},
        {"GAME\\BIG.CFG", packed},
        {"game\\auto.txt", autoText},
        {"Game\\Auto.bin", autoNoise},
        {"empty", {}},
        {"dup", {4, 5}},
        {"shared", {'m'}},
        {"sounds\\go.wav", stored},
        {"TRACKS\\track03\\T.trk", packed},
    };
    for (const Case& c : cases) {
        // The way of opening must not change the bytes, so the text flag does no translation.
        for (int flags : {kOpenDataFile, kOpenDataText, kOpenDataWhole}) {
            SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(flags));
            auto s = open(c.name, flags);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->size(), static_cast<int32_t>(c.expected.size()));
            EXPECT_EQ(readAll(*s), c.expected);
            uint8_t extra;
            // readAll has left the position at the end, so one more byte must fail.
            EXPECT_FALSE(s->readBytes(&extra, 1));
            // Whole-file opens and compressed entries are in memory.
            if (flags == kOpenDataWhole || static_cast<ArchiveStream*>(s.get())->compressed()) {
                // The position is at the end by now, yet the reader covers the content from its
                // first byte.
                ByteReader r = s->contentReader();
                ASSERT_TRUE(r.ok());
                EXPECT_EQ(Bytes(r.data(), r.data() + r.size()), c.expected);
            }
        }
    }
    EXPECT_EQ(open("missing"), nullptr);
    // The folder is part of the name; the last part alone finds nothing.
    EXPECT_EQ(open("noise.rle"), nullptr);

    ArchiveIndex* index = ArchiveIndex::get();
    EXPECT_EQ(index->findCompressed("Dup"), 1);  // the last "dup" is the compressed one
    // lastSlot tells which archive the latest lookup hit, and a miss sets it to null, so it must
    // be read before the next lookup.
    EXPECT_EQ(index->lastSlot(), &index->slot(kArchiveMain));
    EXPECT_EQ(index->findOffset("nothing"), -1);
    EXPECT_EQ(index->findSize("nothing"), -1);
    // 0 means stored as well as not found; only lastSlot tells the two apart, as the sounds\go.wav
    // lookup below shows.
    EXPECT_EQ(index->findCompressed("nothing"), 0);
    EXPECT_EQ(index->lastSlot(), nullptr);
    EXPECT_EQ(index->findCompressed("game\\big.cfg"), 1);
    EXPECT_EQ(index->findCompressed("sounds\\go.wav"), 0);
    EXPECT_EQ(index->lastSlot(), &index->slot(kArchiveSounds));
}

TEST_F(ArchiveStreamTest, CompressedEntryCarriesItsSizeInBothHeaders) {
    const Bytes text = textBytes(5000);
    Bytes entry = compressBarEntry(text);
    ASSERT_GE(entry.size(), static_cast<size_t>(kBarCompressedHeaderSize));
    EXPECT_EQ(readBe32(entry.data()), 5000u);
    ByteReader r(entry);
    // The LZMA header holds the size as 64 bits, lowest byte first, read here as a low half of
    // 5000 and a high half of 0. The entry's own header in front holds it big-endian.
    r.seek(kBarLzmaOffset + kLzmaUnpackedSizeOffset);
    EXPECT_EQ(r.u32(), 5000u);
    EXPECT_EQ(r.u32(), 0u);
    Bytes out;
    ASSERT_TRUE(decodeCompressedEntry(entry.data(), entry.size(), out));
    EXPECT_EQ(out, text);
    EXPECT_EQ(compressBarEntry(text), entry);  // deterministic
}

TEST_F(ArchiveStreamTest, StoredEntriesOfOneArchiveReadInterleaved) {
    const Bytes a = noiseBytes(100, 3), b = noiseBytes(100, 4);
    put("carsa.bar", writeBar({{"a", a, BarStorage::Stored}, {"b", b, BarStorage::Stored}}));
    auto sa = open("a"), sb = open("b");
    ASSERT_TRUE(sa && sb);
    Bytes ra, rb;
    // Reading in turns shows that each stream keeps its own place: with one shared file position,
    // the second byte of "a" would come from elsewhere.
    for (int i = 0; i < 100; ++i) {
        // readS8 is signed, so byte 200 arrives as -56; the cast brings 200 back.
        ra.push_back(static_cast<uint8_t>(sa->readS8()));
        rb.push_back(static_cast<uint8_t>(sb->readS8()));
    }
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
}

TEST_F(ArchiveStreamTest, NamesStartingWithLowerCaseUAreTriedAsPlainFilesFirst) {
    put("main.bar", writeBar({{"ui\\menu\\a.bmp", {'a', 'r', 'c'}},
                              {"ui\\menu\\b.bmp", {'a', 'r', 'c'}},
                              {"Ui\\x.bmp", {'a', 'r', 'c'}}}));
    put("ui/menu/a.bmp", {'p', 'l', 'a', 'i', 'n'});
    put("Ui/x.bmp", {'p'});
    put("textures/only_plain.rle", {'p'});
    struct Case {
        const char* name;
        Bytes expected;
    } cases[] = {
        {"ui\\menu\\a.bmp", {'p', 'l', 'a', 'i', 'n'}},  // the plain file wins
        {"ui\\MENU\\A.BMP", {'p', 'l', 'a', 'i', 'n'}},  // plain names match any case too
        {"ui\\menu\\b.bmp", {'a', 'r', 'c'}},            // no plain file: the archive
        {"Ui\\x.bmp", {'a', 'r', 'c'}},                  // only a lower-case 'u' looks outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = open(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(readAll(*s), c.expected);
    }
    // Other data files are never looked for outside the archives.
    EXPECT_EQ(open("textures\\only_plain.rle"), nullptr);
    // The same file opens with this flag, so the null above comes from the lookup rule and not
    // from a missing file.
    EXPECT_NE(open("textures\\only_plain.rle", kOpenArchiveFile), nullptr);
}

TEST_F(ArchiveStreamTest, SeeksAndReadsStayInsideTheEntry) {
    const Bytes bytes = {10, 20, 30, 40, 50};
    // The neighbours hold other values, so a read that leaves its entry shows up as a 1 or a 2.
    put("main.bar", writeBar({{"before", {1, 1, 1}, BarStorage::Stored},
                              {"s", bytes, BarStorage::Stored},
                              {"c", bytes, BarStorage::Compressed},
                              {"e", {}, BarStorage::Stored},
                              {"after", {2, 2, 2}, BarStorage::Stored}}));
    for (const char* name : {"s", "c"}) {
        for (int flags : {kOpenDataFile, kOpenDataWhole}) {
            SCOPED_TRACE(std::string(name) + " flags " + std::to_string(flags));
            auto s = open(name, flags);
            ASSERT_NE(s, nullptr);
            uint8_t b[8] = {};
            // Positions are limited to 0 up to size - 1, so 5 becomes 4, the place of the 50.
            s->seekTo(5);  // at the size: the last byte
            EXPECT_EQ(s->readS8(), 50);
            s->seekTo(1000);
            // Two bytes from position 4 would end at 6, past the size of 5. Nothing is read in
            // part, and the next read still gets the 50.
            EXPECT_FALSE(s->readBytes(b, 2));  // past the end: fails, position kept
            EXPECT_EQ(s->readS8(), 50);
            EXPECT_EQ(s->readS8(), 0);  // at the end now
            s->seekTo(-7);              // never before the start
            EXPECT_EQ(s->readS8(), 10);
            s->seekTo(3);
            // Lowest byte first: 40 + 50 * 256 = 12840.
            EXPECT_EQ(s->readS16(), 50 * 256 + 40);
            s->seekTo(0);
            EXPECT_EQ(s->readS32(), 40 << 24 | 30 << 16 | 20 << 8 | 10);
            EXPECT_FALSE(s->readBytes(b, SIZE_MAX));
            // The position is 4 here, and 4 + (SIZE_MAX - 3) wraps to 0. The length must be
            // compared with the bytes that remain, not added to the position.
            EXPECT_FALSE(s->readBytes(b, SIZE_MAX - 3));
            EXPECT_EQ(s->readS8(), 50);
            EXPECT_FALSE(s->writeBytes(b, 1));
        }
    }
    auto e = open("e");
    ASSERT_NE(e, nullptr);
    uint8_t b = 0;
    EXPECT_EQ(e->size(), 0);
    EXPECT_TRUE(e->readBytes(&b, 0));
    // An empty entry has no last byte to go back to; size - 1 would be -1 and reach into the entry
    // before it.
    e->seekTo(10);
    EXPECT_FALSE(e->readBytes(&b, 1));  // not the last byte of "s"
    e->seekTo(-1);
    EXPECT_FALSE(e->readBytes(&b, 1));
}

TEST_F(ArchiveStreamTest, CompressedEntryIsDecodedPerOpenAndReleasedByClose) {
    const Bytes text = textBytes(4000);
    put("main.bar", writeBar({{"t", text, BarStorage::Compressed}}));
    auto a = open("t"), b = open("t");
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->dataPointer(), nullptr);
    // Each open decodes into a buffer of its own, so closing one stream leaves the other readable.
    EXPECT_NE(a->dataPointer(), b->dataPointer());
    EXPECT_EQ(Bytes(a->dataPointer(), a->dataPointer() + 4000), text);
    a->close();
    EXPECT_EQ(a->dataPointer(), nullptr);
    uint8_t x;
    EXPECT_FALSE(a->readBytes(&x, 1));
    EXPECT_EQ(readAll(*b), text);
    // Loading it whole keeps the decoded buffer rather than copying it.
    const uint8_t* decoded = b->dataPointer();
    ASSERT_TRUE(b->loadIntoMemory());
    EXPECT_TRUE(b->inMemory());
    EXPECT_EQ(b->dataPointer(), decoded);
    // The earlier readAll had left b at its end, so getting the whole text again shows that
    // loading also rewinds.
    EXPECT_EQ(readAll(*b), text);
    b->close();
    // Once loaded whole, the content stays after close, unlike that of a, which had only been
    // opened.
    ByteReader r = b->contentReader();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Bytes(r.data(), r.data() + r.size()), text);
}

TEST_F(ArchiveStreamTest, LastEntryRunsToTheEndOfTheDataArea) {
    Bytes dir;
    addDirEntry(dir, "first", 0);
    addDirEntry(dir, "Last", 4);
    Bytes data = {1, 2, 3, 4, 5, 6, 7};
    // E = 10 counts three of the padding zeros into the last entry; the rest of the file
    // lies beyond E.
    put("main.bar", rawBar(dir, data, 1024, -1, 10));
    // "first" has 4 - 0 = 4 bytes, up to the next offset; "last" has 10 - 4 = 6.
    auto first = open("first"), last = open("last");
    ASSERT_TRUE(first && last);
    EXPECT_EQ(readAll(*first), Bytes({1, 2, 3, 4}));
    EXPECT_EQ(readAll(*last), Bytes({5, 6, 7, 0, 0, 0}));
}

TEST_F(ArchiveStreamTest, FileShorterThan1024BytesIsNoArchive) {
    Bytes dir;
    addDirEntry(dir, "x", 0);
    // Header, directory and data take just 15 bytes, so the two files differ only in padding and
    // the length alone decides.
    put("main.bar", rawBar(dir, {9}, 1023));
    EXPECT_EQ(open("x"), nullptr);
    put("main.bar", rawBar(dir, {9}, 1024));
    auto s = open("x");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->readS8(), 9);
}

TEST_F(ArchiveStreamTest, MissingDataFolderFindsNothing) {
    host::setDataRoot(root + "/nowhere");
    // Drops the index built from the old folder, so the next open reads from the new root.
    ArchiveIndex::discard();
    EXPECT_EQ(open("game\\game.cfg"), nullptr);
    EXPECT_EQ(open("user.dat", kOpenPlainWhole), nullptr);
    EXPECT_EQ(open("ui\\menu\\a.bmp"), nullptr);
    // Even without a folder there is an index, with empty slots, so a lookup is a plain miss.
    ASSERT_NE(ArchiveIndex::get(), nullptr);
    EXPECT_EQ(ArchiveIndex::get()->slot(kArchiveMain).entries.size(), 0u);
}

TEST_F(ArchiveStreamTest, EntryOutlivesTheIndex) {
    put("main.bar", writeBar({{"a", noiseBytes(64, 5), BarStorage::Stored}}));
    auto s = open("a");
    ASSERT_NE(s, nullptr);
    // An open stream needs nothing more from the index, which may go while streams are in use.
    ArchiveIndex::discard();
    EXPECT_EQ(readAll(*s), noiseBytes(64, 5));
}

// Malformed archives: the whole archive is refused, its good names are not found either.
TEST_F(ArchiveStreamTest, MalformedDirectoriesRefuseTheArchive) {
    // Each case keeps a sound "good" entry, so its loss shows that one bad entry refuses the whole
    // archive.
    Bytes good;
    addDirEntry(good, "good", 0);
    Bytes noNul = good;
    noNul.insert(noNul.end(), {'b', 'a', 'd'});  // a name running to the end of D
    Bytes cutWord = good;
    cutWord.insert(cutWord.end(), {'b', 0, 0, 0});  // NUL, then only 2 bytes of the word
    Bytes farOffset = good;
    addDirEntry(farOffset, "far", 200);
    // Sizes come from neighbouring offsets, so "good" would have 4 - 8 = -4 bytes.
    Bytes backwards;
    addDirEntry(backwards, "good", 8);
    addDirEntry(backwards, "back", 4);
    Bytes data(16, 7);
    // The directory with "good" alone takes 9 bytes, so in a file of 1024 the largest data size
    // that fits is 1024 - 8 - 9 = 1007. One more must fail, and exactly 1007 must open.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"D beyond the file", rawBar(good, data, 1024, 2000)},
        {"E beyond the file", rawBar(good, data, 1024, -1, 1100)},
        {"D + E overflow 32 bits", rawBar(good, data, 1024, 0xFFFFFFF0, 0xFFFFFFF0)},
        {"D + E just over the file", rawBar(good, data, 1024, -1, 1024 - 8 - 9 + 1)},
        {"name not terminated in D", rawBar(noNul, data)},
        {"word cut by the end of D", rawBar(cutWord, data)},
        {"offset outside the data area", rawBar(farOffset, data)},
        {"negative size", rawBar(backwards, data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("main.bar", c.file);
        EXPECT_EQ(open("good"), nullptr);
        EXPECT_TRUE(ArchiveIndex::get()->slot(kArchiveMain).entries.empty());
    }
    // The exact fit is fine.
    put("main.bar", rawBar(good, data, 1024, -1, 1024 - 8 - 9));
    EXPECT_NE(open("good"), nullptr);
}

// Malformed compressed entries: the open fails, the archive's other entries still read.
TEST_F(ArchiveStreamTest, MalformedCompressedEntriesFailToOpen) {
    const Bytes text = textBytes(3000);
    const Bytes good = compressBarEntry(text);
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes e = good;
        std::copy(bytes.begin(), bytes.end(), e.begin() + at);
        return e;
    };
    // Changes only the entry's own size U and leaves the one in the LZMA header, so the two
    // disagree.
    auto withU = [&](uint32_t u) {
        Bytes e = good;
        writeBe32(e.data(), u);
        return e;
    };
    Bytes corrupt = good;
    // Starts 10 bytes past the headers, so both still read as valid and the failure has to come
    // from decoding. XOR with a non-zero value changes every byte it touches.
    for (size_t i = kBarCompressedHeaderSize + 10; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
    const size_t props = kBarLzmaOffset + kLzmaPropertiesOffset;
    const size_t sizeHigh = kBarLzmaOffset + kLzmaUnpackedSizeOffset + 4;
    // An LZMA properties byte is (pb * 5 + lp) * 9 + lc, at most (4 * 5 + 4) * 9 + 8 = 224, so 225
    // is the first impossible value. 4 + 9 * 1 means lc 4 and lp 1, a sum of 5. Eight bytes of
    // 0xFF in the size field are the format's mark for an unknown size, which is refused here.
    struct Case {
        const char* what;
        Bytes entry;
    } cases[] = {
        {"shorter than its header", Bytes(good.begin(), good.begin() + 16)},
        {"only the header", Bytes(good.begin(), good.begin() + kBarCompressedHeaderSize)},
        {"U above the limit", withU(kBarMaxUnpackedSize + 1)},
        {"U larger than the data gives", withU(3001)},
        {"U 0xFFFFFFFF", withU(0xFFFFFFFFu)},
        {"properties byte 225", patched(props, {225})},
        {"properties lc + lp above 4", patched(props, {4 + 9 * 1})},
        {"size field above 32 bits", patched(sizeHigh, {0, 0, 1, 0})},
        {"size field unknown",
         patched(sizeHigh - 4, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"corrupt data", corrupt},
        {"data cut short", Bytes(good.begin(), good.end() - good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes dir;
        addDirEntry(dir, "bad", kBarCompressedBit | 0);
        // The offset of "ok" also ends "bad", so the broken entry gets exactly its own bytes.
        addDirEntry(dir, "ok", static_cast<uint32_t>(c.entry.size()));
        Bytes data = c.entry;
        data.insert(data.end(), {1, 2, 3});
        // At least 1024 bytes, as a shorter file is no archive and "ok" would then fail for
        // another reason.
        put("main.bar", rawBar(dir, data, std::max<size_t>(1024, 8 + dir.size() + data.size())));
        EXPECT_EQ(open("bad"), nullptr);
        EXPECT_EQ(open("bad", kOpenDataWhole), nullptr);
        auto ok = open("ok");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(readAll(*ok), Bytes({1, 2, 3}));
    }
    // U below what the stream holds: U governs, the first U bytes are the content.
    Bytes dir;
    addDirEntry(dir, "short", kBarCompressedBit);
    put("main.bar", rawBar(dir, withU(100), std::max<size_t>(1024, 8 + dir.size() + good.size())));
    auto s = open("short");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(readAll(*s), Bytes(text.begin(), text.begin() + 100));
}

}  // namespace
