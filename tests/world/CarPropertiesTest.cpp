/*
 * Checks how a car description is read and what CarProperties makes of it. The parser tests
 * round-trip entries through the writer and then feed it cut or altered bytes. The table tests go
 * from RcEntries through writeCarDescription into a CarProperties built by the helper below, with
 * a set of paths standing in for the archive probe. The fixture test at the end takes the other
 * route, where the one-argument constructor finds the description and the car's files in a real
 * archive.
 */
#include "world/CarProperties.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/RcWriter.h"

namespace {

// The lambda holds its own copy of the set, so the probe outlives the argument. Paths must match
// to the letter, backslash and case included.
CarProperties::FileProbe filesOf(std::set<std::string> files) {
    return [files](const std::string& path) { return files.count(path) != 0; };
}

// The byte vector dies when this returns, so whatever the tests ask of the object later must not
// depend on pointers into it.
std::unique_ptr<CarProperties> make(const RcEntries& e, std::set<std::string> files = {},
                                    const char* model = "vexa") {
    std::vector<uint8_t> bytes = writeCarDescription(e);
    return std::make_unique<CarProperties>(model, bytes.data(), bytes.size(),
                                           filesOf(std::move(files)));
}

}  // namespace

TEST(CarDescription, RoundTripsThroughTheWriter) {
    RcEntries e;
    e.ints = {{"weight", 1450}, {"vPaint", -2}, {"DisableNeon", 0}};
    e.texts = {{"sticker1", "vexa_v1"}, {"wheelfile0", "w01"}, {"palette1", "#f0a"}, {"empty", ""}};
    std::vector<uint8_t> bytes = writeCarDescription(e);
    RcEntries back;
    ASSERT_TRUE(parseCarDescription(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.ints, e.ints);
    EXPECT_EQ(back.texts, e.texts);
}

// Starts from a small valid file with one integer and one text entry, so each refusal comes from
// the one change made to it.
TEST(CarDescription, RefusesOffsetsAndStringsOutsideTheFile) {
    RcEntries e;
    e.ints = {{"weight", 1}};
    e.texts = {{"sticker1", "abc"}};
    const std::vector<uint8_t> good = writeCarDescription(e);
    RcEntries out;
    // Every cut of the file loses a string's terminator or an entry.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(parseCarDescription(good.data(), n, out)) << n;
    std::vector<uint8_t> bad = good;
    bad[7] = 0x7F;  // key offset of the integer entry far past the end
    EXPECT_FALSE(parseCarDescription(bad.data(), bad.size(), out));
    bad = good;
    bad[2] = 100;  // more text entries than the file holds
    EXPECT_FALSE(parseCarDescription(bad.data(), bad.size(), out));
    // Negative counts read no entries.
    bad = good;
    bad[0] = 0x80;
    bad[2] = 0xFF;
    // Setting the top bits of bytes 0 and 2 turns both counts negative, which is accepted as an
    // empty file and not refused. The out tables went through the refused parses above, so this
    // also shows that nothing of those remains.
    ASSERT_TRUE(parseCarDescription(bad.data(), bad.size(), out));
    EXPECT_TRUE(out.ints.empty());
    EXPECT_TRUE(out.texts.empty());
}

// A sticker is looked up by its key number, gaps included, while wheels are renumbered without
// gaps: keys 0, 4 and 49 become 0, 1 and 2. An unknown sticker gives null, an unknown wheel the
// name "bad".
TEST(CarProperties, StickersKeepTheirNumbersAndWheelsArePacked) {
    RcEntries e;
    e.texts = {{"sticker1", "vexa_a"}, {"sticker7", ""},   {"sticker9", "vexa_b"},
               {"wheelfile0", "w01"},  {"wheelfile3", ""}, {"wheelfile4", "W04"},
               {"wheelfile49", "w25"}};
    auto p = make(e);
    EXPECT_EQ(p->stickerCount(), 2);
    EXPECT_STREQ(p->stickerAt(1), "vexa_a");
    EXPECT_EQ(p->stickerAt(7), nullptr);
    EXPECT_STREQ(p->stickerAt(9), "vexa_b");
    EXPECT_EQ(p->stickerAt(0), nullptr);
    EXPECT_EQ(p->stickerAt(50), nullptr);
    EXPECT_EQ(p->wheelCount(), 3);
    EXPECT_STREQ(p->wheelFile(0), "w01");
    EXPECT_STREQ(p->wheelFile(1), "W04");  // key 3 is empty: key 4 moves up
    EXPECT_STREQ(p->wheelFile(2), "w25");
    EXPECT_STREQ(p->wheelFile(3), "bad");
    EXPECT_STREQ(p->wheelFile(-1), "bad");
}

TEST(CarProperties, PalettesTakeTheColoursOfTheirKeysInOrder) {
    RcEntries e;
    e.texts = {
        {"palette1", "#f0a"}, {"palette2", "#F0A"}, {"palette3", "#12345"}, {"palette4", "#1g2"}};
    // The numbers in the file names may have gaps. Palettes are indexed by their position among
    // the files found, and index i takes the key palette(i + 1), whatever the file's own number
    // is.
    auto p = make(e, {"Cars\\vexa.01.p", "Cars\\vexa.02.p", "Cars\\vexa.05.p", "Cars\\vexa.19.p"});
    ASSERT_EQ(p->paletteCount(), 4);
    EXPECT_EQ(p->paletteColourAt(0), 0x0F0A);  // file 01, key 1
    EXPECT_EQ(p->paletteColourAt(1), 0x0F0A);  // upper case
    EXPECT_EQ(p->paletteColourAt(2), 0x08DF);  // file 05 takes key 3: five characters
    EXPECT_EQ(p->paletteColourAt(3), 0x08DF);  // not hexadecimal
    EXPECT_EQ(p->paletteColourAt(4), 0x08DF);
    EXPECT_EQ(p->paletteColourAt(-1), 0x08DF);
}

// With a key given twice the first entry wins, so weight stays 1300 and not 9. A missing key reads
// as 0 or as empty text, and a mere prefix such as "nam" does not match.
TEST(CarProperties, KeysAreExactAndCaseSensitive) {
    RcEntries e;
    e.ints = {{"weight", 1300}, {"Weight", 5}, {"weight", 9}, {"DisableNeon", 0}};
    e.texts = {{"name", "first"}, {"name", "second"}};
    auto p = make(e);
    EXPECT_EQ(p->getInt("weight"), 1300);
    EXPECT_EQ(p->getInt("WEIGHT"), 0);
    EXPECT_EQ(p->getIntText("Weight"), "5");
    EXPECT_STREQ(p->getString("name"), "first");
    EXPECT_STREQ(p->getString("nam"), "");
    EXPECT_EQ(p->neonAllowed, 1);  // DisableNeon = 0
    e.ints = {{"DisableNeon", 3}};
    EXPECT_EQ(make(e)->neonAllowed, 0);
}

// vBody counts from one, so 2 becomes body 1. There is no vVinyl key, so the 7 set beforehand
// survives, but vNeon exists with the value 0 and does overwrite the 5.
TEST(CarProperties, DefaultLookFillsOnlyTheKeysThatExist) {
    RcEntries e;
    e.ints = {{"vPaint", 3}, {"vBody", 2}, {"vVinylcolor", 0x0F00}, {"vNeon", 0}};
    CarSetup s;
    s.vinyl = 7;
    s.neon = 5;
    make(e)->fillDefaultSetup(s);
    EXPECT_EQ(s.paint, 3);
    EXPECT_EQ(s.body, 1);
    EXPECT_EQ(s.vinylColour, 0x0F00);
    EXPECT_EQ(s.vinyl, 7);
    EXPECT_EQ(s.neon, 0);
}

TEST(CarProperties, BodyKitsAreCountedByThePrefix) {
    auto p = make({}, {"Cars\\vex_t0.obj", "Cars\\vex_t2.obj", "Cars\\vex_t8.obj"}, "vexa");
    EXPECT_STREQ(p->prefix, "vex");
    EXPECT_EQ(p->bodyKitCount(), 2);
    // The name is put together from prefix and number, whether or not such a file exists: vex_t1
    // is not in the set here.
    EXPECT_EQ(p->bodyKitName(1), "vex_t1");
    EXPECT_STREQ(make({}, {}, "ab")->prefix, "ab");
}

// Palette files are still probed without a description, so the car has one palette, in the
// fallback colour because no key names another.
TEST(CarProperties, MissingDescriptionGivesEmptyTables) {
    CarProperties p("nothing", nullptr, 0, filesOf({"Cars\\nothing.01.p"}));
    EXPECT_FALSE(p.loaded());
    EXPECT_EQ(p.stickerCount(), 0);
    EXPECT_EQ(p.wheelCount(), 0);
    EXPECT_STREQ(p.wheelFile(0), "bad");
    EXPECT_EQ(p.neonAllowed, 1);
    EXPECT_EQ(p.getInt("weight"), 0);
    EXPECT_EQ(p.paletteCount(), 1);
    EXPECT_EQ(p.paletteColourAt(0), 0x08DF);
    CarSetup s;
    p.fillDefaultSetup(s);
    EXPECT_EQ(s.body, -1);
    EXPECT_EQ(s.paint, 0);
}

TEST(CarProperties, ItemCodesMatchTheLoweredName) {
    EXPECT_EQ(CarProperties::itemTextId("c300_t0"), 953);
    EXPECT_EQ(CarProperties::itemTextId("W01"), 1041);
    EXPECT_EQ(CarProperties::itemTextId("z35_t4"), 1092);
    EXPECT_EQ(CarProperties::itemTextId("w011"), -1);  // longer than every matching code
    EXPECT_EQ(CarProperties::itemTextId(""), -1);
    RcEntries e;
    // No code matches w99, so the display name is the placeholder text.
    e.texts = {{"wheelfile0", "w99"}};
    EXPECT_EQ(make(e)->itemDisplayName(0), "@@ BAD NAME @@");
    // Past the list the wheel is "bad", which has a text of its own.
    EXPECT_EQ(CarProperties::itemTextId(make(e)->wheelFile(1)), 955);
}

class CarPropertiesFiles : public ArchiveTestFolder {};

// The palette and model entries hold filler bytes, as their presence is what gets counted. File 03
// is the sole palette, so it becomes index 0 and takes palette1.
TEST_F(CarPropertiesFiles, LoadsTheDescriptionAndProbesTheArchives) {
    RcEntries e;
    e.ints = {{"weight", 1200}};
    e.texts = {{"palette1", "#00f"}};
    put("main.bar", writeBar({{"Cars\\vexa.rc", writeCarDescription(e)},
                              {"Cars\\vexa.03.p", std::vector<uint8_t>(40, 1)},
                              {"Cars\\vex_t1.obj", std::vector<uint8_t>(40, 2)}}));
    CarProperties p("vexa");
    EXPECT_TRUE(p.loaded());
    EXPECT_EQ(p.getInt("weight"), 1200);
    EXPECT_EQ(p.paletteCount(), 1);
    EXPECT_EQ(p.paletteColourAt(0), 0x000F);
    EXPECT_EQ(p.bodyKitCount(), 1);
    EXPECT_FALSE(CarProperties("other").loaded());
    EXPECT_FALSE(CarProperties("..\\vexa").loaded());
}
