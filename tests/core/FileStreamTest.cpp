/*
 * Checks the file streams by writing, reading and deleting small files in a test folder. Data goes
 * out through a write stream and comes back through one opened whole, or a prepared file is read
 * piece by piece. The open mode decides whether the content can be viewed in memory, and failures
 * show as null streams, false or zero results.
 */
#include "core/FileStream.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/DataFiles.h"
#include "tests/core/ArchiveTestFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PlainFileTest : public ArchiveTestFolder {};

TEST_F(PlainFileTest, SaveFileWritesReadsWholeAndDeletes) {
    const Bytes block = noiseBytes(4100, 9);
    {
        // The inner scope ends the writer's life before the same name is opened for reading.
        std::unique_ptr<Stream> out(openStream("user.dat", kOpenPlainWrite));
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(out->writeBytes(block.data(), block.size()));
        out->flush();
    }
    std::unique_ptr<Stream> in(openStream("user.dat", kOpenPlainWhole));
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(in->inMemory());
    EXPECT_EQ(in->size(), 4100);
    ByteReader r = in->contentReader();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Bytes(r.data(), r.data() + r.size()), block);
    Bytes back(4100);
    EXPECT_TRUE(in->readBytes(back.data(), back.size()));
    EXPECT_EQ(back, block);
    // A seek beyond the end lands on the last byte, not after it: position 99999 in 4100 bytes
    // becomes 4099, so the next read still gives a byte.
    in->seekTo(99999);
    EXPECT_EQ(static_cast<uint8_t>(in->readS8()), block.back());
    in.reset();

    EXPECT_FALSE(deleteDataFile("user.dat"));  // false: deleted
    EXPECT_TRUE(deleteDataFile("user.dat"));   // true: nothing to delete
    EXPECT_EQ(openStream("user.dat", kOpenPlainWhole), nullptr);
}

TEST_F(PlainFileTest, ShortReadFailsAndKeepsThePosition) {
    put("game/x.bin", {1, 2, 3, 4, 5});
    // The file was put with a forward slash, and the backslash path must find it.
    std::unique_ptr<Stream> s(openStream("game\\x.bin", kOpenArchiveFile));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->inMemory());
    EXPECT_EQ(s->size(), 5);
    uint8_t b[8];
    EXPECT_EQ(s->readS16(), 0x0201);
    // Three bytes are left after the first two, so asking for four fails. The 3 read next shows
    // that the failed read consumed nothing.
    EXPECT_FALSE(s->readBytes(b, 4));
    EXPECT_EQ(s->readS8(), 3);
    EXPECT_TRUE(s->readBytes(b, 0));
    EXPECT_EQ(s->readS16(), 0x0504);
    EXPECT_EQ(s->readS32(), 0);             // past the end
    EXPECT_FALSE(s->contentReader().ok());  // not in memory
    s->close();
    EXPECT_FALSE(s->readBytes(b, 1));
    EXPECT_EQ(s->size(), -1);
}

TEST_F(PlainFileTest, EmptyFileOpensWholeAsEmptyContent) {
    put("user.bak", {});
    std::unique_ptr<Stream> s(openStream("user.bak", kOpenPlainWhole));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 0);
    // Empty content is a success with size 0, unlike the refused view of a stream that is not in
    // memory.
    ByteReader r = s->contentReader();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.size(), 0u);
}

TEST_F(PlainFileTest, PathsOutsideTheDataFolderOpenNothing) {
    // With this file present, a lookup that merely dropped the leading ".." would find it and fail
    // the test.
    put("inside.dat", {1});
    for (const char* path :
         {"C:\\user.dat", "c:user.dat", "..\\inside.dat", "game\\..\\..\\x", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(openStream(path, kOpenPlainWhole), nullptr);
        EXPECT_EQ(openStream(path, kOpenPlainWrite), nullptr);
        EXPECT_TRUE(deleteDataFile(path));
    }
    EXPECT_EQ(openStream(nullptr, kOpenDataFile), nullptr);
    // A name too long for the path buffer is refused, not cut.
    std::string longName(300, 'a');
    EXPECT_EQ(openStream(longName.c_str(), kOpenPlainWrite), nullptr);
}

}  // namespace
