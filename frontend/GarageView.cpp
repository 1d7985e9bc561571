/*
 * Draws the garage and the car as two images and joins them in a band of the surface. Both passes
 * use the same colour buffer, so draw renders the room, copies its rows out, renders the car over
 * a key colour and blends the pixels that differ from that key. setCar prepares the scale, the
 * grey texture copies and the camera's vehicle kind that draw then relies on. A car left in
 * pendingSetup is built at the start of the next draw.
 */
#include "frontend/GarageView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/Game.h"
#include "frontend/FrontEndMenu.h"
#include "frontend/FrontEndScreen.h"
#include "gfx/PixelBlock.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "gfx/Texture.h"
#include "gfx/VectorMesh.h"
#include "world/Car.h"

namespace {

constexpr int32_t kFocalLength = 200;
constexpr int kMeshShift = 1;

// The mesh files and their textures, by index.
struct MeshName {
    const char* mesh;
    const char* texture;
};
// For indices below 19 the returned mesh name points into buf, so buf must live as long as the
// name is used. Index 13, for example, gives Exhaust_4.
MeshName meshName(int i, char (&buf)[40]) {
    const char* engine = "objects\\engine.rle";
    if (i < 5) {
        std::snprintf(buf, sizeof buf, "objects\\Engine_%d.vobj", i + 1);
        return {buf, engine};
    }
    if (i < 10) {
        std::snprintf(buf, sizeof buf, "objects\\Gearbox_%d.vobj", i - 4);
        return {buf, engine};
    }
    if (i < 19) {
        std::snprintf(buf, sizeof buf, "objects\\Exhaust_%d.vobj", i - 9);
        return {buf, engine};
    }
    switch (i) {
        case kGarageRoomMesh:
            return {"objects\\garage.vobj", "objects\\garage.rle"};
        case kGarageTvMesh:
            return {"objects\\garage_tv.vobj", "objects\\garage_tv.rle"};
        case kGarageDoorMesh:
            return {"objects\\garage_door.vobj", "objects\\garage.rle"};
        default:
            return {"objects\\garage_poster.vobj", "objects\\garage_poster.rle"};
    }
}

// The square root rounded down, found one binary digit at a time from the highest power of four
// not above n. For 10 the bit starts at 4, r becomes 4, then 3, which is the result; 0 gives 0.
int64_t isqrt64(uint64_t n) {
    uint64_t r = 0, bit = uint64_t{1} << 62;
    while (bit > n) bit >>= 2;
    while (bit) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int64_t>(r);
}

void submit(Scene& scene, Mesh* m, int style) {
    // A mesh that is absent or has no vertices is skipped, so the rest of the pass is still drawn.
    if (!m || !m->vertices || m->vertexCount <= 0) return;
    scene.queue->submitMesh(m->vertices.get(), m->vertexCount, m->faces.get(), m->faceCount,
                            scene.rasterizer.get(), style, m->doubleSided != 0);
}

}  // namespace

// clang-format off
const int8_t partMeshTable[kTuningCategoryCount][9] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1},
    {1, 0, 0, 0, 3, 2, 4, 2, 2},          {1, 0, 0, 0, 3, 2, 4, 2, 2},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {14, 15, 18, 10, 11, 12, 17, 16, 13},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {6, 5, 5, 5, 8, 7, 9, 7, 7},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1}, {1, 0, 0, 0, 3, 2, 4, 2, 2},
    {1, 0, 0, 0, 3, 2, 4, 2, 2},          {1, 0, 0, 0, 3, 2, 4, 2, 2},
    {1, 0, 0, 0, 3, 2, 4, 2, 2},          {1, 0, 0, 0, 3, 2, 4, 2, 2},
};
// clang-format on

int tuningColumn(int model) {
    static const int8_t kColumns[9] = {3, 0, 8, 2, 6, 7, 5, 1, 4};
    return model >= 0 && model < 9 ? kColumns[model] : -1;
}

int partMeshFor(int category, int model) {
    // Model 2 has column 8, so category 7 gives mesh 13. An unknown model gives column -1 and must
    // be stopped before the table is indexed.
    const int c = tuningColumn(model);
    if (c < 0 || category < 0 || category >= kTuningCategoryCount) return -1;
    return partMeshTable[category][c];
}

GarageView::GarageView(FrontEndScreen* s) : Widget("", s, nullptr, false), screen(s) {
    game = s ? s->game : nullptr;
    for (int i = 0; i < kGarageMeshCount; ++i) {
        char buf[40];
        const MeshName n = meshName(i, buf);
        meshes[i] = std::make_unique<TexturedMesh>(n.mesh, n.texture, kMeshShift);
    }
    envSky = std::make_unique<Texture>("textures\\interf\\envsky.rle", true);
    envSkyNone = std::make_unique<Texture>("textures\\interf\\envsky_none.rle", true);
    rect = clipRectOf(0, 0, screenWidth(), screenHeight());
    fixedWidth = screenWidth();
    fixedHeight = screenHeight();
}

GarageView::~GarageView() {
    // The copies go before the car whose textures they stand in for.
    for (PaintFade& f : paintFades) f.release();
    car.reset();
}

int32_t GarageView::scaleFor(const Car& c) {
    // Widened before subtracting, so neither the differences nor their squares overflow 32 bits.
    const int64_t dx = int64_t{c.boundsMax.x} - c.boundsMin.x;
    const int64_t dy = int64_t{c.boundsMax.y} - c.boundsMin.y;
    const int64_t dz = int64_t{c.boundsMax.z} - c.boundsMin.z;
    const int64_t root = isqrt64(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz));
    // An empty box would divide by zero. Otherwise sides of 120, 40 and 30 give a diagonal of 130
    // and a scale of 307; a diagonal above 40000 is held at 1.
    if (root == 0) return 160;
    return static_cast<int32_t>(std::max<int64_t>(1, 40000 / root));
}

void GarageView::setCar(std::unique_ptr<Car> c, int model, bool locked) {
    // The grey copies belong to the old car's textures, so they are released before that car is
    // destroyed by the assignment.
    for (PaintFade& f : paintFades) f.release();
    car = std::move(c);
    greyed = locked && !(game && game->unlockAll) ? 1 : 0;
    carModel = model;
    if (!car) return;
    car->computeBoundingBox();
    // Both are set, so a new car appears at its final size instead of easing from the previous
    // one's.
    scale = targetScale = scaleFor(*car);
    // The camera reads this in moveTo, so the present viewpoint stays until the next move.
    camera.vehicleKind = car->isMotorbike() ? 1 : 0;
    static const int kSlots[6] = {0, 1, 2, 3, 4, 7};
    // Counts the textures found, not the slots, so the copies fill paintFades from the front
    // without gaps.
    int n = 0;
    for (int slot : kSlots)
        if (Texture* t = car->textureSlot(slot)) paintFades[n++].makeGrey(t);
}

void GarageView::selectPartMesh(int category) {
    // Uses the model from the last setCar, which itself leaves partMesh unchanged; select again
    // after changing the car.
    partMesh = partMeshFor(category, carModel);
}

void GarageView::fillScreen() {
    yOffset = 0;
    fixedHeight = screenHeight();
}

void GarageView::renderPass(bool carPass, const CameraPose& pose) {
    Scene& scene = *game->scene;
    Rasterizer& r = *scene.rasterizer;
    // The car pass clears to the key colour so that blendCarBand can tell untouched pixels from
    // the car's.
    r.clear(carPass ? kGarageKeyColour : kGarageClearColour);
    scene.queue->setFocalLength(kFocalLength);
    scene.beginFrame(Vec3(), 0, 0, 0);
    const int32_t yaw = pose.yaw & 2047;
    r.envTexture = greyed ? envSkyNone.get() : envSky.get();
    // The reflection shifts with the camera's yaw: 1536 gives offsets 704 and 192.
    r.envOffset[0] = yaw / 8 + 512;
    r.envOffset[1] = yaw / 8;
    RenderQueue& q = *scene.queue;
    q.resetStack(buildEulerMatrix(pose));
    q.pushMatrix();
    q.top().scale(scale);
    // Half the car's extent between these two bounds, or 0 without a model. Room and car get the
    // same shift and scale, which keeps them aligned across the two passes.
    const int32_t h = car && car->model ? (car->model->bounds[0] - car->model->bounds[1]) / 2 : 0;
    q.top().translateLocal(0, 0, h);
    if (carPass) {
        // Reads car without a test, so the car pass may be run just when a car is set.
        submit(scene, car->model.get(), 6);
    } else {
        submit(scene, meshes[kGarageRoomMesh].get(), 0);
        submit(scene, meshes[kGarageTvMesh].get(), 0);
        submit(scene, meshes[kGaragePosterMesh].get(), 0);
        submit(scene, meshes[kGarageDoorMesh].get(), 0);
        // The part is drawn into the room's image, so it shows as the car over it fades.
        if (partMesh >= 0 && partMesh < kGarageMeshCount) submit(scene, meshes[partMesh].get(), 0);
    }
    q.popMatrix();
    scene.flush();
}

// Rows inside both the colour buffer and the surface only.
template <typename Each>
void GarageView::forBandRows(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow,
                             Each&& each) {
    Rasterizer& r = *game->scene->rasterizer;
    const int bufferRows = r.height(), bufferWidth = r.width();
    const int w = std::min<int>(bufferWidth, surface.width);
    for (int32_t i = 0; i < rows; ++i) {
        // Source and target rows advance together and are skipped as a pair, so clipping does not
        // shift the picture: with top -10 the first ten rows are dropped.
        const int64_t src = int64_t{sourceRow} + i, dst = int64_t{top} + i;
        if (src < 0 || src >= bufferRows || dst < 0 || dst >= surface.height) continue;
        each(r.colourBuffer + src * bufferWidth, surface.pixels + dst * surface.width, w);
    }
}

// Kept out of line so the benchmark can tell the passes apart.
[[gnu::noinline]] void GarageView::renderRoomPass(const CameraPose& pose) {
    renderPass(false, pose);
}

[[gnu::noinline]] void GarageView::renderCarPass(const CameraPose& pose) {
    renderPass(true, pose);
}

void GarageView::copyRoomBand(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow) {
    forBandRows(surface, top, rows, sourceRow,
                [](const uint16_t* from, uint16_t* to, int w) { std::copy(from, from + w, to); });
}

void GarageView::blendCarBand(Surface& surface, int32_t top, int32_t rows, int32_t sourceRow,
                              int wt) {
    forBandRows(surface, top, rows, sourceRow, [wt](const uint16_t* from, uint16_t* to, int w) {
        int x = 0;
        // At weight 0 the general formula would return the car's own colour, so plain copying
        // gives the same result faster.
        if (wt == 0) {
#ifdef __SSE2__
            // Eight pixels at a time: the car's where it is not the key colour.
            const __m128i key = _mm_set1_epi16(static_cast<short>(kGarageKeyColour));
            for (; x + 8 <= w; x += 8) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
                const __m128i keyed = _mm_cmpeq_epi16(c, key);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                                 _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, c)));
            }
#endif
            // Four pixels at a time: all key colour is skipped, none is copied whole.
            constexpr uint64_t kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
            constexpr uint64_t kKeys = kOnes * kGarageKeyColour;
            for (; x + 4 <= w; x += 4) {
                uint64_t v;
                std::memcpy(&v, from + x, sizeof v);
                // Pixels equal to the key become zero in d, so d == 0 means four key pixels.
                const uint64_t d = v ^ kKeys;
                if (d == 0) continue;
                // Nonzero exactly when some 16-bit lane of d is zero: subtracting 1 from such a
                // lane sets its top bit while ~d has it set too. Mixed groups go on to the loop
                // below.
                if (((d - kOnes) & ~d & kHigh) == 0) {
                    std::memcpy(to + x, &v, sizeof v);
                    continue;
                }
                for (int k = 0; k < 4; ++k)
                    if (from[x + k] != kGarageKeyColour) to[x + k] = from[x + k];
            }
            // Takes up what the wider steps left: a width of 13 leaves one pixel.
            for (; x < w; ++x)
                if (from[x] != kGarageKeyColour) to[x] = from[x];
            return;
        }
        for (; x < w; ++x) {
            const uint16_t c = from[x];
            if (c == kGarageKeyColour) continue;
            const uint16_t d = to[x];
            const int cr = c >> 11, cg = (c >> 5) & 63, cb = c & 31;
            const int dr = d >> 11, dg = (d >> 5) & 63, db = d & 31;
            // Moves each channel wt sixteenths toward the room: 31 over 0 at weight 8 gives 31 -
            // 15 = 16. For weights 0..16 the result stays between both values, so no channel
            // spills into its neighbour.
            const int rr = cr + (dr - cr) * wt / 16, gg = cg + (dg - cg) * wt / 16,
                      bb = cb + (db - cb) * wt / 16;
            to[x] = static_cast<uint16_t>(rr << 11 | gg << 5 | bb);
        }
    });
}

void GarageView::draw(Surface* surface) {
    if (!surface || !game) return;
    Scene* scene = game->scene;
    if (scene && !scene->drawingEnabled) return;
    if (pendingSetup) {
        CarSetup* s = pendingSetup;
        // Cleared first, so a setup is used for one draw only. The new car is in place before
        // withCar and the texture swap look at it.
        pendingSetup = nullptr;
        setCar(makeGarageCar(*s, game, false), s->model, s->locked != 0);
    }
    const int32_t top = offsetY();
    const int32_t height = preferredHeight();
    if (height > 0) {
        const bool withCar = car && scene && scene->rasterizer;
        CameraPose pose;
        int a = 0;
        // Every swapped texture is back on its own texels however this scope ends.
        PaintFadeSwap swap(paintFades, 6, withCar && greyed);
        if (withCar) {
            // Closes a sixth of the gap per draw: from 240 toward 300 the next scale is 250.
            scale = (targetScale + 5 * scale) / 6;
            camera.step();
            pose = camera.currentPose();
            // A locked car ignores the preset's fade: 9 becomes weight 10, ten sixteenths room.
            a = greyed ? 9 : pose.carFade;
            renderRoomPass(pose);
        }
        fillPixels(surface->pixels, size_t{surface->width} * surface->height, 0);
        if (top < 320 && withCar) {
            const int32_t s = height > 180 ? 0 : 50;
            // A band reaching row 320 is cut to end at row 318: top 100 and height 240 give 219
            // rows.
            const int32_t n = top + height >= 320 ? 320 - top - 1 : height;
            // The room must be copied out before renderCarPass clears the shared colour buffer.
            copyRoomBand(*surface, top, n, s);
            renderCarPass(pose);
            blendCarBand(*surface, top, n, s, garageBlendWeight(a));
        }
    }
    if (menu) menu->draw(*surface);
}
