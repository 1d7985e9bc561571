#pragma once
// The painters of the city tracks' textures. Ground strips run u along the road
// and v across it from the strip's inner point (row 0 at the inner point, and its
// first texel typical of the strip: the far road is flat in that colour); walls
// run u along and v up (row 0 at the ground); sprites show their row 0 at the
// bottom. Tiling textures wrap seamlessly both ways. Everything is deterministic.
#include <cstdint>
#include <vector>

#include "tools/Canvas.h"
#include "tools/gen/CityLayout.h"

namespace city {

// Value noise that tiles with periods px, py (in lattice cells), -1..1.
float tiledNoise(uint32_t seed, float x, float y, int px, int py, int octaves = 3);
// A deterministic hash of (a, b, seed) to 0..1.
float hash01(uint32_t seed, int a, int b = 0);

// A canvas drawn at `scale` times the texture size, then reduced.
struct Sheet {
    Sheet(int w, int h, int scale, Rgba fill);
    int w, h, s;
    Canvas c;
    // Pixel coordinates of the texture (0..w, 0..h) scaled to the canvas.
    void rect(float x0, float y0, float x1, float y1, const Rgba& col) {
        c.fillRect(x0 * s, y0 * s, x1 * s, y1 * s, col);
    }
    void ellipse(float cx, float cy, float rx, float ry, const Rgba& col) {
        c.fillEllipse(cx * s, cy * s, rx * s, ry * s, col);
    }
    void line(float x0, float y0, float x1, float y1, float t, const Rgba& col) {
        c.line({x0 * s, y0 * s}, {x1 * s, y1 * s}, t * s, col);
    }
    void polygon(std::vector<Point> pts, const Rgba& col) {
        for (Point& p : pts) p = {p.x * s, p.y * s};
        c.fillPolygon(pts, col);
    }
    // Multiplies the colour by 1 + amount x tiled noise (cells of `cell` texels).
    void grain(uint32_t seed, float cell, float amount, int octaves = 3);
    // Reduced to the texture, rows flipped when `flip` (wall and sprite pictures are
    // drawn top down and stored ground first).
    Picture picture(bool flip = false, float alphaThreshold = 0.5f) const;
};

// Ground ------------------------------------------------------------------------------

enum class CentreLine { None, Dashed, Solid, Double };
struct AsphaltStyle {
    Rgba base = Rgba::rgb(70, 72, 76);
    Rgba paint = Rgba::rgb(235, 235, 225);
    Rgba centrePaint = Rgba::rgb(235, 235, 225);
    CentreLine centre = CentreLine::Dashed;
    float laneLine = 0;  // 0..1 across the half road: a dashed lane line there (0: none)
    bool edgeLine = true;
    float wear = 0.5f;  // patches and tyre tracks
    float wet = 0;      // reflective sheen (night streets)
    uint32_t seed = 1;
};
Picture asphalt(const AsphaltStyle& s);  // 64 x 64

// Stone setts or paving slabs: block sizes in texels, joint colour.
struct PavingStyle {
    Rgba stone = Rgba::rgb(150, 146, 138);
    Rgba joint = Rgba::rgb(96, 92, 86);
    int blockU = 16, blockV = 16;  // texels
    bool staggered = true;
    float variation = 0.12f;
    uint32_t seed = 2;
};
Picture paving(const PavingStyle& s, int w = 64, int h = 64);

// A kerb band: gutter at the road edge (row 0), then the kerb stone.
Picture kerb(const Rgba& gutter, const Rgba& stone, const Rgba& stripe, bool painted,
             uint32_t seed);  // 32 x 32

// Natural ground: sand, grass, snow, earth, by two colours and a grain.
Picture ground(const Rgba& a, const Rgba& b, float cell, float contrast, uint32_t seed, int w = 64,
               int h = 64);
// Water with waves running along u; row 0 at the shore.
Picture water(const Rgba& deep, const Rgba& light, const Rgba& foam, float foamRows,
              uint32_t seed);  // 64 x 64

// Walls ---------------------------------------------------------------------------------

// A facade of `floors` storeys; row 0 at the ground.
struct FacadeStyle {
    int width = 128, height = 128;
    int floors = 4;
    int bays = 4;  // window columns across the texture
    Rgba wall = Rgba::rgb(220, 200, 170);
    Rgba trim = Rgba::rgb(245, 240, 230);
    Rgba glass = Rgba::rgb(70, 90, 110);
    Rgba frame = Rgba::rgb(240, 240, 235);
    Rgba lit = Rgba::rgb(255, 214, 140);
    float litShare = 0;          // night: share of lit windows
    float windowWidth = 0.5f;    // of a bay
    float windowHeight = 0.55f;  // of a storey
    bool arched = false;
    bool balconies = false;
    bool shutters = false;
    Rgba shutter = Rgba::rgb(60, 110, 70);
    int shopFloor = 0;  // 1: a ground floor of shop fronts
    Rgba awning = Rgba::rgb(200, 60, 50);
    bool awnings = false;
    Rgba neon = Rgba::rgb(0, 0, 0);  // a glowing band above the shops (night)
    bool cornice = true;
    bool pilasters = false;
    bool curtainWall = false;  // a glass tower: full-width glazing with mullions
    float grainAmount = 0.06f;
    uint32_t seed = 3;
};
Picture facade(const FacadeStyle& s);

// A low wall of stone blocks with a coping on top; row 0 at the ground.
Picture stoneWall(const Rgba& stone, const Rgba& joint, const Rgba& coping, int courses,
                  uint32_t seed, int w = 64, int h = 32);
// A railing: posts and rails over transparent gaps; `solid` base rows of stone.
Picture railing(const Rgba& metal, const Rgba& base, float baseShare, int posts, bool balusters,
                uint32_t seed);  // 64 x 32
// A rock face (cliffs, desert edges); row 0 at the ground.
Picture rock(const Rgba& a, const Rgba& b, const Rgba& moss, float mossShare, uint32_t seed,
             int w = 128, int h = 64);
// A metal crash barrier on posts; above it transparent.
Picture guardRail(const Rgba& rail, const Rgba& post, uint32_t seed);  // 64 x 32
// Concrete with panel joints and stains (tunnels, expressways); lamps when `lamps`.
Picture concrete(const Rgba& base, const Rgba& joint, int panels, bool lamps, const Rgba& lamp,
                 uint32_t seed, int w = 64, int h = 64);

// Sprites ----------------------------------------------------------------------------------

// A palm tree for a stretched sprite, 64 x 64, trunk from the bottom centre.
Picture palm(const Rgba& leaf, const Rgba& trunk, float lean, uint32_t seed);
// A broad-leaved tree or bush, 64 x 64, standing on row 0.
Picture tree(const Rgba& leaf, const Rgba& dark, const Rgba& trunk, float crownShare,
             uint32_t seed);
// A glow on black for additive sprites, square.
Picture glowSprite(int side, const Rgba& core, const Rgba& halo, float spread);
// A dark ellipse low in the square (dithered shadows draw only dark texels).
Picture shadowSprite(int side, float width, float height);

// Night views from above: dark ground with rows of lit windows and street lights.
Picture cityLights(const Rgba& ground, const Rgba& light, float density, uint32_t seed);
// A chain-link fence on posts (transparent between the wires).
Picture chainLink(const Rgba& wire, const Rgba& post, uint32_t seed);  // 64 x 32
// A glowing sign panel on black for additive sprites and walls: bands and
// blocks of colour, no lettering; `frame` shifts the pattern.
Picture neonSign(const Rgba& a, const Rgba& b, int w, int h, uint32_t seed);
// A picture centred in a square of transparent texels as wide as it is high.
Picture padToSquare(const Picture& p);
// A cactus for a stretched sprite, 64 x 64.
Picture cactus(const Rgba& body, uint32_t seed);
// A tall narrow tree (cypress) for a stretched sprite, 64 x 64.
Picture cypress(const Rgba& leaf, const Rgba& dark, uint32_t seed);

// Object textures ----------------------------------------------------------------------------

// A plain surface with grain (metal, plastic, wood, stone), w x h.
Picture surface(const Rgba& a, const Rgba& b, float cell, float contrast, uint32_t seed, int w = 32,
                int h = 32);
// Stripes across u (awnings, parasols, cones, barriers).
Picture stripes(const Rgba& a, const Rgba& b, int count, bool alongV, int w = 32, int h = 32);
// An arrow board: a chevron arrow pointing to +u, frame f of 4 (the chevrons run).
Picture arrowBoard(int frame);  // 64 x 32

}  // namespace city
