#pragma once
// The 42 x 42 map in the upper-left corner: the road's outer edges around the
// player's car, turned so the car always heads up, over a tinted box, with the
// car as a dot of its paint colour.
#include <array>
#include <cstdint>
#include <vector>

#include "gfx/Matrix34.h"
#include "gfx/RawImage.h"
#include "gfx/RawImageLines.h"
#include "gfx/Vec3.h"

class Minimap {
  public:
    // The box, both corners included, and the dot's place.
    static constexpr int32_t kLeft = 9, kTop = 45, kRight = 50, kBottom = 86;
    static constexpr int32_t kDotX = 26, kDotY = 72, kDotSide = 8;
    static constexpr uint16_t kStartColour = 0x07E0;
    static constexpr uint16_t kRoadColour = 0x0FFF;
    static constexpr uint16_t kFrameColour = 0x02AC;

    // Copies the dot mask from "Textures\interf\hud\minimapdot.rle".
    Minimap();
    // With a dot mask of the caller's (copied).
    explicit Minimap(const RawImage& dotMask);

    // The road: per segment its cross-section points 0 and 6 (set when the track loads).
    using Edges = std::array<Vec3, 2>;
    void setRoad(std::vector<Edges> road) { edges = std::move(road); }
    int32_t segmentCount() const { return static_cast<int32_t>(edges.size()); }

    // Draws the map of the road around the car at position, heading and segment.
    void draw(RawImage& screen, const Vec3& position, int32_t heading, int32_t segment) const;
    // The two edges from segment to segment + step (+1 or -1); true when any part
    // fell inside the box.
    bool drawTrackStep(RawImage& screen, int32_t segment, int32_t step, const Vec3& position,
                       const Matrix34& m) const;
    // One line between two turned points (x', z'); true when any part fell inside.
    bool drawLine(RawImage& screen, int64_t ax, int64_t az, int64_t bx, int64_t bz) const;
    // The rotation and scale of the map for a heading.
    static Matrix34 mapMatrix(int32_t heading);

    std::vector<Edges> edges;
    std::vector<uint16_t> dot;  // kDotSide x kDotSide mask pixels (0 where the file had none)
    uint16_t dotColour = kStartColour;
    // The edges placed one by one in 64-bit integers even where double lanes serve.
    bool referenceEdges = false;

    // Both edges of one segment turned and scaled as drawTrackStep turns them, and
    // placed on the screen as drawLine places them, with each place's outcode against
    // the box.
    struct MapEdges {
        Point2D p[2];
        int code[2];
    };
    // m is mapMatrix's (a turn about y, no translation); lanes as edgeLanes() says.
    MapEdges mapEdges(int32_t segment, const Vec3& position, const Matrix34& m, bool lanes) const;
    // Whether mapEdges may place in double lanes (the AVX2 forms in use).
    bool edgeLanes() const;

  private:
    static void tintBox(RawImage& screen);
    void copyDot(const RawImage& mask);
};
