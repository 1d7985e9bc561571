// The HUD's marks tied to other cars: the place markers over the cars just ahead
// and the arrows toward pursuers outside the view.
#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SmallFont.h"
#include "gfx/Texture.h"
#include "gfx/View.h"
#include "race/RaceHud.h"

void RaceHud::drawCarMarkers(RawImage& screen, const HudView& v) {
    if (!v.scene) return;
    const int64_t place = v.player.place;
    const HudCar* ahead[8];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        const HudCar& c = v.racers[i];
        if (i == v.playerIndex || !c.present || c.crashing) continue;
        if (c.flags & (hudflag::kInactive | hudflag::kParking)) continue;
        // Takes cars up to three places ahead: a player in 5th sees 2nd, 3rd and 4th. Cars may
        // share a place, so the array has room for all eight racers.
        if (c.place > place - 4 && c.place < place) ahead[n++] = &c;
    }
    std::stable_sort(ahead, ahead + n,
                     [](const HudCar* a, const HudCar* b) { return a->place < b->place; });
    // The car just ahead is opaque, those further ahead lighter.
    for (int k = 0; k < n; ++k) drawCarMarker(*v.scene, screen, v, *ahead[k], 9 - 2 * n + 2 * k);
}

void RaceHud::drawCarMarker(Scene& scene, RawImage& screen, const HudView& v, const HudCar& car,
                            int mode) {
    if (!placeMarkers || !scene.view) return;
    const Matrix34& m = scene.view->matrix;
    const int64_t x = car.position.x, y = car.position.y, z = car.position.z;
    // One coordinate of the car in camera space, worked out in 64 bits so that large positions do
    // not overflow before the shift.
    auto column = [&](int j, int32_t t) {
        return int64_t{t} + floorShift(x * m.r[0][j] + y * m.r[1][j] + z * m.r[2][j], kUnitShift);
    };
    const int64_t cz = column(2, m.tz);
    // The camera looks along negative z, so this drops cars behind it, very close to it or too far
    // away. It also makes the narrowing of cz below lossless.
    if (cz < -32767 || cz > -65) return;
    Vertex out;
    scene.project(
        Vec3(saturate32(column(0, m.tx)), saturate32(column(1, m.ty)), static_cast<int32_t>(cz)),
        out);
    const int32_t sx = out.screenX, sy = out.screenY;
    // Leaves 10 pixels free at the sides and 60 at the top, where the counters are.
    if (sx <= 10 || sx >= v.width - 10 || sy <= 60 || sy >= v.height) return;
    int frame = car.place - 1;
    // Race type 22 marks only first place or not, with the last two frames of the strip; elsewhere
    // the frame is the place less one.
    if (v.raceType == 22) frame = car.place == 1 ? 8 : 9;
    if (frame < 0 || frame > 9) return;
    placeMarkers->drawFrameBlended(screen, frame, sx - 20, sy - 42, mode);
}

void RaceHud::drawPursuerArrows(RawImage& screen, const HudView& v) {
    if (!v.scene || !v.scene->queue || !v.scene->rasterizer) return;
    const RawImage icon = rawImageOf(copChaseImage.get());
    const int64_t cx = v.width / 2, cy = v.height / 2 - 4;
    // Half the size of the box around cx, cy on whose edge the arrows sit, reduced by half the
    // icon. On a 240 by 320 view a 40 by 40 icon gives ax = 100 and ay = 67.
    const int64_t ax = v.width / 2 - icon.width / 2, ay = 87 - icon.height / 2;
    // An icon as wide as half the screen or 174 high leaves no room to place arrows.
    if (ax <= 0 || ay <= 0) return;
    RenderQueue& queue = *v.scene->queue;
    const Rasterizer& raster = *v.scene->rasterizer;
    for (const HudCar& car : v.pursuers) {
        if (!car.present || (car.flags & (hudflag::kInactive | hudflag::kCrashed))) continue;
        if (car.chaseState == 6 || car.policeUnit == 4) continue;
        const int64_t dx = (int64_t{v.cameraPosition.x} - car.position.x) / 1024;
        const int64_t dz = (int64_t{v.cameraPosition.z} - car.position.z) / 1024;
        // Leaves out pursuers more than 32 * 1024 position units away on the ground plane; height
        // does not count.
        if (dx * dx + dz * dz > 1024) continue;

        Vertex p;
        p.objectX = car.position.x;
        p.objectY = car.position.y;
        p.objectZ = car.position.z;
        queue.transformNoOutcode(&p, 1);
        const bool behind = p.cameraZ > 0;
        const int64_t depth = p.cameraZ < 0 ? -int64_t{p.cameraZ} : int64_t{p.cameraZ};
        if (depth < 64 || depth > 32768) continue;
        // A point behind is treated as if it lay equally deep in front, so it can be projected and
        // keeps its left or right side. Depths under 64 were dropped above, which keeps z away
        // from 0.
        const int32_t z = static_cast<int32_t>(-depth);
        Vertex s;
        // The shift falls by one with each doubling of depth: 6 below 128, 5 below 256, 4 below
        // 512.
        if (z > -128)
            raster.projectPointShifted(p.cameraX, p.cameraY, z, s, queue.focal, 6);
        else if (z > -256)
            raster.projectPointShifted(p.cameraX, p.cameraY, z, s, queue.focal, 5);
        else if (z > -512)
            raster.projectPointShifted(p.cameraX, p.cameraY, z, s, queue.focal, 4);
        else
            raster.projectPointFar(p.cameraX, p.cameraY, z, s, queue.focal);
        // A pursuer in plain view needs no arrow.
        if (!behind && s.screenX >= 0 && s.screenX < v.width && s.screenY >= 0 &&
            s.screenY < v.height)
            continue;

        // In these units 4096 is the box edge. With cx = 120 and ax = 100, a screenX of 320 gives
        // 200 * 4096 / 100 = 8192.
        int64_t nx = (int64_t{s.screenX} - cx) * 4096 / ax;
        int64_t ny = (int64_t{s.screenY} - cy) * 4096 / ay;
        if (behind) {  // pulled toward the bottom edge
            // The pull grows with depth and is complete from 410 on, where ny becomes 4096, the
            // bottom edge.
            const int64_t u = std::min<int64_t>(depth * 10, 4096);
            ny = floorShift(ny * (4096 - u) + 4096 * u, 12);
        }
        const int64_t anx = nx < 0 ? -nx : nx, any = ny < 0 ? -ny : ny;
        // Scales the larger part to about 4096, which puts the arrow on the box edge: 8192 and
        // 2048 give e = 2048, then 4096 and 1024. A point exactly at the centre takes 4096 and
        // avoids a division by 0.
        const int64_t e = anx > any ? (int64_t{1} << 24) / anx
                          : ny != 0 ? (int64_t{1} << 24) / any
                                    : 4096;
        nx = e * nx / 4096;
        ny = e * ny / 4096;

        // A part of 1567 or less counts as none, so 4096 and 1024 choose the plain right arrow,
        // while 4096 and 2048 choose down-right.
        const int vertical = ny < -1567 ? -1 : ny > 1567 ? 1 : 0;
        const int horizontal = nx > 1567 ? 1 : nx < -1567 ? -1 : 0;
        static const int kArrowOf[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};  // [v + 1][h + 1]
        const int arrow = kArrowOf[vertical + 1][horizontal + 1];
        if (arrow < 0) continue;
        const int64_t px = cx + ax * nx / 4096, py = cy + ay * ny / 4096;
        const RawImage image = rawImageOf(copArrows[arrow].get());
        screen.blitKeyedFlippedV(image, saturate32(px - image.width / 2),
                                 saturate32(py - image.height / 2));

        int alpha = 15;
        // Fades with distance for pursuers behind: z = -64 gives the full 15, -2048 gives 16 - 7 =
        // 9, and far ones stop at 4.
        if (behind)
            alpha = static_cast<int>(
                std::clamp<int64_t>(16 + floorShift(15 * int64_t{z} + 2999, 12), 4, 15));
        // Moves the icon from the arrow back toward the centre by its own height, so the two do
        // not lie on one spot.
        const int64_t ix = px + floorShift(-int64_t{icon.height} * nx, 12);
        const int64_t iy = py + floorShift(-int64_t{icon.height} * ny, 12);
        screen.blitBlendFlippedV(icon, saturate32(ix - icon.width / 2),
                                 saturate32(iy - icon.height / 2), -1, -1, alpha);
    }
}
