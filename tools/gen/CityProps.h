#pragma once
// The track objects of a city: where they stand on the built road, their meshes
// (built turned to the road, since the game only moves them into place) and the
// object texture list their faces index.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen/CityLayout.h"
#include "world/TrackFormat.h"

namespace city {

// A point in an object's own frame: along the road, toward point 8, up (world units).
struct Local {
    double along = 0, left = 0, up = 0;
};

// Builds one object's mesh in quarter units, turned by the object's heading.
class Mesh {
  public:
    Mesh(trackfile::ObjectRecord& object, double heading, int textureWidth = 64)
        : o_(object), heading_(heading), width_(textureWidth) {}

    // The texture (object texture index) and its width (32 wide ones take
    // coordinates in half texels) for the faces that follow.
    void use(uint8_t texture, int width) { texture_ = texture, width_ = width; }

    // Adds a vertex; returns its index (false past 255: the caller keeps within).
    int vertex(const Local& p);
    // A triangle of three vertex indices with texel coordinates (u, v) each, seen
    // from the side where they run clockwise.
    void face(int a, int b, int c, double ua, double va, double ub, double vb, double uc,
              double vc);
    // A quad a b c d (corners in order) with the texel rectangle u0..u1, v0..v1
    // (v0 at a and b, v1 at c and d), seen from the side where a, b, c, d run
    // counter-clockwise (meshes are drawn with back faces culled).
    void quad(int a, int b, int c, int d, double u0, double v0, double u1, double v1);
    // The same quad shown from both sides (boards, panels, cables).
    void twoSidedQuad(int a, int b, int c, int d, double u0, double v0, double u1, double v1);
    // A box standing on the ground: centre of its footprint, half sizes along,
    // left, and its height. Footprint corners are vertices 0..3 when it is the
    // first thing built (a corner, its two neighbours, the opposite corner).
    // Sides take the texture's columns u0..u1 and rows 0..v1, the top the same.
    // Without `ends` the two sides facing along `left` are left out (a bar whose
    // ends lie inside other boxes).
    void box(const Local& at, double halfAlong, double halfLeft, double height, double u1,
             double v1, bool top = true, bool ends = true);
    // A prism of `sides` faces around a vertical axis standing on `base`; the sides
    // share the texture's columns 0..u1 round the prism, rows 0..v1 up it.
    void prism(const Local& base, double radius, double height, int sides, double u1, double v1,
               bool top = true, double topRadius = -1);
    // A vertical panel from a to b (bottom points), height h, texture u0..u1 x 0..v1,
    // shown from both sides.
    void panel(const Local& a, const Local& b, double h, double u0, double u1, double v1);
    int vertexCount() const { return static_cast<int>(o_.vertices.size() / 3); }

  private:
    uint8_t texel(double t) const;
    trackfile::ObjectRecord& o_;
    double heading_;
    uint8_t texture_ = 0;
    int width_;
};

struct Props {
    std::vector<std::string> textures;  // object texture names, in index order
    trackfile::Objects objects;

    // The index of an object texture, added at the end when new.
    uint8_t texture(const std::string& name);
    // A new object at fraction f between sections s - 1 and s (segment s),
    // `across` units toward point 8; position on the ground there.
    trackfile::ObjectRecord& add(const Road& road, int segment, double f, double across, char type,
                                 bool everySegment = false);
    // The heading of the road at an object (radians) for Mesh.
    static double headingAt(const Road& road, int segment);
};

}  // namespace city

namespace city {

// The common props. Each adds its object(s) at segment s, fraction f, `across`
// units toward point 8, turned to the road.

// A street lamp ('A'): a pole of `height` with an arm reaching `reach` units toward
// the road (negative: toward point 0); the glows sit at vertices 31 and 34.
void addLamp(Props& props, const Road& road, int s, double f, double across, double height,
             double reach, uint8_t texture, int textureWidth);
// A lantern ('A') hung on a front standing `back` units beyond `across` (on the side
// away from `reach`): a bracket at `height` from inside the front out to the head
// `reach` units toward the road, no pole; glows and radius as addLamp's.
void addWallLantern(Props& props, const Road& road, int s, double f, double across, double back,
                    double height, double reach, uint8_t texture, int textureWidth);
// A pickup ('N', 'Q', 'K') on a lane; its sprite shows at vertex 0, above the road.
void addPickup(Props& props, const Road& road, int s, double f, double across, char type);
// A breakable ('D') box-like prop: a box of the given half sizes and height.
void addBreakable(Props& props, const Road& road, int s, double f, double across, uint8_t texture,
                  int textureWidth, double halfAlong, double halfLeft, double height);
// A scenery box ('S').
trackfile::ObjectRecord& addBlock(Props& props, const Road& road, int s, double f, double across,
                                  uint8_t texture, int textureWidth, double halfAlong,
                                  double halfLeft, double height, double u1, double v1);
// A ramp ('J', drawn as a scenery wedge) rising over `length` to `rise`, facing
// forward along the road, on the side given (+1 toward point 8) between the
// drivers' outer lane and the road's edge.
void addRamp(Props& props, const Road& road, int s, int side, double halfRoad, uint8_t texture,
             double length, double rise);
// True when segment s joins two sections of the same profile (props stand there).
bool steady(const Road& road, int s);
// `count` pickups spread round the lap on the drivers' lanes, away from the start
// straight of either direction.
void addPickups(Props& props, const Road& road, const std::vector<Profile>& profiles, int count);
// An obstacle ('I') on the centre line with the scenery drawn over it.
void addObstacle(Props& props, const Road& road, int s, double f, uint8_t texture, int textureWidth,
                 double halfAlong, double halfLeft, double height);
// The frame of a tunnel mouth across the road at section s (f = 0 of segment s + 1):
// two piers outside the opening and a lintel above it, `height` high.
void addPortal(Props& props, const Road& road, int s, double halfOpening, double openingHeight,
               double halfWidth, double height, uint8_t texture, int textureWidth);
// An arrow board on two posts, its face turned toward the road's centre line.
void addArrowBoard(Props& props, const Road& road, int s, double across, uint8_t board,
                   uint8_t post);

}  // namespace city
