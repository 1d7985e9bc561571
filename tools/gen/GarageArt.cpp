// The garage of the front end: the workshop round the turntable (room, TV on its
// bracket, roller door, poster), the engine, gearbox and exhaust parts shown
// inside the cars in the tuning shop, and the two reflection maps of the cars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/Canvas.h"
#include "tools/DataRegistry.h"
#include "tools/FontFace.h"
#include "tools/TextureWriter.h"
#include "tools/VobjWriter.h"
#include "tools/gen/Vehicles.h"

namespace {

constexpr int kSide = 256;

struct V3 {
    float x, y, z;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A texel region of the 256-wide texture.
struct Region {
    float u0, v0, u1, v1;
};

// Builds a ".vobj" in model units (the file holds them doubled: meshes load halved).
class MeshBuilder {
  public:
    int vertex(V3 p) {
        f.coords.push_back(static_cast<int32_t>(std::lround(p.x * 2)));
        f.coords.push_back(static_cast<int32_t>(std::lround(p.y * 2)));
        f.coords.push_back(static_cast<int32_t>(std::lround(p.z * 2)));
        return static_cast<int>(f.coords.size() / 3 - 1);
    }
    // A quad given as bottom-left, top-left, top-right, bottom-right as seen from its
    // front, the side facing `toward`; the region is mapped upright.
    void quad(V3 bl, V3 tl, V3 tr, V3 br, Region r, V3 toward) {
        const int i[4] = {vertex(bl), vertex(tl), vertex(tr), vertex(br)};
        const float uv[4][2] = {{r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}};
        int order[4] = {0, 1, 2, 3};
        // The front of a face is the side its (p1 - p0) x (p2 - p0) points to.
        if (dot(cross(tl - bl, tr - bl), toward) < 0) std::swap(order[1], order[3]);
        const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& t : tri)
            for (int c : t) {
                vobj::Corner k;
                k.index = i[order[c]];
                k.u = static_cast<int32_t>(std::lround(uv[order[c]][0] * 16));
                k.v = static_cast<int32_t>(std::lround(uv[order[c]][1] * 16));
                f.corners.push_back(k);
            }
    }
    // A closed box, every face outward, each face on region r (or per face).
    void box(V3 a, V3 b, const Region (&r)[6]) {
        const float x0 = a.x, y0 = a.y, z0 = a.z, x1 = b.x, y1 = b.y, z1 = b.z;
        quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, r[0], {0, 0, -1});  // -z
        quad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, r[1], {0, 0, 1});   // +z
        quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, r[2], {-1, 0, 0});  // -x
        quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, r[3], {1, 0, 0});   // +x
        quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, r[4], {0, 1, 0});   // top
        quad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, r[5], {0, -1, 0});  // bottom
    }
    void box(V3 a, V3 b, Region r) {
        const Region all[6] = {r, r, r, r, r, r};
        box(a, b, all);
    }
    // A cylinder along an axis (0 x, 1 y, 2 z) from c0 to c1 of radius rad, n sides.
    void cylinder(V3 c, int axis, float length, float rad, int n, Region side, Region cap) {
        auto at = [&](float t, float a) {
            const float s = std::sin(a) * rad, k = std::cos(a) * rad;
            if (axis == 0) return V3{c.x + t, c.y + s, c.z + k};
            if (axis == 1) return V3{c.x + s, c.y + t, c.z + k};
            return V3{c.x + s, c.y + k, c.z + t};
        };
        V3 dir = axis == 0 ? V3{1, 0, 0} : axis == 1 ? V3{0, 1, 0} : V3{0, 0, 1};
        for (int i = 0; i < n; ++i) {
            const float a0 = 6.2831853f * i / n, a1 = 6.2831853f * (i + 1) / n;
            const float am = (a0 + a1) / 2;
            const V3 mid = at(length / 2, am);
            const V3 centre = {c.x + dir.x * length / 2, c.y + dir.y * length / 2,
                               c.z + dir.z * length / 2};
            const V3 out = mid - centre;
            const float u0 = side.u0 + (side.u1 - side.u0) * i / n;
            const float u1 = side.u0 + (side.u1 - side.u0) * (i + 1) / n;
            quad(at(0, a0), at(length, a0), at(length, a1), at(0, a1), {u0, side.v0, u1, side.v1},
                 out);
            // End caps as fans of thin quads.
            const V3 e0 = {c.x, c.y, c.z};
            const V3 e1 = {c.x + dir.x * length, c.y + dir.y * length, c.z + dir.z * length};
            quad(e0, at(0, a0), at(0, a1), e0, cap, {-dir.x, -dir.y, -dir.z});
            quad(e1, at(length, a1), at(length, a0), e1, cap, dir);
        }
    }
    vobj::File f;
};

Rgba grey(int v) {
    return Rgba::rgb(v, v, v);
}

// ---------------------------------------------------------------- the room texture
// Regions of "objects\garage.rle" (256 x 256).
constexpr Region kFloorCentre{0, 0, 128, 128};   // concrete round the turntable
constexpr Region kFloor{128, 0, 192, 64};        // plain concrete
constexpr Region kWall{192, 0, 256, 64};         // steel wall panels
constexpr Region kDoor{128, 64, 192, 128};       // roller door slats
constexpr Region kCeiling{192, 64, 256, 128};    // ceiling panel with a light strip
constexpr Region kBench{0, 128, 64, 192};        // workbench front with drawers
constexpr Region kTyre{64, 128, 128, 192};       // tyre side
constexpr Region kPegboard{128, 128, 192, 192};  // pegboard with tools
constexpr Region kChest{192, 128, 256, 192};     // red tool chest drawers
constexpr Region kWallLow{0, 192, 64, 256};      // wall base with the amber stripe
constexpr Region kSteel{64, 192, 96, 224};       // dark steel
constexpr Region kTread{96, 192, 128, 224};      // tyre tread
constexpr Region kWood{64, 224, 128, 256};       // bench top
constexpr Region kLamp{128, 192, 160, 224};      // lit lamp panel
constexpr Region kAmber{160, 192, 192, 224};     // amber paint
constexpr Region kBeam{128, 224, 192, 256};      // roof beam
constexpr Region kShelf{192, 192, 256, 256};     // shelf with boxes and cans

// The gradients above paint whole rows; the room is painted region by region.
Canvas paintRoom() {
    Canvas c(kSide, kSide, grey(90));
    auto sub = [&](const Region& r, auto paint) {
        Canvas t(static_cast<int>(r.u1 - r.u0), static_cast<int>(r.v1 - r.v0), grey(0));
        paint(t);
        c.draw(t, static_cast<int>(r.u0), static_cast<int>(r.v0));
    };
    // A light epoxy floor: the floor nearer the eye than the renderer draws is the view's
    // cleared light grey, so the two meet without a seam.
    sub(kFloorCentre, [](Canvas& t) {
        t.fill(grey(184));
        t.noise(11, 6, 0.10f);
        t.noise(12, 1.5f, 0.05f, 1);
        t.radialGradient({64, 64}, 92, Rgba::rgb(255, 248, 232, 0.25f), Rgba::rgb(0, 0, 0, 0.10f),
                         1.4f);
        t.fillCircle(64, 64, 50, Rgba::rgb(96, 102, 112));
        t.radialGradient({54, 54}, 54, Rgba::rgb(170, 176, 186, 0.55f), Rgba::rgb(0, 0, 0, 0.0f));
        for (int k = 0; k < 24; ++k) {
            const float a = 6.2831853f * k / 24;
            t.line({64 + std::cos(a) * 12, 64 + std::sin(a) * 12},
                   {64 + std::cos(a) * 47, 64 + std::sin(a) * 47}, 0.8f,
                   Rgba::rgb(66, 70, 78, 0.7f));
        }
        t.ring(64, 64, 50, 2.6f, Rgba::rgb(236, 150, 28));
        t.ring(64, 64, 53.5f, 1.4f, Rgba::rgb(36, 36, 40));
        t.fillCircle(64, 64, 6, Rgba::rgb(58, 60, 66));
    });
    sub(kFloor, [](Canvas& t) {
        t.fill(grey(176));
        t.noise(23, 6, 0.10f);
        t.noise(24, 1.5f, 0.05f, 1);
        t.fillRect(0, 62, 64, 64, grey(140));
        t.fillRect(62, 0, 64, 64, grey(140));
        t.fillEllipse(22, 30, 10, 5, Rgba::rgb(60, 60, 64, 0.18f));
    });
    sub(kWall, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 64}, Rgba::rgb(88, 102, 122), Rgba::rgb(70, 82, 100));
        t.noise(31, 8, 0.04f);
        t.fillRect(0, 0, 64, 1, grey(44));
        t.fillRect(31, 0, 33, 64, Rgba::rgb(48, 56, 68));
        t.fillRect(32, 0, 33, 64, Rgba::rgb(128, 140, 158));
        for (int y = 6; y < 64; y += 14) {
            t.fillCircle(4, y, 1.3f, grey(150));
            t.fillCircle(60, y, 1.3f, grey(150));
        }
    });
    sub(kDoor, [](Canvas& t) {
        for (int y = 0; y < 64; y += 8) {
            t.linearGradient({0, float(y)}, {0, float(y + 8)}, Rgba::rgb(176, 180, 186),
                             Rgba::rgb(110, 114, 122));
            t.fillRect(0, y + 7, 64, y + 8, grey(64));
        }
        t.noise(41, 10, 0.03f);
    });
    sub(kCeiling, [](Canvas& t) {
        t.fill(grey(60));
        t.noise(51, 8, 0.06f);
        t.fillRect(0, 0, 64, 2, grey(40));
        t.fillRect(0, 0, 2, 64, grey(40));
        t.fillRect(8, 26, 56, 38, Rgba::rgb(255, 252, 236));
        t.fillRect(6, 24, 58, 26, grey(150));
        t.fillRect(6, 38, 58, 40, grey(150));
    });
    sub(kBench, [](Canvas& t) {
        t.fill(Rgba::rgb(58, 62, 70));
        for (int k = 0; k < 3; ++k) {
            const float y = 6 + k * 19.0f;
            t.fillRect(4, y, 60, y + 16, Rgba::rgb(84, 90, 102));
            t.fillRect(4, y, 60, y + 1, Rgba::rgb(130, 138, 150));
            t.fillRect(24, y + 6, 40, y + 9, Rgba::rgb(200, 204, 210));
        }
    });
    sub(kTyre, [](Canvas& t) {
        t.fill(Rgba::rgb(30, 30, 32));
        t.fillCircle(32, 32, 31, Rgba::rgb(24, 24, 26));
        t.ring(32, 32, 26, 1.2f, grey(48));
        t.fillCircle(32, 32, 17, Rgba::rgb(150, 154, 160));
        t.radialGradient({28, 28}, 17, Rgba::rgb(220, 224, 230, 0.7f), Rgba::rgb(0, 0, 0, 0.0f));
        for (int k = 0; k < 5; ++k) {
            const float a = 6.2831853f * k / 5;
            t.fillCircle(32 + std::cos(a) * 10, 32 + std::sin(a) * 10, 3.2f, grey(60));
        }
        t.fillCircle(32, 32, 4, grey(90));
    });
    sub(kPegboard, [](Canvas& t) {
        t.fill(Rgba::rgb(170, 132, 86));
        for (int y = 3; y < 64; y += 6)
            for (int x = 3; x < 64; x += 6) t.fillCircle(x, y, 0.9f, Rgba::rgb(90, 66, 40));
        const Rgba steel = Rgba::rgb(186, 192, 200), red = Rgba::rgb(190, 40, 30);
        t.line({10, 8}, {10, 40}, 2.5f, steel);  // screwdriver
        t.fillRect(8, 40, 12, 54, red);
        t.line({22, 8}, {22, 44}, 3, steel);  // spanner
        t.ring(22, 8, 4, 2, steel);
        t.ring(22, 46, 3, 2, steel);
        t.fillRect(32, 10, 44, 16, steel);  // hammer
        t.line({38, 16}, {38, 50}, 3, Rgba::rgb(120, 80, 40));
        t.ring(54, 22, 7, 2.5f, Rgba::rgb(40, 40, 44));  // coiled hose
        t.ring(54, 22, 4, 2, Rgba::rgb(230, 150, 28));
    });
    sub(kChest, [](Canvas& t) {
        t.fill(Rgba::rgb(150, 26, 22));
        for (int k = 0; k < 5; ++k) {
            const float y = 3 + k * 12.0f;
            t.fillRect(3, y, 61, y + 10, Rgba::rgb(188, 36, 28));
            t.fillRect(3, y, 61, y + 1, Rgba::rgb(230, 90, 70));
            t.fillRect(16, y + 4, 48, y + 6, grey(210));
        }
    });
    sub(kWallLow, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 64}, Rgba::rgb(70, 82, 100), Rgba::rgb(46, 54, 66));
        t.noise(61, 8, 0.05f);
        for (int x = -64; x < 64; x += 12)
            t.fillPolygon(
                {{float(x), 40}, {float(x + 6), 40}, {float(x + 18), 52}, {float(x + 12), 52}},
                Rgba::rgb(236, 168, 20));
        t.fillRect(0, 39, 64, 40, grey(30));
        t.fillRect(0, 52, 64, 53, grey(30));
        t.fillRect(0, 53, 64, 64, grey(40));
    });
    sub(kSteel, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 32}, grey(92), grey(54));
        t.noise(71, 4, 0.05f);
    });
    sub(kTread, [](Canvas& t) {
        t.fill(Rgba::rgb(26, 26, 28));
        for (int y = 0; y < 32; y += 4) t.fillRect(0, y, 32, y + 1.5f, Rgba::rgb(44, 44, 48));
    });
    sub(kWood, [](Canvas& t) {
        t.fill(Rgba::rgb(150, 108, 66));
        t.noise(81, 3, 0.10f, 2);
        for (int y = 4; y < 32; y += 9) t.fillRect(0, y, 64, y + 0.8f, Rgba::rgb(110, 76, 44));
    });
    sub(kLamp, [](Canvas& t) {
        t.fill(Rgba::rgb(255, 250, 232));
        t.radialGradient({16, 16}, 22, Rgba::rgb(255, 255, 255, 0.6f),
                         Rgba::rgb(240, 226, 190, 0.4f));
    });
    sub(kAmber, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 32}, Rgba::rgb(250, 176, 40), Rgba::rgb(196, 116, 16));
    });
    sub(kBeam, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 32}, grey(70), grey(40));
        for (int x = 0; x < 64; x += 16) t.fillCircle(x + 8, 16, 1.5f, grey(120));
    });
    sub(kShelf, [](Canvas& t) {
        t.fill(Rgba::rgb(54, 60, 70));
        const Rgba cols[] = {Rgba::rgb(40, 90, 170), Rgba::rgb(200, 60, 40),
                             Rgba::rgb(230, 170, 30), Rgba::rgb(60, 140, 70), grey(180)};
        for (int row = 0; row < 2; ++row) {
            const float base = 30 + row * 32.0f;
            t.fillRect(0, base - 2, 64, base, grey(150));
            float x = 2;
            for (int k = 0; k < 6; ++k) {
                const float w = 6 + (k * 7 + row * 3) % 5, h = 12 + (k * 5 + row) % 12;
                t.fillRect(x, base - 2 - h, x + w, base - 2, cols[(k + row * 2) % 5]);
                t.fillRect(x, base - 2 - h, x + w, base - 1 - h, Rgba::rgb(255, 255, 255, 0.4f));
                x += w + 3;
            }
        }
    });
    return c;
}

// ---------------------------------------------------------------- the room meshes
constexpr float kHalfX = 420, kHalfZ = 420, kHeight = 300;

void tiledWall(MeshBuilder& m, V3 origin, V3 along, V3 up, int nx, int ny, float w, float h,
               V3 toward, Region low, Region wall) {
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            auto p = [&](float a, float b) {
                return V3{origin.x + along.x * a + up.x * b, origin.y + along.y * a + up.y * b,
                          origin.z + along.z * a + up.z * b};
            };
            const float a0 = i * w, a1 = (i + 1) * w, b0 = j * h, b1 = (j + 1) * h;
            m.quad(p(a0, b0), p(a0, b1), p(a1, b1), p(a1, b0), j == 0 ? low : wall, toward);
        }
}

vobj::File roomMesh() {
    MeshBuilder m;
    // Floor: the lit centre split over 6 x 6 tiles, plain concrete round it.
    const int n = 12;
    const float tile = 2 * kHalfX / n;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x0 = -kHalfX + i * tile, x1 = x0 + tile, z0 = -kHalfZ + j * tile,
                        z1 = z0 + tile;
            Region r = kFloor;
            if (i >= 3 && i < 9 && j >= 3 && j < 9) {
                const float s = 128.0f / 6;
                r = {(i - 3) * s, (j - 3) * s, (i - 2) * s, (j - 2) * s};
            }
            // Seen from above: bottom-left is the near (z1) left corner.
            m.quad({x0, 0, z1}, {x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, r, {0, 1, 0});
        }
    // Walls (the -z wall holds the roller door, its own mesh).
    const float wh = kHeight / 5;
    tiledWall(m, {kHalfX, 0, -kHalfZ}, {0, 0, 1}, {0, 1, 0}, n, 5, tile, wh, {-1, 0, 0}, kWallLow,
              kWall);
    tiledWall(m, {-kHalfX, 0, kHalfZ}, {0, 0, -1}, {0, 1, 0}, n, 5, tile, wh, {1, 0, 0}, kWallLow,
              kWall);
    tiledWall(m, {kHalfX, 0, kHalfZ}, {-1, 0, 0}, {0, 1, 0}, n, 5, tile, wh, {0, 0, -1}, kWallLow,
              kWall);
    // The door wall round the opening (x -210..210, up to 240).
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < n; ++i) {
            const float x0 = -kHalfX + i * tile, x1 = x0 + tile, y0 = j * wh, y1 = y0 + wh;
            if (x0 >= -210 && x1 <= 210 && y1 <= 240) continue;
            m.quad({x0, y0, -kHalfZ}, {x0, y1, -kHalfZ}, {x1, y1, -kHalfZ}, {x1, y0, -kHalfZ},
                   j == 0 ? kWallLow : kWall, {0, 0, 1});
        }
    // Ceiling panels with light strips, and beams.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const float t = 2 * kHalfX / 6;
            const float x0 = -kHalfX + i * t, x1 = x0 + t, z0 = -kHalfZ + j * t, z1 = z0 + t;
            m.quad({x0, kHeight, z0}, {x0, kHeight, z1}, {x1, kHeight, z1}, {x1, kHeight, z0},
                   kCeiling, {0, -1, 0});
        }
    // Workbench with a pegboard on the +x wall, a red tool chest beside it.
    const float wx = kHalfX;
    m.box({wx - 60, 0, -150}, {wx, 70, 110}, {kBench, kBench, kBench, kBench, kWood, kSteel});
    m.box({wx - 66, 70, -156}, {wx, 76, 116}, kWood);
    m.quad({wx - 1, 96, 110}, {wx - 1, 196, 110}, {wx - 1, 196, -150}, {wx - 1, 96, -150},
           kPegboard, {-1, 0, 0});
    m.quad({wx - 2, 200, 130}, {wx - 2, 212, 130}, {wx - 2, 212, -170}, {wx - 2, 200, -170}, kLamp,
           {-1, 0, 0});
    m.box({wx - 56, 0, 140}, {wx - 4, 110, 210}, {kChest, kChest, kChest, kChest, kSteel, kSteel});
    // Tyre rack on the -x wall: a frame with two rows of tyres.
    const float rx = -kHalfX;
    m.box({rx, 0, -200}, {rx + 44, 6, 120}, kSteel);
    m.box({rx, 120, -200}, {rx + 44, 126, 120}, kSteel);
    for (float z : {-200.0f, -42.0f, 114.0f}) m.box({rx, 0, z}, {rx + 44, 250, z + 6}, kSteel);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k) {
            const float z = -186 + k * 60.0f, y = 6 + row * 120.0f;
            m.cylinder({rx + 22, y + 54, z - 8}, 2, 40, 52, 10, kTread, kTyre);
            (void)y;
        }
    // Shelves on the +z wall either side of the poster.
    for (float x0 : {-360.0f, 170.0f}) {
        m.quad({x0 + 190, 20, kHalfZ - 1}, {x0 + 190, 210, kHalfZ - 1}, {x0, 210, kHalfZ - 1},
               {x0, 20, kHalfZ - 1}, kShelf, {0, 0, -1});
        m.box({x0, 206, kHalfZ - 30}, {x0 + 190, 212, kHalfZ}, kSteel);
    }
    // Amber columns at the door's sides and beams across the ceiling.
    for (float x : {-232.0f, 212.0f})
        m.box({x, 0, -kHalfZ}, {x + 20, kHeight, -kHalfZ + 20}, kAmber);
    for (float z : {-140.0f, 140.0f})
        m.box({-kHalfX, kHeight - 24, z - 8}, {kHalfX, kHeight, z + 8}, kBeam);
    return m.f;
}

vobj::File doorMesh() {
    MeshBuilder m;
    // The roller door in the -z wall's opening, its drum above.
    const float z = -kHalfZ + 2;
    for (int j = 0; j < 4; ++j) {
        const float y0 = j * 60.0f, y1 = y0 + 60;
        for (int i = 0; i < 4; ++i) {
            const float x0 = -210 + i * 105.0f, x1 = x0 + 105;
            m.quad({x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, kDoor, {0, 0, 1});
        }
    }
    m.box({-212, 240, z}, {212, 262, z + 22}, kSteel);
    m.box({-212, 0, z}, {-204, 240, z + 6}, kSteel);
    m.box({204, 0, z}, {212, 240, z + 6}, kSteel);
    return m.f;
}

// TV: a screen showing a race, on a bracket high in the +x, +z corner.
constexpr Region kTvScreen{0, 0, 128, 96};
constexpr Region kTvCase{128, 0, 192, 64};
Canvas tvTexture() {
    Canvas c(kSide, 128, grey(30));
    Canvas s(128, 96, Rgba::rgb(20, 40, 90));
    s.linearGradient({0, 0}, {0, 50}, Rgba::rgb(30, 60, 140), Rgba::rgb(250, 140, 70));
    s.fillRect(0, 50, 128, 96, Rgba::rgb(40, 44, 52));
    s.fillPolygon({{52, 50}, {76, 50}, {128, 96}, {0, 96}}, Rgba::rgb(70, 74, 84));
    for (int k = 0; k < 4; ++k) {
        const float y0 = 56 + k * 10.0f, y1 = y0 + 5;
        s.fillPolygon(
            {{63, y0}, {65, y0}, {65 + (y1 - 50) * 0.05f, y1}, {63 - (y1 - 50) * 0.05f, y1}},
            Rgba::rgb(230, 220, 160));
    }
    for (int k = 0; k < 7; ++k) {
        const float x = 4 + k * 18.0f, h = 14 + (k * 11) % 20;
        s.fillRect(x, 50 - h, x + 12, 50, Rgba::rgb(30, 26, 50));
    }
    // A car seen from behind with lit tail lamps.
    s.fillRect(50, 68, 78, 84, Rgba::rgb(200, 30, 30));
    s.fillRect(54, 62, 74, 70, Rgba::rgb(150, 20, 20));
    s.fillRect(51, 72, 57, 75, Rgba::rgb(255, 230, 120));
    s.fillRect(71, 72, 77, 75, Rgba::rgb(255, 230, 120));
    s.fillRect(48, 82, 54, 88, grey(20));
    s.fillRect(74, 82, 80, 88, grey(20));
    for (int y = 0; y < 96; y += 3) s.fillRect(0, y, 128, y + 1, Rgba::rgb(0, 0, 0, 0.18f));
    c.draw(s, 0, 0);
    Canvas k(64, 64, grey(34));
    k.noise(91, 6, 0.05f);
    k.fillCircle(54, 54, 2, Rgba::rgb(40, 220, 60));
    c.draw(k, 128, 0);
    return c;
}

vobj::File tvMesh() {
    MeshBuilder m;
    // Hung in the corner, turned to face the turntable.
    const float cx = 300, cz = 300, y0 = 200, w = 96, h = 64, d = 10;
    const float a = 0.785398f;  // 45 degrees
    const V3 right = {std::cos(a), 0, -std::sin(a)}, back = {std::sin(a), 0, std::cos(a)};
    auto p = [&](float u, float v, float dd) {
        return V3{cx + right.x * u + back.x * dd, y0 + v, cz + right.z * u + back.z * dd};
    };
    const V3 front = {-back.x, 0, -back.z};
    m.quad(p(-w / 2, 0, 0), p(-w / 2, h, 0), p(w / 2, h, 0), p(w / 2, 0, 0), kTvScreen, front);
    // Case: a frame round the screen and the back box.
    m.quad(p(-w / 2 - 4, -4, 0.5f), p(-w / 2 - 4, h + 4, 0.5f), p(-w / 2, h + 4, 0.5f),
           p(-w / 2, -4, 0.5f), kTvCase, front);
    m.quad(p(w / 2, -4, 0.5f), p(w / 2, h + 4, 0.5f), p(w / 2 + 4, h + 4, 0.5f),
           p(w / 2 + 4, -4, 0.5f), kTvCase, front);
    m.quad(p(-w / 2, h, 0.5f), p(-w / 2, h + 4, 0.5f), p(w / 2, h + 4, 0.5f), p(w / 2, h, 0.5f),
           kTvCase, front);
    m.quad(p(-w / 2, -4, 0.5f), p(-w / 2, 0, 0.5f), p(w / 2, 0, 0.5f), p(w / 2, -4, 0.5f), kTvCase,
           front);
    m.quad(p(w / 2 + 4, -4, d), p(w / 2 + 4, h + 4, d), p(-w / 2 - 4, h + 4, d),
           p(-w / 2 - 4, -4, d), kTvCase, back);
    m.quad(p(-w / 2 - 4, h + 4, 0.5f), p(-w / 2 - 4, h + 4, d), p(w / 2 + 4, h + 4, d),
           p(w / 2 + 4, h + 4, 0.5f), kTvCase, {0, 1, 0});
    m.quad(p(-w / 2 - 4, -4, d), p(-w / 2 - 4, -4, 0.5f), p(w / 2 + 4, -4, 0.5f),
           p(w / 2 + 4, -4, d), kTvCase, {0, -1, 0});
    m.quad(p(-w / 2 - 4, -4, d), p(-w / 2 - 4, h + 4, d), p(-w / 2 - 4, h + 4, 0.5f),
           p(-w / 2 - 4, -4, 0.5f), kTvCase, {-right.x, 0, -right.z});
    m.quad(p(w / 2 + 4, -4, 0.5f), p(w / 2 + 4, h + 4, 0.5f), p(w / 2 + 4, h + 4, d),
           p(w / 2 + 4, -4, d), kTvCase, right);
    // The bracket arm to the corner.
    m.box({cx + 20, y0 + 26, cz + 20}, {kHalfX, y0 + 38, kHalfZ}, kTvCase);
    return m.f;
}

// The poster on the +z wall: a car at dusk and the game's own name.
Canvas posterTexture() {
    Canvas c(kSide, 128, grey(0));
    Canvas p(96, 128, grey(0));
    p.linearGradient({0, 0}, {0, 128}, Rgba::rgb(40, 20, 80), Rgba::rgb(250, 120, 40));
    p.fillCircle(48, 78, 22, Rgba::rgb(255, 200, 90, 0.9f));
    for (int k = 0; k < 6; ++k) {
        const float x = k * 17.0f, h = 18 + (k * 13) % 22;
        p.fillRect(x, 92 - h, x + 13, 92, Rgba::rgb(36, 18, 50));
    }
    p.fillRect(0, 92, 96, 128, Rgba::rgb(24, 16, 30));
    // A low coupe in silhouette with a glowing edge.
    p.fillPolygon({{10, 108}, {16, 98}, {34, 94}, {50, 86}, {68, 87}, {84, 96}, {88, 108}},
                  Rgba::rgb(14, 10, 20));
    p.line({34, 94}, {50, 86}, 1, Rgba::rgb(255, 170, 80));
    p.line({50, 86}, {68, 87}, 1, Rgba::rgb(255, 170, 80));
    p.fillCircle(26, 108, 6, grey(10));
    p.fillCircle(74, 108, 6, grey(10));
    FontFace face(findFontFile("DejaVuSansCondensed-BoldOblique.ttf"), 17);
    if (face.ok()) {
        face.drawCentred(p, 48, 18, "KORVANE", Rgba::rgb(255, 190, 60));
        FontFace small(findFontFile("DejaVuSansCondensed-Bold.ttf"), 9);
        if (small.ok()) small.drawCentred(p, 48, 34, "STREET  SERIES", Rgba::rgb(255, 240, 220));
    }
    p.fillRect(0, 0, 96, 2, grey(230));
    p.fillRect(0, 126, 96, 128, grey(230));
    p.fillRect(0, 0, 2, 128, grey(230));
    p.fillRect(94, 0, 96, 128, grey(230));
    c.draw(p, 0, 0);
    return c;
}

vobj::File posterMesh() {
    MeshBuilder m;
    const float z = kHalfZ - 2;
    m.quad({60, 70, z}, {60, 230, z}, {-60, 230, z}, {-60, 70, z}, {0, 0, 96, 128}, {0, 0, -1});
    return m.f;
}

// ---------------------------------------------------------------- engine parts
constexpr Region kBlock{0, 0, 64, 64};     // cast block with fins
constexpr Region kCover{64, 0, 128, 64};   // red cam cover with lettering ribs
constexpr Region kPipe{128, 0, 192, 32};   // polished steel pipe
constexpr Region kCase{192, 0, 256, 64};   // gearbox casing
constexpr Region kDark{128, 32, 192, 64};  // dark steel
constexpr Region kTip{0, 64, 64, 128};     // exhaust tip (chrome ring)

Canvas engineTexture() {
    Canvas c(kSide, 128, grey(60));
    auto sub = [&](const Region& r, auto paint) {
        Canvas t(static_cast<int>(r.u1 - r.u0), static_cast<int>(r.v1 - r.v0), grey(0));
        paint(t);
        c.draw(t, static_cast<int>(r.u0), static_cast<int>(r.v0));
    };
    sub(kBlock, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 64}, grey(170), grey(110));
        t.noise(101, 3, 0.08f);
        for (int y = 6; y < 64; y += 8) t.fillRect(0, y, 64, y + 2, grey(90));
    });
    sub(kCover, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 64}, Rgba::rgb(220, 40, 30), Rgba::rgb(130, 16, 12));
        for (int x = 6; x < 64; x += 10) t.fillRect(x, 8, x + 4, 56, Rgba::rgb(240, 90, 70));
        t.fillRect(0, 0, 64, 3, grey(200));
        t.fillRect(0, 61, 64, 64, grey(200));
    });
    sub(kPipe, [](Canvas& t) {
        t.linearGradient({0, 0}, {64, 0}, grey(90), grey(235));
        t.radialGradient({44, 16}, 30, Rgba::rgb(255, 240, 210, 0.4f), Rgba::rgb(0, 0, 0, 0));
    });
    sub(kCase, [](Canvas& t) {
        t.linearGradient({0, 0}, {0, 64}, Rgba::rgb(190, 186, 170), Rgba::rgb(120, 116, 104));
        t.noise(111, 4, 0.08f);
        for (int k = 0; k < 4; ++k) t.fillCircle(8 + k * 16, 56, 2, grey(70));
    });
    sub(kDark, [](Canvas& t) { t.linearGradient({0, 0}, {0, 32}, grey(70), grey(36)); });
    sub(kTip, [](Canvas& t) {
        t.fill(grey(20));
        t.ring(32, 32, 26, 6, grey(220));
        t.fillCircle(32, 32, 20, grey(12));
    });
    return c;
}

// An engine: block, two heads with covers (V) or one cover (inline), an intake plenum.
vobj::File engineMesh(const vehicle::CarDimensions& d, bool vee, float size) {
    MeshBuilder m;
    const float zc = (d.bayZ0 + d.bayZ1) / 2;
    const float len = std::min(std::fabs(d.bayZ1 - d.bayZ0) * 0.7f, 70.0f) * size;
    const float hw = std::min(d.bayHalfWidth * 0.7f, 28.0f) * size;
    const float y0 = d.bayY0 + 2, y1 = std::max(y0 + 14, d.bayY1 - 6);
    const float ym = y0 + (y1 - y0) * 0.55f;
    m.box({-hw * 0.6f, y0, zc - len / 2}, {hw * 0.6f, ym, zc + len / 2},
          {kBlock, kBlock, kBlock, kBlock, kDark, kDark});
    if (vee) {
        for (float s : {-1.0f, 1.0f}) {
            const float x0 = s < 0 ? -hw : hw * 0.15f, x1 = s < 0 ? -hw * 0.15f : hw;
            m.box({x0, ym, zc - len / 2}, {x1, y1, zc + len / 2},
                  {kBlock, kBlock, kBlock, kBlock, kCover, kDark});
        }
        m.box({-hw * 0.15f, ym, zc - len * 0.4f}, {hw * 0.15f, y1 + 3, zc + len * 0.4f}, kPipe);
    } else {
        m.box({-hw * 0.55f, ym, zc - len / 2}, {hw * 0.55f, y1, zc + len / 2},
              {kBlock, kBlock, kBlock, kBlock, kCover, kDark});
        for (int k = 0; k < 4; ++k)
            m.cylinder({hw * 0.55f, ym + 3, zc - len * 0.4f + k * len * 0.25f}, 0, hw * 0.45f, 2.5f,
                       6, kPipe, kPipe);
    }
    // Pulley at the front end.
    m.cylinder({0, y0 + 6, zc - len / 2 - 3}, 2, 3, hw * 0.35f, 8, kDark, kTip);
    return m.f;
}

// A gearbox behind (or, mid-engined, beside) the engine.
vobj::File gearboxMesh(const vehicle::CarDimensions& d, float size) {
    MeshBuilder m;
    const float y0 = d.bayY0 + 2;
    const float len = 34 * size, rad = 9 * size;
    float z0;
    if (d.midEngine)
        z0 = d.rearAxleZ - len * 0.2f;  // the transaxle at the rear axle
    else
        z0 = d.bayZ1 - 4;  // under the cabin's front
    m.cylinder({0, y0 + rad, z0}, 2, len, rad, 8, kCase, kCase);
    m.box({-rad * 1.2f, y0, z0 + len * 0.3f}, {rad * 1.2f, y0 + rad * 1.6f, z0 + len * 0.7f},
          {kCase, kCase, kCase, kCase, kCase, kDark});
    return m.f;
}

// Pipes from the engine to the tail, a silencer and the tips.
vobj::File exhaustMesh(const vehicle::CarDimensions& d, int style) {
    MeshBuilder m;
    const float y = std::max(4.0f, d.exhaustY - 4);
    const float tail = d.tailZ;
    const float start = d.midEngine ? (d.bayZ0 + d.bayZ1) / 2 : d.bayZ0 + 10;
    const float spread = d.exhaustSpread;
    const float rad = 2.5f + (style % 3) * 0.6f;
    const bool twin = spread > 0.5f;
    const float sx[2] = {twin ? -spread : 0, twin ? spread : 0};
    for (int s = 0; s < (twin ? 2 : 1); ++s) {
        const float x = sx[s];
        m.cylinder({x * 0.5f, y, start}, 2, tail - start - 26, rad, 6, kPipe, kPipe);
        const float sil = 5.5f + (style % 2) * 1.5f;
        m.cylinder({x, y + 1, tail - 26}, 2, 20, sil, 8, kPipe, kDark);
        m.cylinder({x, y + 1, tail - 6}, 2, 8, rad + 1.5f, 8, kPipe, kTip);
    }
    return m.f;
}

// The reflections are added to the paint: a studio of soft boxes over a dark floor,
// mostly black so that the paint keeps its colour; the locked car's flat dark grey.
Canvas envSky() {
    Canvas c(128, 128, grey(0));
    c.linearGradient({0, 0}, {0, 64}, Rgba::rgb(46, 50, 58), Rgba::rgb(14, 15, 18));
    Canvas floor(128, 64, grey(0));
    floor.linearGradient({0, 0}, {0, 64}, Rgba::rgb(10, 10, 12), Rgba::rgb(2, 2, 3));
    c.draw(floor, 0, 64);
    for (int k = 0; k < 3; ++k) {
        const float x = 10 + k * 42.0f;
        Canvas box(24, 26, grey(0));
        box.fill(Rgba::rgb(120, 122, 120));
        box.radialGradient({12, 13}, 16, Rgba::rgb(170, 170, 164, 1.0f),
                           Rgba::rgb(90, 92, 92, 1.0f));
        c.draw(box, static_cast<int>(x), 14);
    }
    c.fillRect(0, 61, 128, 64, Rgba::rgb(70, 52, 26));
    return c;
}

std::vector<uint16_t> texels(const Canvas& c) {
    return c.toTexels();
}

// Which cars share each part mesh (the tuning table's columns), placed by one of them.
struct PartUser {
    int mesh;  // file number, 1-based
    int model;
};

}  // namespace

KORVANE_GENERATOR(garageArt) {
    out.add("objects\\garage.vobj", writeVobj(roomMesh()));
    out.add("objects\\garage.rle", writeRleTexels(texels(paintRoom()), kSide, kSide));
    out.add("objects\\garage_door.vobj", writeVobj(doorMesh()));
    out.add("objects\\garage_tv.vobj", writeVobj(tvMesh()));
    out.add("objects\\garage_tv.rle", writeRleTexels(texels(tvTexture()), kSide, 128));
    out.add("objects\\garage_poster.vobj", writeVobj(posterMesh()));
    out.add("objects\\garage_poster.rle", writeRleTexels(texels(posterTexture()), kSide, 128));
    out.add("objects\\engine.rle", writeRleTexels(texels(engineTexture()), kSide, 128));
    // Engine_1: models 0, 3, 7 (front V8s); 2: model 1 (inline four); 3: models 2, 5, 6
    // (mid-engined); 4: model 8; 5: model 4 (mid-engined V12).
    const PartUser engines[5] = {{1, 0}, {2, 1}, {3, 5}, {4, 8}, {5, 4}};
    for (const PartUser& e : engines)
        out.add("objects\\Engine_" + std::to_string(e.mesh) + ".vobj",
                writeVobj(engineMesh(vehicle::carDimensions(e.model), e.model != 1,
                                     e.mesh == 5 ? 1.1f : 1.0f)));
    const PartUser gearboxes[5] = {{1, 0}, {2, 1}, {3, 5}, {4, 8}, {5, 4}};
    for (const PartUser& g : gearboxes)
        out.add("objects\\Gearbox_" + std::to_string(g.mesh) + ".vobj",
                writeVobj(gearboxMesh(vehicle::carDimensions(g.model), g.mesh == 2 ? 0.8f : 1.0f)));
    // Exhaust_1..9 by the model each belongs to.
    const int exhaustModel[9] = {0, 8, 6, 2, 1, 7, 5, 4, 3};
    for (int i = 0; i < 9; ++i)
        out.add("objects\\Exhaust_" + std::to_string(i + 1) + ".vobj",
                writeVobj(exhaustMesh(vehicle::carDimensions(exhaustModel[i]), i)));
    out.add("textures\\interf\\envsky.rle", writeRleTexels(texels(envSky()), 128, 128));
    out.add("textures\\interf\\envsky_none.rle",
            writeRleTexels(std::vector<uint16_t>(128 * 128, rgb565(36, 36, 36)), 128, 128));
}
