/*
 * Sets up the opponents of a race: a model and a paint for each slot, and a place on the starting
 * grid for each grid number. The caller fills the models first, then draws the paints, then
 * shuffles. Painting relies on slots of one model still lying next to each other, so a shuffle
 * before it would break the spread of paints. Paints and shuffle take their numbers from the same
 * generator, so the order and number of draws decide the result for a given seed.
 */
#include "race/RaceGrid.h"

#include "gfx/Random.h"
#include "race/EventTable.h"

namespace race_grid {

namespace {

// Models facing each player's car (-1 ends a row). Rows 9 to 11 are the
// motorbikes, which race the other two bikes first and then their own model.
constexpr int32_t kOpponentTable[][3] = {
    {7, 3, 0}, {1, 7, -1}, {4, 5, 2}, {7, 3, 0},   {6, 4, 5},   {4, 5, 2},
    {0, 8, 6}, {1, 7, 3},  {0, 8, 6}, {10, 11, 9}, {9, 11, 10}, {9, 10, 11},
};
constexpr int kTableRows = sizeof kOpponentTable / sizeof kOpponentTable[0];

}  // namespace

// A car outside the table falls back to row 0. Row 1 holds two models and returns 2, leaving
// out[2] unwritten, so callers may read only the returned count.
int opponentModels(int32_t playerCar, int32_t out[3]) {
    const int row = playerCar >= 0 && playerCar < kTableRows ? playerCar : 0;
    int n = 0;
    for (int32_t m : kOpponentTable[row])
        if (m >= 0) out[n++] = m;
    return n;
}

void fillOpponentModels(int32_t playerCar, int32_t raceType, int n, OpponentSlot slots[]) {
    if (raceType == kRaceDuel) {
        for (int i = 0; i < n; ++i) slots[i].model = playerCar;
        return;
    }
    int32_t models[3];
    const int count = opponentModels(playerCar, models);
    for (int i = 0; i < n; ++i) {
        int which = 0;
        if (count == 2) {
            // The first model gets the odd slot: 7 slots split into 4 and 3.
            which = i < (n + 1) / 2 ? 0 : 1;
        } else if (count == 3) {
            // With 6 slots the bounds are 2 and 4, so each model gets two neighbouring slots.
            which = i < (n + 2) / 3 ? 0 : i < 2 * n / 3 ? 1 : 2;
        }
        slots[i].model = models[which];
    }
}

void drawOpponentPaints(int32_t playerCar, int32_t playerPaint, int n, OpponentSlot slots[],
                        const std::function<int32_t(int32_t)>& paletteCount, Lcg& lcg) {
    // Slots of one model lie together before the shuffle: one draw per model.
    for (int first = 0; first < n;) {
        const int32_t model = slots[first].model;
        int last = first;
        while (last < n && slots[last].model == model) ++last;
        const int32_t p = paletteCount(model);
        // A model with a single paint still uses up a draw, while a count of 0 or less uses none.
        uint32_t k = p > 0 ? lcg.nextBelow(static_cast<uint32_t>(p)) : 0;
        for (int i = first; i < last; ++i) {
            if (p < 2) {
                slots[i].paint = 0;
                continue;
            }
            // Paints run on from the drawn start and wrap, so neighbours differ. With p = 4 and k
            // = 2 they go 3, 4, 1, 2.
            int32_t paint = static_cast<int32_t>(k % static_cast<uint32_t>(p)) + 1;
            ++k;
            // One step further is enough, since with two or more paints the next number must
            // differ. If the player wears 3 in that example, the slots get 4, 1, 2, 4.
            if (model == playerCar && paint == playerPaint) {
                paint = static_cast<int32_t>(k % static_cast<uint32_t>(p)) + 1;
                ++k;
            }
            slots[i].paint = paint;
        }
        first = last;
    }
}

// Swaps each slot in turn with one drawn from all n, possibly itself, which takes exactly n draws.
void shuffleOpponents(int n, OpponentSlot slots[], Lcg& lcg) {
    for (int i = 0; i < n; ++i) {
        const int j = static_cast<int>(lcg.nextBelow(static_cast<uint32_t>(n)));
        const OpponentSlot t = slots[i];
        slots[i] = slots[j];
        slots[j] = t;
    }
}

// Outside duels the opponents stand in pairs: slots 1 and 2 are one segment ahead, 3 and 4 two.
// Race type kRacePolice triples the distance to 3 and 6.
int32_t gridSegmentOffset(int g, int32_t raceType) {
    if (g <= 0) return 0;
    if (raceType == kRaceDuel) return 12;
    if (raceType == kRacePolice) return 3 * ((g + 1) / 2);
    return (g + 1) / 2;
}

// Odd and even slots take opposite edges, so the two cars that share a segment offset stand side
// by side.
int gridPoint(int g) {
    return g == 0 ? 4 : (g & 1) ? 3 : 5;
}

}  // namespace race_grid
