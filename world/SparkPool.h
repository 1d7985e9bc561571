#pragma once
// The sparks of one car, in its model space: small sparks (additive gradient
// lines) and big sparks (textured ribbons), started along the body's outline
// hulls from budgets that grow every animated frame.
#include <cstdint>
#include <memory>

#include "gfx/Spark.h"
#include "gfx/Texture.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Car;
class MeshOutline;
class Scene;

struct SmallSpark {
    int32_t life = 0;  // updates left; 0 = free
    Vec3 position;
    Vec3 velocity;  // 1/32768 units per update
    int32_t scale = 1;
    int32_t growth = 1;
    int32_t gradientStartFixed = 0;  // 16.16
    int32_t gradientEndFixed = 0x100000;
    int32_t gradientStep = 0;
    Spark spark;
};

struct BigSpark {
    int32_t life = 0;
    Vec3 position;
    Vec3 velocity;
    int32_t scale = 1;
    int32_t growth = 2;
    Texture* texture = nullptr;  // the pool's
    Vertex corners[4];
    Face faces[2];
};

class SparkPool {
  public:
    static constexpr int kSmallCount = 40;
    static constexpr int kBigCount = 20;
    static constexpr int32_t kSmallGrowth = 640;
    static constexpr int32_t kBigGrowth = 16;
    // A start is worth this many budget units per unit of spacing.
    static constexpr int32_t kStartWorth = 32;

    // Loads "textures\bigspark1.rle" and "textures\gradient_spark.rle".
    SparkPool();
    // An empty pool over the given textures (tests), not owned when own is false.
    SparkPool(Texture* big, Texture* gradient);
    ~SparkPool();
    SparkPool(const SparkPool&) = delete;
    SparkPool& operator=(const SparkPool&) = delete;

    // Starts sparks along hull (indices into car's model) at spacing s, moving
    // against direction d; mirror negates x.
    void emit(const Car& car, const Vec3& d, uint32_t& seed, const MeshOutline* hull,
              int32_t spacing, bool mirror);
    // One animated frame: every spark moves, the budgets grow; car.sparkFrames counts
    // the frames with live sparks.
    void update(Car& car);
    void drawBigSpark(BigSpark& s, Scene& scene);
    void drawSmallSpark(SmallSpark& s, Scene& scene, const Texture* gradient);
    // Files every live spark.
    void draw(Scene& scene);

    static void initSmallSpark(SmallSpark& s, const Vec3& p, const Vec3& d, uint32_t& seed);
    static void initBigSpark(BigSpark& s, const Vec3& p, const Vec3& d, uint32_t& seed,
                             Texture* texture);
    int freeSmallSlot() const;
    int freeBigSlot() const;
    int liveSmall() const;
    int liveBig() const;

    int32_t bigBudget = 0;
    int32_t smallBudget = 0;
    Texture* bigTexture = nullptr;
    Texture* gradientTexture = nullptr;
    SmallSpark smallSparks[kSmallCount];
    BigSpark bigSparks[kBigCount];
    // What the emits of this frame spent at most, and their largest spacing:
    // update takes the one off and bounds the budgets by the other.
    int32_t smallSpent = 0;
    int32_t bigSpent = 0;
    int32_t lastSpacing = 1;
    int32_t frameSpacing = 0;

  private:
    std::unique_ptr<Texture> ownBig;
    std::unique_ptr<Texture> ownGradient;
};
