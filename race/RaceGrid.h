#pragma once
// The starting grid of a race: which models the opponents drive with which
// paints, drawn from the Game's generator, and where each grid slot stands.
#include <cstdint>
#include <functional>

struct Lcg;

namespace race_grid {

constexpr int kMaxOpponents = 7;

struct OpponentSlot {
    int32_t model = 0;  // car catalogue index
    int32_t paint = 0;  // 1-based paint number, 0 the model's default
};

// The one to three models that face a player's car (catalogue index, clamped
// into the table's rows); returns how many.
int opponentModels(int32_t playerCar, int32_t out[3]);

// The models of the n opponent slots before the shuffle: two models share the
// slots in halves, three in thirds; race type 23 gives the rival the player's
// own model.
void fillOpponentModels(int32_t playerCar, int32_t raceType, int n, OpponentSlot slots[]);

// Paints and the shuffle, drawn from lcg. paletteCount gives a model's number of
// paints; playerPaint is the player's 1-based paint, which no slot of his own
// model wears.
void drawOpponentPaints(int32_t playerCar, int32_t playerPaint, int n, OpponentSlot slots[],
                        const std::function<int32_t(int32_t model)>& paletteCount, Lcg& lcg);
void shuffleOpponents(int n, OpponentSlot slots[], Lcg& lcg);

// Grid slot g (0 the player): segments ahead of the start segment, and its
// cross-section point (4 the centre, 3 and 5 the road edges).
int32_t gridSegmentOffset(int g, int32_t raceType);
int gridPoint(int g);

}  // namespace race_grid
