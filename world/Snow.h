#pragma once
// Snow over the finished frame in the snowy city: flakes in a plane ahead of the
// viewer, drawn as 2D sprites by distance and rushing nearer with the car's speed.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/Random.h"
#include "gfx/SpriteBlit.h"

// The city whose race frames it snows over.
constexpr int32_t kSnowCity = 4;

class Car;
class SpriteBank;
struct SpriteFrame;
class Surface;

struct SnowFlake {
    int32_t x = 0;  // -512..512 in the snow plane
    int32_t y = 0;
    int32_t depth = 1;       // 1..1023 from the viewer
    int32_t driftAngle = 0;  // 1/2048 turn
    int32_t driftSpeed = 5;
};

class Snow {
  public:
    static constexpr int kFlakeCount = 1000;
    static constexpr int kSpriteCount = 7;

    // Flakes from a generator of their own seeded with seed; the sprites of
    // "textures\snow.bsp".
    explicit Snow(uint32_t seed);
    virtual ~Snow();
    Snow(const Snow&) = delete;
    Snow& operator=(const Snow&) = delete;

    // Draws every flake and moves it on; player (or null) sets the rush.
    void updateAndDraw(Surface& surface, const Car* player);
    // The sprite of a flake at depth: 0 nearest .. 6.
    static int spriteFor(int32_t depth) { return depth < 512 ? (depth * 7) >> 9 : 6; }

    SnowFlake flakes[kFlakeCount];
    std::unique_ptr<SpriteBank> sprites;
    Lcg random;
    // Every flake through the plain loop, one at a time (the judge of the eight-flake
    // steps taken where the machine has AVX2).
    bool referenceLoop = false;

  private:
    // A stamp's pixels that show under one flake alpha: each one's colour spread and
    // scaled by its weight, and the weight left to the pixel under it (0 for a copy).
    struct WeightedPixel {
        int32_t offset;
        uint32_t scaled;
        uint32_t keep;
    };
    struct WeightedStamp {
        int count = -1;  // not made yet
        WeightedPixel pixels[spriteblit::kSmallFrameSide * spriteblit::kSmallFrameSide];
    };
    // A flake sprite's stamp and its weighted forms, made once and kept while its frame,
    // palette and the surface width stay (the bank's frames and palettes stay as loaded).
    struct StampCache {
        const SpriteFrame* frame = nullptr;
        const uint16_t* lut = nullptr;
        ptrdiff_t stride = 0;
        bool made = false;
        spriteblit::Stamp stamp;
        WeightedStamp byAlpha[16];
    };
    // A flake sprite that can be blitted straight: one small frame in source order.
    struct Direct {
        StampCache* cache = nullptr;
        int dx = 0, dy = 0;
        // The flake positions that draw the stamp; none while x0 > x1: through drawFrame.
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };
    struct Window {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // empty: nothing is blitted straight
        bool setClip = false;                // the sprite clip is not set: the first draw sets it
    };
    void renew(SnowFlake& f);
    void prepareDirect(const Surface& surface, Direct* direct, Window& window);
    static void makeWeighted(const spriteblit::Stamp& stamp, int alpha, WeightedStamp& out);
    // One flake at screen position (sx, sy) with its alpha and sprite.
    void drawFlake(Surface& surface, const Direct* direct, const Window& window, int32_t sx,
                   int32_t sy, int32_t alpha, int k);
    // A flake whose stamp is blitted straight, its top left at pixel `at` of the surface.
    static void stampFlake(Surface& surface, const Direct& d, const Window& window, ptrdiff_t at,
                           int32_t alpha);
    // One flake's drift and rush, renewed once it leaves the plane.
    void moveFlake(SnowFlake& f, int32_t rush);

    StampCache stamps_[kSpriteCount];
};
