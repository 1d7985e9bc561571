/*
 * Checks the tuning table from bytes to bonuses. The first tests build a config in memory, write
 * it to bytes and parse it back, then feed the parser cut, patched or out-of-range input. The
 * bonus tests skip the bytes: they fill a config and a car setup directly and compare the scaled
 * sums. The last test loads the same bytes through an archive.
 */
#include "world/TuningConfig.h"

#include <gtest/gtest.h>

#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/TuningCfgWriter.h"

namespace {

// Top speed cycles through -3..3 and power through 0..2, so signed fields are covered: part 8 gets
// level 8, top speed -2 and power 2. The groups name parts 0..4 whatever the count.
TuningConfig sampleConfig(int parts) {
    TuningConfig c;
    for (int i = 0; i < parts; ++i) {
        TuningPart p;
        p.name = "part" + std::to_string(i);
        p.level = static_cast<int8_t>(i % 27);
        p.topSpeed = static_cast<int8_t>(i % 7 - 3);
        p.acceleration = 2;
        p.braking = -1;
        p.power = static_cast<int8_t>(i % 3);
        c.parts.push_back(p);
    }
    c.texts = {"a", "b"};
    // The empty third group checks that a group without parts survives the round trip.
    c.groups = {{0, 1, 2}, {3, 4}, {}};
    c.textPairs = {{"x", "y"}};
    return c;
}

TuningPart part(int8_t top, int8_t accel, int8_t brake, int8_t power) {
    TuningPart p;
    p.topSpeed = top;
    p.acceleration = accel;
    p.braking = brake;
    p.power = power;
    return p;
}

}  // namespace

TEST(TuningConfig, RoundTripsThroughTheWriter) {
    TuningConfig c = sampleConfig(122);
    std::vector<uint8_t> bytes = writeTuningConfig(c);
    TuningConfig back;
    ASSERT_TRUE(parseTuningConfig(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.parts, c.parts);
    EXPECT_EQ(back.texts, c.texts);
    EXPECT_EQ(back.groups, c.groups);
    EXPECT_EQ(back.textPairs, c.textPairs);
    EXPECT_EQ(back.groupOf(4), 1);
    EXPECT_EQ(back.groupOf(100), -1);
}

TEST(TuningConfig, RefusesWhatDoesNotLieInsideTheFile) {
    const std::vector<uint8_t> good = writeTuningConfig(sampleConfig(5));
    TuningConfig out;
    // Stops one byte short of the full size: each shorter length, zero included, has to be
    // refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(parseTuningConfig(good.data(), n, out)) << n;
    struct Patch {
        size_t at;
        uint8_t value;
    };
    const Patch patches[] = {
        {0, 200},    // more parts than the table holds
        {11, 0x80},  // table 0 offset far outside
        {4, 50},     // more categories than the file holds
    };
    for (const Patch& p : patches) {
        // A fresh copy per patch, so a refusal comes from that one byte alone.
        std::vector<uint8_t> bad = good;
        bad[p.at] = p.value;
        EXPECT_FALSE(parseTuningConfig(bad.data(), bad.size(), out)) << p.at;
    }
    // A group naming part 122 or more is refused.
    TuningConfig c = sampleConfig(5);
    // Part numbers run 0..121, so 122 is the first one outside.
    c.groups[0].push_back(122);
    std::vector<uint8_t> bytes = writeTuningConfig(c);
    EXPECT_FALSE(parseTuningConfig(bytes.data(), bytes.size(), out));
}

TEST(TuningBonuses, SumsFittedPartsAndScalesTowardZero) {
    TuningConfig c;
    c.parts.resize(kTuningPartCount);
    c.parts[0] = part(3, 10, -10, 50);
    c.parts[1] = part(-6, 0, 0, 0);
    c.parts[2] = part(100, 100, 100, 100);  // owned, not fitted
    c.parts[121] = part(0, 0, 3, -1);
    CarSetup s;
    s.parts[0] = kPartFitted;
    s.parts[2] = kPartOwned;
    s.parts[121] = kPartFitted;
    TuningBonuses b = tuningBonuses(s, &c, false);
    EXPECT_EQ(b.topSpeed, 0);      // 3 x 25 / 100
    EXPECT_EQ(b.acceleration, 3);  // 10 x 38 / 100
    // Rounding down would give -5 here: -469 / 100 is -4 only when cut toward zero.
    EXPECT_EQ(b.braking, -4);      // -7 x 67 / 100
    EXPECT_EQ(b.power, 35);        // 49 x 72 / 100
    // A new part must not count: with part 0 included the sum would be -9 and the result -2.
    s.parts[0] = kPartNew;
    s.parts[1] = kPartFitted;
    EXPECT_EQ(tuningBonuses(s, &c, false).topSpeed, -1);  // -6 x 25 / 100 truncates toward zero
    s.parts[1] = kPartOwned;
    s.parts[0] = kPartFitted;
    c.parts[0].topSpeed = -3;
    EXPECT_EQ(tuningBonuses(s, &c, false).topSpeed, 0);
    // The flag's 15 joins the sum before the scaling: 12 x 25 / 100.
    EXPECT_EQ(tuningBonuses(s, &c, true).topSpeed, 3);  // (-3 + 15) x 25 / 100
}

TEST(TuningBonuses, MissingPartsCountAsZero) {
    TuningConfig c = sampleConfig(3);
    CarSetup s;
    for (int32_t& p : s.parts) p = kPartFitted;
    TuningBonuses b = tuningBonuses(s, &c, false);
    // Parts 0..2 only: top speed -3 -2 -1, acceleration 6, braking -3, power 0 + 1 + 2.
    EXPECT_EQ(b.topSpeed, -1);
    EXPECT_EQ(b.acceleration, 2);
    EXPECT_EQ(b.braking, -2);
    EXPECT_EQ(b.power, 2);
    EXPECT_EQ(c.requiredLevel(2), 2);
    // A part beyond the list reports level 127.
    EXPECT_EQ(c.requiredLevel(3), 127);
    TuningBonuses none = tuningBonuses(s, nullptr, true);
    // Without a config the flag still adds its 15: 15 x 25 / 100.
    EXPECT_EQ(none.topSpeed, 3);
    EXPECT_EQ(none.power, 0);
}

class TuningConfigFiles : public ArchiveTestFolder {};

TEST_F(TuningConfigFiles, LoadsFromTheArchivesAndIsNullWhenMissingOrBad) {
    EXPECT_EQ(loadTuningConfig(), nullptr);
    put("main.bar", writeBar({{"game\\tuning.cfg", writeTuningConfig(sampleConfig(122))}}));
    std::unique_ptr<TuningConfig> c = loadTuningConfig();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parts.size(), 122u);
    // Same archive name again, so the next load must read the new content, not reuse the earlier
    // result.
    put("main.bar", writeBar({{"game\\tuning.cfg", std::vector<uint8_t>(10, 0xFF)}}));
    EXPECT_EQ(loadTuningConfig(), nullptr);
}
