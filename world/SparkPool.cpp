/*
 * Keeps one car's sparks in two fixed arrays and turns them into lines and ribbons for the render
 * queue. emit overwrites slots with sparks placed along a hull, update ages and moves the live
 * ones, and draw files them; a life of 0 marks a free slot throughout. Emits between two updates
 * read the same budgets and record only their highest cost and spacing, so update must follow them
 * once a frame to charge that cost and start a new record.
 */
#include "world/SparkPool.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/Matrix34.h"
#include "gfx/Mesh.h"
#include "gfx/MeshOutline.h"
#include "gfx/Random.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/ScreenProjection.h"
#include "world/Car.h"

namespace {

// Camera z is negative ahead of the viewer. A line needs both ends between these limits, so a z
// that toCamera saturated is dropped too.
constexpr int32_t kNearest = -65;
constexpr int32_t kFarthest = -32767;

int32_t add32(int64_t a) {
    return saturate32(a);
}

Vec3 plus(const Vec3& a, const Vec3& b) {
    return Vec3(add32(int64_t{a.x} + b.x), add32(int64_t{a.y} + b.y), add32(int64_t{a.z} + b.z));
}

// The shift floors, so a slightly negative component still moves a whole unit: a v.x of -256 moves
// x by -1, while 32512 moves it by 0 and 32768 by 1.
Vec3 moved(const Vec3& p, const Vec3& v) {
    return Vec3(add32(int64_t{p.x} + floorShift(v.x, 15)),
                add32(int64_t{p.y} + floorShift(v.y, 15)),
                add32(int64_t{p.z} + floorShift(v.z, 15)));
}

// (v x scale) >> 16 per component, floored (the arithmetic shift floors, as
// floorShift does, without its branch).
inline __attribute__((always_inline)) Vec3 reach(const Vec3& v, int32_t scale) {
    // Half of what moved adds for the same velocity, times scale: a v.x of 262144 moves 8 units an
    // update and at scale 3 reaches 12.
    return Vec3(add32((int64_t{v.x} * scale) >> 16), add32((int64_t{v.y} * scale) >> 16),
                add32((int64_t{v.z} * scale) >> 16));
}

Vec3 modelPoint(const Mesh& m, int32_t i) {
    if (i < 0 || i >= m.vertexCount) return Vec3();
    const Vertex& v = m.vertices[i];
    return Vec3(v.objectX, v.objectY, v.objectZ);
}

// The camera point of p: x and y as Matrix34::transform gives them, z saturated
// instead of wrapped (a far point must not come back round as a near one).
inline __attribute__((always_inline)) Vec3 toCamera(const Matrix34& m, const Vec3& p) {
    const int64_t x = p.x, y = p.y, z = p.z;
    auto low32 = [](int64_t s) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s)));
    };
    const int64_t sz = x * m.r[0][2] + y * m.r[1][2] + z * m.r[2][2];
    return Vec3(wrapAdd(m.tx, low32((x * m.r[0][0] + y * m.r[1][0] + z * m.r[2][0]) >> kUnitShift)),
                wrapAdd(m.ty, low32((x * m.r[0][1] + y * m.r[1][1] + z * m.r[2][1]) >> kUnitShift)),
                saturate32(int64_t{m.tz} + (sz >> kUnitShift)));
}

}  // namespace

SparkPool::SparkPool()
    : ownBig(new Texture("textures\\bigspark1.rle", true)),
      ownGradient(new Texture("textures\\gradient_spark.rle", true)) {
    bigTexture = ownBig.get();
    gradientTexture = ownGradient.get();
}

SparkPool::SparkPool(Texture* big, Texture* gradient)
    : bigTexture(big), gradientTexture(gradient) {}

SparkPool::~SparkPool() = default;

void SparkPool::initSmallSpark(SmallSpark& s, const Vec3& p, const Vec3& d, uint32_t& seed) {
    // Four draws in a fixed order: x spread, y spread, life, growth. The last is also the seed
    // handed back, so reordering them changes the sparks that follow.
    const uint32_t x1 = Lcg::step(seed), x2 = Lcg::step(x1), x3 = Lcg::step(x2), x4 = Lcg::step(x3);
    seed = x4;
    const int32_t b1 = static_cast<int32_t>((x1 >> 16) & 255);
    const int32_t b2 = static_cast<int32_t>((x2 >> 16) & 255);
    s.position = p;
    // Against d at 8 units an update per unit of d (262144 / 32768), with about one unit of spread
    // either way in x and y, none in z. The product is 32-bit, so d's components must stay within
    // 8191 in size.
    s.velocity =
        Vec3(-d.x * 262144 + (b1 - 127) * 256, -d.y * 262144 + (b2 - 127) * 256, -d.z * 262144);
    s.scale = 1;
    s.growth = static_cast<int32_t>((x4 >> 16) & 3) + 1;
    s.life = static_cast<int32_t>((x3 >> 16) & 3) + 2;
    s.gradientStartFixed = 0;
    s.gradientEndFixed = 0x100000;
    // The 16-colour window slides 80 colours over the life, past the 64 where drawing clamps it.
    // Life is 2 to 5, so the divisor is not 0; life 4 gives steps of 20 colours.
    s.gradientStep = 0x500000 / s.life;
}

void SparkPool::initBigSpark(BigSpark& s, const Vec3& p, const Vec3& d, uint32_t& seed,
                             Texture* texture) {
    const uint32_t x1 = Lcg::step(seed), x2 = Lcg::step(x1), x3 = Lcg::step(x2), x4 = Lcg::step(x3);
    seed = x4;
    const int32_t b1 = static_cast<int32_t>((x1 >> 16) & 255);
    const int32_t b2 = static_cast<int32_t>((x2 >> 16) & 255);
    s.texture = texture;
    s.life = static_cast<int32_t>((x3 >> 16) % 10);
    s.position = p;
    s.velocity =
        Vec3(-d.x * 65536 + (b1 - 127) * 256, -d.y * 65536 + (b2 - 127) * 256, -d.z * 65536);
    s.scale = 1;
    s.growth = static_cast<int32_t>((x4 >> 16) & 15) + 2;
    // Coordinates count sixteenths of a texel up to the last one: a width of 32 gives 16 x 31 =
    // 496.
    const int32_t W = texture ? 16 * texture->width - 16 : 0;
    const int32_t H = texture ? 16 * texture->height - 16 : 0;
    Vertex* c = s.corners;
    // Two triangles share the diagonal from corner 0 to corner 2, with the texture's row 0 at the
    // head. They point into this spark's own corners, so a BigSpark must not be copied or moved:
    // the copy's faces would still use the old corners.
    s.faces[0].corners[0] = {&c[0], W, H};
    s.faces[0].corners[1] = {&c[2], 0, 0};
    s.faces[0].corners[2] = {&c[3], 0, H};
    s.faces[1].corners[0] = {&c[0], W, H};
    s.faces[1].corners[1] = {&c[1], W, 0};
    s.faces[1].corners[2] = {&c[2], 0, 0};
}

// Takes the first free slot, or in a full pool the first of the sparks with the fewest updates
// left, so a start may replace a live spark.
int SparkPool::freeSmallSlot() const {
    int best = 0;
    for (int i = 0; i < kSmallCount; ++i) {
        if (smallSparks[i].life == 0) return i;
        if (smallSparks[i].life < smallSparks[best].life) best = i;
    }
    return best;
}

int SparkPool::freeBigSlot() const {
    int best = 0;
    for (int i = 0; i < kBigCount; ++i) {
        if (bigSparks[i].life == 0) return i;
        if (bigSparks[i].life < bigSparks[best].life) best = i;
    }
    return best;
}

int SparkPool::liveSmall() const {
    int n = 0;
    for (const SmallSpark& s : smallSparks) n += s.life != 0;
    return n;
}

int SparkPool::liveBig() const {
    int n = 0;
    for (const BigSpark& s : bigSparks) n += s.life != 0;
    return n;
}

void SparkPool::emit(const Car& car, const Vec3& d, uint32_t& seed, const MeshOutline* hull,
                     int32_t spacing, bool mirror) {
    if (!hull || spacing <= 0 || !car.model) return;
    frameSpacing = std::max(frameSpacing, spacing);
    const int32_t count = hull->count;
    // The hull is an open chain of count - 1 edges; a single point has none and would make share
    // divide by 0.
    if (count < 2) return;
    const Mesh& mesh = *car.model;
    // Every emitter of one frame reads the same budgets; a call starts at most a
    // pool's worth, and update takes off what the most expensive call spent.
    const int32_t ns = std::min<int32_t>((smallBudget / spacing) >> 5, kSmallCount);
    // n x 32 x spacing stays within the budget, so no call overspends. At spacing 1 an update adds
    // half a big start (16 of 32) but 20 small ones (640).
    const int32_t nb = std::min<int32_t>((bigBudget / spacing) >> 5, kBigCount);
    for (int kind = 0; kind < 2; ++kind) {
        const int32_t n = kind == 0 ? ns : nb;
        if (n <= 0) continue;
        // Sparks per edge in 1/32, the rest carried on so that the starts spread evenly. For n =
        // 10 on 5 points share is 80, and the four edges start 2, 3, 2 and 3.
        const int32_t share = (n * 32) / (count - 1);
        int32_t carry = 0;
        int32_t started = 0;
        for (int32_t i = 0; i + 1 < count && started < n; ++i) {
            const Vec3 p = modelPoint(mesh, hull->indices[i]);
            const Vec3 q = modelPoint(mesh, hull->indices[i + 1]);
            carry += share;
            for (int32_t k = carry >> 5; k > 0 && started < n; --k, ++started) {
                seed = Lcg::step(seed);
                const int32_t t = static_cast<int32_t>((seed >> 16) & 255);
                Vec3 at(p.x + static_cast<int32_t>(floorShift(int64_t{q.x - p.x} * t, 8)),
                        p.y + static_cast<int32_t>(floorShift(int64_t{q.y - p.y} * t, 8)),
                        p.z + static_cast<int32_t>(floorShift(int64_t{q.z - p.z} * t, 8)));
                // Only the position is mirrored; d is passed on unchanged, so the caller must give
                // the direction meant for that side.
                if (mirror) at.x = -at.x;
                if (kind == 0)
                    initSmallSpark(smallSparks[freeSmallSlot()], at, d, seed);
                else
                    initBigSpark(bigSparks[freeBigSlot()], at, d, seed, bigTexture);
            }
            carry &= 31;
        }
        // Only the sparks that started are charged: a hull whose edges do not divide
        // the share starts fewer than n, and charging n would hold the budget down
        // so that it never starts any.
        const int64_t spent = int64_t{started} * kStartWorth * spacing;
        // A maximum, not a sum: emits that start 5 and 8 small sparks at spacing 10 cost 8 x 32 x
        // 10 = 2560 together.
        int32_t& most = kind == 0 ? smallSpent : bigSpent;
        most = static_cast<int32_t>(std::max<int64_t>(most, std::min<int64_t>(spent, INT32_MAX)));
    }
}

void SparkPool::update(Car& car) {
    if (frameSpacing > 0) lastSpacing = frameSpacing;
    frameSpacing = 0;
    smallBudget = add32(int64_t{smallBudget} - smallSpent + kSmallGrowth);
    bigBudget = add32(int64_t{bigBudget} - bigSpent + kBigGrowth);
    // A quiet stretch builds up at most one full pool at the last spacing.
    const int64_t smallCap = int64_t{kSmallCount} * kStartWorth * lastSpacing + kStartWorth - 1;
    // The extra kStartWorth - 1 saves part of a start without allowing one more: at spacing 10 the
    // small cap is 12831, and (12831 / 10) >> 5 is still 40.
    const int64_t bigCap = int64_t{kBigCount} * kStartWorth * lastSpacing + kStartWorth - 1;
    smallBudget = static_cast<int32_t>(std::clamp<int64_t>(smallBudget, 0, smallCap));
    bigBudget = static_cast<int32_t>(std::clamp<int64_t>(bigBudget, 0, bigCap));
    smallSpent = bigSpent = 0;
    bool live = false;
    for (SmallSpark& s : smallSparks) {
        if (s.life == 0) continue;
        // Set before life drops, so the update in which the last spark dies still counts in
        // sparkFrames; the next one resets it.
        live = true;
        --s.life;
        s.position = moved(s.position, s.velocity);
        s.scale += s.growth;
        s.gradientStartFixed = add32(int64_t{s.gradientStartFixed} + s.gradientStep);
        s.gradientEndFixed = add32(int64_t{s.gradientEndFixed} + s.gradientStep);
    }
    for (BigSpark& s : bigSparks) {
        if (s.life == 0) continue;
        live = true;
        --s.life;
        s.position = moved(s.position, s.velocity);
        s.scale += s.growth;
    }
    car.sparkFrames = live ? car.sparkFrames + 1 : 0;
}

void SparkPool::drawBigSpark(BigSpark& s, Scene& scene) {
    if (s.life == 0) return;
    const Vec3& p = s.position;
    const Vec3 head = plus(p, reach(s.velocity, s.scale));
    RenderQueue& q = *scene.queue;
    // The corners: a unit above the tail, above the head, below the head, below the
    // tail. Additive faces are never clipped at the sides: no side outcodes. The
    // corners' sums are the ends' plus or minus the matrix's y row, unless a corner
    // saturated: only then are the corners' own points written and transformed.
    int32_t codes = 0;
    if (p.y > INT32_MIN && p.y < INT32_MAX && head.y > INT32_MIN && head.y < INT32_MAX) {
        const Matrix34& m = q.top();
        const int64_t ux = m.r[1][0], uy = m.r[1][1], uz = m.r[1][2];
        int64_t sp[3], sh[3];
        q.columnSums(p.x, p.y, p.z, sp);
        q.columnSums(head.x, head.y, head.z, sh);
        const RenderQueue::CameraOrigin t = q.origin();
        codes = RenderQueue::cameraFromSums(s.corners[0], t, sp[0] + ux, sp[1] + uy, sp[2] + uz) |
                RenderQueue::cameraFromSums(s.corners[1], t, sh[0] + ux, sh[1] + uy, sh[2] + uz) |
                RenderQueue::cameraFromSums(s.corners[2], t, sh[0] - ux, sh[1] - uy, sh[2] - uz) |
                RenderQueue::cameraFromSums(s.corners[3], t, sp[0] - ux, sp[1] - uy, sp[2] - uz);
    } else {
        const Vec3* ends[4] = {&p, &head, &head, &p};
        for (int i = 0; i < 4; ++i) {
            s.corners[i].objectX = ends[i]->x;
            s.corners[i].objectY = add32(int64_t{ends[i]->y} + (i < 2 ? 1 : -1));
            s.corners[i].objectZ = ends[i]->z;
        }
        codes = q.transformToCamera(s.corners, 4);
    }
    if (codes & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth)) return;
    for (Face& f : s.faces) {
        f.texture = s.texture;
        f.flags = FaceFlag::kAdditive | FaceFlag::kNearer;
        q.enqueueFace(f);
    }
}

namespace {

// The gradient a small spark's line reads: up to colour 62 of its first row.
bool lineGradient(const Texture* gradient) {
    return gradient && gradient->pixels && gradient->width >= Spark::kLastColour + 1;
}

// A live small spark's line, its gradient checked by the caller.
inline __attribute__((always_inline)) void drawSmallLine(SmallSpark& s, Scene& scene,
                                                         const Texture& gradient) {
    // The tail is lowered by 25 and the head by 20, so a spark without vertical speed still rises
    // 5 units toward its head.
    const Vec3 tail(s.position.x, s.position.y - 25, s.position.z);
    const Vec3 r = reach(s.velocity, s.scale);
    const Vec3 head(add32(int64_t{s.position.x} + r.x), add32(int64_t{s.position.y} + r.y - 20),
                    add32(int64_t{s.position.z} + r.z));
    const Matrix34& m = scene.queue->top();
    const Vec3 ct = toCamera(m, tail), ch = toCamera(m, head);
    const int32_t zt = ct.z, zh = ch.z;
    if (zt < kFarthest || zt > kNearest || zh < kFarthest || zh > kNearest) return;
    Vertex vt, vh;
    const Rasterizer& rz = *scene.rasterizer;
    const int32_t focal = scene.queue->focal;
    if (!screenprojection::project(rz, ct.x, ct.y, ct.z, vt, focal)) scene.project(ct, vt);
    if (!screenprojection::project(rz, ch.x, ch.y, ch.z, vh, focal)) scene.project(ch, vh);
    Spark& sp = s.spark;
    sp.p0 = Point2D{vt.screenX, vt.screenY};
    sp.p1 = Point2D{vh.screenX, vh.screenY};
    // The farther end sorts the line, as z is negative ahead: ends at -300 and -500 give the key
    // 500.
    sp.cameraZ = std::min(zt, zh);
    sp.colours = gradient.pixels;
    // Whole colours, stopped at 64: after three steps of 20 the window 60 to 76 is passed on as 60
    // to 64.
    sp.firstColour = std::min(s.gradientStartFixed >> 16, 64);
    sp.lastColour = std::min(s.gradientEndFixed >> 16, 64);
    scene.queue->enqueueKeyed(sp, wrapSub(0, sp.cameraZ));  // Spark::sortKey
}

}  // namespace

void SparkPool::drawSmallSpark(SmallSpark& s, Scene& scene, const Texture* gradient) {
    if (s.life != 0 && lineGradient(gradient)) drawSmallLine(s, scene, *gradient);
}

void SparkPool::draw(Scene& scene) {
    for (BigSpark& s : bigSparks) drawBigSpark(s, scene);
    // The ribbons need no gradient and are already filed, so an unfit gradient drops only the
    // lines.
    if (!lineGradient(gradientTexture)) return;
    for (SmallSpark& s : smallSparks)
        if (s.life != 0) drawSmallLine(s, scene, *gradientTexture);
}
