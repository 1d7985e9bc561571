// The default car descriptions and tuning table of the data builder, read back
// through the game's own readers.
#include <gtest/gtest.h>

#include <set>

#include "app/Profile.h"
#include "tests/core/ArchiveTestFolder.h"
#include "tools/BarWriter.h"
#include "tools/RcWriter.h"
#include "tools/TuningCfgWriter.h"
#include "tools/gen/CarDescriptions.h"
#include "tools/gen/GameConfigContent.h"
#include "tools/gen/TuningTable.h"
#include "world/CarProperties.h"

namespace {

// Maps a car's place in the catalogue to its column in the two count tables below, which are not
// in catalogue order. Car 1 has column 0, so it should have 1 vinyl and 1 extra wheel.
constexpr int kTuningColumn[9] = {3, 0, 8, 2, 6, 7, 5, 1, 4};
constexpr int kVinylCounts[9] = {1, 4, 0, 0, 4, 0, 0, 4, 3};
// Counts leave out the stock wheel, so the test adds one: car 0 has column 3, count 0, and must
// still show 1 wheel.
constexpr int kWheelCounts[9] = {1, 3, 3, 0, 3, 2, 3, 3, 2};

// Writes the look to bytes and parses them again without an archive. The predicate answers which
// palette files exist, with paints numbered from 01, so two paints of a model give its .01.p and
// .02.p.
std::unique_ptr<CarProperties> readBack(const CarLook& look) {
    std::vector<uint8_t> bytes = writeCarDescription(carDescription(look));
    std::set<std::string> palettes;
    char path[64];
    for (size_t i = 1; i <= look.paints.size(); ++i) {
        std::snprintf(path, sizeof path, "Cars\\%s.%02zu.p", look.model.c_str(), i);
        palettes.insert(path);
    }
    // The set is captured by value because the local one is gone once this function returns.
    return std::make_unique<CarProperties>(
        look.model.c_str(), bytes.data(), bytes.size(),
        [palettes](const std::string& p) { return palettes.count(p) != 0; });
}

}  // namespace

TEST(DefaultCarData, EveryCatalogueCarHasTheLookTheShopOffers) {
    const auto& cars = defaultGameConfig().cars;
    const auto& looks = defaultCarLooks();
    // Must stop the test on a mismatch, since the loop indexes both lists with the same m.
    ASSERT_EQ(looks.size(), cars.size());
    for (size_t m = 0; m < looks.size(); ++m) {
        SCOPED_TRACE(looks[m].model);
        EXPECT_EQ(looks[m].model, cars[m].name);
        auto p = readBack(looks[m]);
        ASSERT_TRUE(p->loaded());
        EXPECT_GE(p->paletteCount(), 2);  // the paint category needs two
        for (int i = 0; i < p->paletteCount(); ++i)
            EXPECT_NE(p->paletteColourAt(i), CarProperties::kDefaultColour);
        // The tables cover nine cars; a later one is expected to have no vinyls and just one
        // wheel.
        int vinyls = m < 9 ? kVinylCounts[kTuningColumn[m]] : 0;
        int wheels = m < 9 ? kWheelCounts[kTuningColumn[m]] + 1 : 1;
        EXPECT_EQ(p->stickerCount(), vinyls);
        // Stickers count from 1, while wheels and palettes count from 0.
        for (int n = 1; n <= vinyls; ++n) EXPECT_NE(p->stickerAt(n), nullptr);
        ASSERT_EQ(p->wheelCount(), wheels);
        for (int i = 0; i < wheels; ++i)
            EXPECT_GE(CarProperties::itemTextId(p->wheelFile(i)), 1041);
        EXPECT_GT(p->getInt("weight"), 0);
        CarSetup s;
        p->fillDefaultSetup(s);
        EXPECT_EQ(s.body, -1);
        // A vinyl number may equal the count because stickers start at 1; paint is a zero-based
        // index and must stay below its count.
        EXPECT_LE(s.vinyl, vinyls);
        EXPECT_LT(s.paint, p->paletteCount());
    }
}

TEST(DefaultCarData, TuningTableHoldsTheShopsGroups) {
    const TuningConfig& c = defaultTuningConfig();
    std::vector<uint8_t> bytes = writeTuningConfig(c);
    TuningConfig back;
    ASSERT_TRUE(parseTuningConfig(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.parts.size(), size_t(kTuningPartCount));
    ASSERT_EQ(back.groups.size(), 15u);
    EXPECT_EQ(back.groups[0].size(), 5u);  // the most vinyls any car offers, plus none
    EXPECT_EQ(back.groups[1].size(), 4u);  // the most wheels, stock first
    // Collects part indices across all groups. The insert check below rejects a part listed twice,
    // and the final size check shows that none is left out.
    std::set<int> seen;
    std::set<int> levels;
    for (size_t g = 0; g < back.groups.size(); ++g) {
        const std::vector<uint8_t>& group = back.groups[g];
        ASSERT_GE(group.size(), 2u);
        const TuningPart& stock = back.parts[group[0]];
        EXPECT_EQ(stock.level, 0);
        // The OR is zero only if all four values are zero; a sum could hide a negative one.
        EXPECT_EQ(stock.topSpeed | stock.acceleration | stock.braking | stock.power, 0);
        // Starting at 0 forces the first upgrade to level 1 or higher. Levels then rise strictly,
        // so the last entry of a group is its highest.
        int previousLevel = 0, previousGain = 0;
        for (size_t k = 1; k < group.size(); ++k) {
            const TuningPart& p = back.parts[group[k]];
            EXPECT_GT(p.level, previousLevel) << g << " " << k;
            EXPECT_LE(p.level, 26);
            levels.insert(p.level);
            int gain = p.topSpeed + p.acceleration + p.braking + p.power;
            // Groups 0 and 1, vinyls and wheels, need rising levels but no rising gain.
            if (g >= 2) {
                EXPECT_GT(gain, previousGain) << g << " " << k;  // each stage is worth more
            }
            previousLevel = p.level;
            previousGain = gain;
        }
        for (uint8_t part : group) EXPECT_TRUE(seen.insert(part).second) << int(part);
    }
    EXPECT_EQ(seen.size(), size_t(kTuningPartCount));
    // Levels 1 to 24 must each have at least one upgrade; 25 and 26 are allowed but not required.
    for (int level = 1; level <= 24; ++level) EXPECT_TRUE(levels.count(level)) << level;
    // A fully tuned car gains in every respect.
    CarSetup full;
    // Fits one part per group, the highest level.
    for (const auto& group : back.groups) full.parts[group.back()] = kPartFitted;
    TuningBonuses b = tuningBonuses(full, &back, false);
    EXPECT_GT(b.topSpeed, 5);
    EXPECT_GT(b.acceleration, 10);
    EXPECT_GT(b.braking, 10);
    EXPECT_GT(b.power, 10);
}

class DefaultCareer : public ArchiveTestFolder {};

TEST_F(DefaultCareer, ANewCareerSurvivesARestart) {
    std::vector<BarInput> files = {{"game\\tuning.cfg", writeTuningConfig(defaultTuningConfig())}};
    for (const CarLook& look : defaultCarLooks())
        files.push_back({"Cars\\" + look.model + ".rc", writeCarDescription(carDescription(look))});
    put("main.bar", writeBar(files));
    const auto& cars = defaultGameConfig().cars;
    // Names are cut to 63 characters plus the terminator.
    static char names[Profile::kMaxCars][64];
    for (size_t i = 0; i < cars.size(); ++i)
        std::snprintf(names[i], 64, "%s", cars[i].name.c_str());
    CarCatalogue catalogue{names, static_cast<int>(cars.size())};

    Profile first;
    EXPECT_FALSE(first.load(catalogue, true));  // nothing saved yet: a new career
    ASSERT_EQ(first.modelSetups.size(), cars.size());
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_EQ(first.modelSetups[i].model, int(i));
        EXPECT_EQ(first.modelSetups[i].paint, defaultCarLooks()[i].paint);
    }
    const TuningConfig& tuning = defaultTuningConfig();
    // A new career owns exactly the level 0 parts.
    for (int i = 0; i < kTuningPartCount; ++i)
        EXPECT_EQ(first.partStates[i], tuning.parts[i].level == 0 ? kPartOwned : kPartLocked) << i;

    // A career played for a while, then the game restarts.
    first.cash = 48000;
    first.careerLevel = 3;
    first.bestPlace[0][1] = 1;
    // A new career has parts only owned or locked, so finding this one fitted later proves that it
    // came from the save.
    first.partStates[10] = kPartFitted;
    first.ownedSetups.push_back(first.modelSetups[7]);
    ASSERT_TRUE(first.save());

    // A separate object, so the values can reach it only through what was saved.
    Profile second;
    ASSERT_TRUE(second.load(catalogue, true));
    EXPECT_EQ(second.cash, 48000);
    EXPECT_EQ(second.careerLevel, 3);
    EXPECT_EQ(second.bestPlace[0][1], 1);
    EXPECT_EQ(second.partStates[10], kPartFitted);
    EXPECT_EQ(second.ownedSetups.size(), 1u);
    EXPECT_EQ(second.modelSetups.size(), cars.size());
}

TEST(DefaultCarData, TheBuiltDataSetHoldsTheTablesAndDescriptions) {
    host::setDataRoot(std::string(KORVANE_BINARY_DIR) + "/data");
    // Drops any index from an earlier data root before the loads below look up files.
    ArchiveIndex::discard();
    std::unique_ptr<TuningConfig> tuning = loadTuningConfig();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(tuning->parts.size(), size_t(kTuningPartCount));
    for (const CarLook& look : defaultCarLooks()) {
        // Given just the model name, the reader has to find the description in the built data,
        // unlike readBack, which hands it the bytes.
        CarProperties p(look.model.c_str());
        EXPECT_TRUE(p.loaded()) << look.model;
        EXPECT_EQ(p.wheelCount(), static_cast<int>(look.wheels.size())) << look.model;
    }
    ArchiveIndex::discard();
    host::setDataRoot("");
}
