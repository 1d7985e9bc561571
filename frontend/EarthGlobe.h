#pragma once
// The city select's small Earth: a disc of 119 x 119 pixels drawn from a 256 x 128
// map through two lookup tables (screen pixel -> sphere angles, rotated angles ->
// texel), turning the short way from city to city.
#include <cstdint>
#include <memory>
#include <vector>

class Surface;
class SpriteBank;

constexpr int kSelectCityCount = 6;

struct SelectCity {
    const char* fileName;  // of the track map, "objects\trackspline_" + this + ".vobj"
    int32_t nameText;
    int32_t longitude, latitude;  // 1/2048 turn; latitude counts from the north pole
    int32_t infoText;
};
extern const SelectCity kSelectCities[kSelectCityCount];

// Square root with 8 fraction bits, read from the root table without
// interpolation; 0 for n <= 0.
int32_t fineSqrt(int32_t n);

class EarthGlobe {
  public:
    static constexpr int kSize = 119;
    static constexpr int kCentre = 59;
    static constexpr int kMapWidth = 256, kMapHeight = 128;
    static constexpr int32_t kOutside = 0x40000000;
    static constexpr uint16_t kRimColour = 0x04A0;

    struct Projection {
        bool visible = false;
        int32_t x = 0, y = 0;
    };

    // Loads "textures\earth.bsp" (or takes the given bank, for tests: not owned then).
    EarthGlobe();
    explicit EarthGlobe(SpriteBank* earthMap);
    ~EarthGlobe();
    EarthGlobe(const EarthGlobe&) = delete;
    EarthGlobe& operator=(const EarthGlobe&) = delete;

    void buildSphereMap();
    void buildTextureMap();
    // Leaves the disc undrawn unless the map is a 256 x 128 RGB565 frame.
    void draw(Surface& surface) const;
    // nowMs: the platform's frame time in ms (its tick >> 8, wrapping at 2^24).
    void animate(uint32_t nowMs);
    void turnToCity(int city, bool animated, uint32_t nowMs = 0);
    Projection projectCity(int city) const;
    // The map's pixels when it is a 256 x 128 RGB565 frame, else null.
    const uint16_t* mapPixels() const;

    int32_t srcX = 0, srcY = 0;
    int32_t destY = 0, destX = 0;
    int32_t width = kSize, height = kSize;
    int32_t yaw = 0, pitch = 0;
    int32_t city = 0;
    uint32_t animStart = 0;
    bool turning = false;  // apart from animStart: a turn may start at 0 ms
    int32_t animDuration = 0;
    int32_t fromYaw = 0, toYaw = 0, fromPitch = 0, toPitch = 0;
    SpriteBank* earth = nullptr;
    std::vector<int32_t> sphereMap;   // kSize x kSize
    std::vector<int32_t> textureMap;  // 256 x 128
    std::vector<uint8_t> rimMap;      // kSize x kSize: the rim's blend step of each pixel

  private:
    std::unique_ptr<SpriteBank> ownedEarth;
};
