// The opponents' models and paints and the grid slots, without data.
#include "race/RaceGrid.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/Random.h"
#include "race/EventTable.h"

namespace {

using race_grid::OpponentSlot;

// Gives the models as fillOpponentModels() lays them out by slot. No random generator is passed
// in, so the result is fixed and can be compared as a list.
std::vector<int32_t> modelsBeforeShuffle(int32_t car, int32_t raceType, int n) {
    OpponentSlot slots[race_grid::kMaxOpponents];
    race_grid::fillOpponentModels(car, raceType, n, slots);
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(slots[i].model);
    return out;
}

TEST(RaceGrid, OpponentModelsPerSlotBeforeTheShuffle) {
    struct Case {
        int32_t car, raceType;
        int n;
        std::vector<int32_t> models;
    } cases[] = {
        {1, kRaceCircuit, 7, {1, 1, 1, 1, 7, 7, 7}},  // two models: 0-3, 4-6
        {0, kRaceCircuit, 7, {7, 7, 7, 3, 0, 0, 0}},  // three: 0-2, 3, 4-6
        {4, kRaceTakedown, 7, {6, 6, 6, 4, 5, 5, 5}},
        {8, kRaceMoney, 7, {0, 0, 0, 8, 6, 6, 6}},
        {9, kRaceCircuit, 7, {10, 10, 10, 11, 9, 9, 9}},  // bikes race bikes
        {11, kRacePolice, 7, {9, 9, 9, 10, 11, 11, 11}},
        {12, kRaceCircuit, 7, {7, 7, 7, 3, 0, 0, 0}},  // past the table: row 0
        {-5, kRaceCircuit, 7, {7, 7, 7, 3, 0, 0, 0}},
        {5, kRaceDuel, 1, {5}},  // the rival drives the player's model
    };
    // Seven slots split into blocks: 4 and 3 for two models, or 3, 1 and 3 for three. A car number
    // outside the table, 12 or -5, gets the same opponents as car 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "car " << c.car << " type " << c.raceType);
        EXPECT_EQ(modelsBeforeShuffle(c.car, c.raceType, c.n), c.models);
    }
}

TEST(RaceGrid, NoSlotOfThePlayersModelWearsHisPaint) {
    // Car 1 meets only models 1 and 7, so only these need paints. Model 1 has four slots but just
    // two paints left once the player's is taken out, so repeats are allowed.
    auto palettes = [](int32_t model) { return model == 1 ? 3 : model == 7 ? 5 : 0; };
    int otherModelSawPlayerPaint = 0;
    for (int32_t playerPaint = 1; playerPaint <= 3; ++playerPaint) {
        // Many seeds, because a single draw could miss the player's paint by luck.
        for (uint32_t seed = 0; seed < 200; ++seed) {
            OpponentSlot slots[7];
            race_grid::fillOpponentModels(1, kRaceCircuit, 7, slots);
            Lcg lcg(seed * 7919u);
            race_grid::drawOpponentPaints(1, playerPaint, 7, slots, palettes, lcg);
            for (const OpponentSlot& s : slots) {
                ASSERT_GE(s.paint, 1);
                ASSERT_LE(s.paint, palettes(s.model));
                if (s.model == 1) {
                    ASSERT_NE(s.paint, playerPaint) << "seed " << seed;
                }
                if (s.model == 7 && s.paint == playerPaint) ++otherModelSawPlayerPaint;
            }
        }
    }
    // The exclusion is for his own model only.
    EXPECT_GT(otherModelSawPlayerPaint, 0);
}

TEST(RaceGrid, PaintsAreConsecutiveFromOneDrawPerModel) {
    // Model 7 with 5 paints and a drawn start k: slots get k%5+1, k+1..., skipping nothing.
    OpponentSlot slots[7];
    race_grid::fillOpponentModels(1, kRaceCircuit, 7, slots);
    Lcg lcg(42);
    // A second generator with the same seed foretells the draws. Model 1 must be drawn before
    // model 7, as the code under test does, or the numbers would not match.
    Lcg expect(42);
    const uint32_t k1 = expect.nextBelow(4);  // model 1's draw
    const uint32_t k7 = expect.nextBelow(5);
    // Player's model -1 matches no slot, so no paint is left out.
    race_grid::drawOpponentPaints(
        -1, 0, 7, slots, [](int32_t m) { return m == 1 ? 4 : 5; }, lcg);
    // With k1 = 2 the four slots get 3, 4, 1, 2. Model 7 counts from its own first slot, hence the
    // i - 4 below.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i].paint, static_cast<int>((k1 + i) % 4) + 1);
    for (int i = 4; i < 7; ++i) EXPECT_EQ(slots[i].paint, static_cast<int>((k7 + i - 4) % 5) + 1);
    // Equal seeds show that exactly two draws were made, one for each model and not one for each
    // slot.
    EXPECT_EQ(lcg.seed, expect.seed);

    // One paint or none: the default, though a single paint still draws.
    race_grid::fillOpponentModels(1, kRaceCircuit, 7, slots);
    Lcg one(42);
    race_grid::drawOpponentPaints(
        -1, 0, 7, slots, [](int32_t m) { return m == 1 ? 1 : 0; }, one);
    for (const OpponentSlot& s : slots) EXPECT_EQ(s.paint, 0);
    // One step in all: model 1 with its single paint draws, model 7 with none does not.
    EXPECT_EQ(one.seed, Lcg::step(42));
}

TEST(RaceGrid, GridSlotsByRaceType) {
    struct Case {
        int32_t raceType;
        std::vector<int32_t> offsets;
    } cases[] = {
        {kRaceCircuit, {0, 1, 1, 2, 2, 3, 3, 4}},
        {kRaceMoney, {0, 1, 1, 2, 2, 3, 3, 4}},
        {kRacePolice, {0, 3, 3, 6, 6, 9, 9, 12}},
        {kRaceDuel, {0, 12}},
    };
    // After the first slot the cars stand two to a segment, (g + 1) / 2 ahead: slot 5 gives 3. A
    // police race triples this to 9, and a duel puts the second car 12 ahead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raceType);
        for (size_t g = 0; g < c.offsets.size(); ++g)
            EXPECT_EQ(race_grid::gridSegmentOffset(static_cast<int>(g), c.raceType), c.offsets[g]);
    }
    const int points[] = {4, 3, 5, 3, 5, 3, 5, 3};
    // Slots that share a segment get different points across the road: 1 and 2 are both on offset
    // 1, at points 3 and 5.
    for (int g = 0; g < 8; ++g) EXPECT_EQ(race_grid::gridPoint(g), points[g]);
}

}  // namespace
