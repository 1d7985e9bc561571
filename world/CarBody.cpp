// The body's drawing matrices and the wheel animation.
#include <algorithm>

#include "gfx/Mesh.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "world/Car.h"
#include "world/CrashAnimation.h"
#include "world/RaceView.h"

// Builds the drawing matrix from the outside in: place, m, heading, pitch, roll, then the crash
// pose. Changing the order would turn each rotation about a different axis. Nothing here pops the
// matrix, so the pop is left to the caller.
Matrix34& Car::pushPartMatrix(Scene& scene, const Matrix34& m, int32_t pitchAngle,
                              int32_t headingAngleArg, int32_t rollAngle, const Vec3& offset) {
    Matrix34& t = scene.pushMatrix();
    t.translateLocal(saturate32(int64_t{position.x} + offset.x),
                     saturate32(int64_t{position.y} + offset.y),
                     saturate32(int64_t{position.z} + offset.z));
    t.multiply(m);
    t.rotateY(headingAngleArg);
    t.rotateX(pitchAngle);
    t.rotateZ(rollAngle);
    if (!isCrashing()) return t;
    const int32_t f = clampedCrashFrame();
    // An off-road crash tumbles about X by 32 per frame, so frame 10 gives -320, or 320 when
    // reversing. It returns before the crash keyframes are used.
    if (flags & kCarOffRoadCrash) {
        t.rotateX((flags & kCarReversing) ? 32 * f : -32 * f);
        return t;
    }
    const bool mirrored = crashSide == 1;
    if (mirrored)
        t.multiplyMirrorX(crashFrameMatrix().rotation);
    else
        t.multiply(crashFrameMatrix().rotation);
    if (flags & kCarMotorbike) {
        // The lean stops growing at 512, reached on crash frame 8.
        const int32_t lean = std::min(64 * f, 512);
        t.rotateZ(mirrored ? -lean : lean);
    }
    return t;
}

Matrix34& Car::pushShadowMatrix(Scene& scene, const Matrix34& m, int32_t headingAngleArg) {
    Matrix34& t = scene.pushMatrix();
    // Takes the road's height instead of the car's, so the shadow stays down while the car is in
    // the air.
    t.translateLocal(position.x, roadHeight, position.z);
    t.multiply(m);
    t.rotateY(headingAngleArg);
    Matrix34 flat;
    if (isCrashing()) {
        if (crashSide == 1)
            flat.multiplyMirrorX(crashFrameMatrix().rotation);
        else
            flat.multiply(crashFrameMatrix().rotation);
    }
    // No model point keeps a height: the body lies flat on the road.
    for (int row = 0; row < 3; ++row) flat.r[row][1] = 0;
    t.multiply(flat);
    return t;
}

int32_t Car::wheelBend() const {
    int32_t b;
    if (sliding) {
        b = steering;
    } else if (drifting) {
        b = saturate32(-int64_t{slideAngle} * 16);
    } else {
        // Gears 0 and 1 share slot 0. With a first turn rate of 200 and 100 in the current gear,
        // the wheels bend by half the steering.
        const int32_t g = std::clamp(gear - 1, 0, kGearSlots - 1);
        const int32_t base = gears[0].turnRate;
        // A gear table without a first turn rate bends by the steering alone.
        b = base == 0 ? steering : saturate32(int64_t{steering} * gears[g].turnRate / base);
        if (isMotorbike()) b /= 2;
    }
    return std::clamp(b, -4096, 4096);
}

// The seed sets both the draw and its size, so an unchanged seed repeats the same bounce. A seed
// of 16 gives results from -4 to 0.
int32_t Car::wheelBounce() const {
    if (shakeSeed == 0) return 0;
    const uint32_t s = static_cast<uint32_t>(shakeSeed);
    const uint32_t r1 = (s ^ 0x132FAu) * 1664525u + 1013904223u;
    const int32_t u1 = static_cast<int32_t>((r1 >> 16) % s);
    const uint32_t r2 = r1 * 1664525u + 1013904223u;
    const int32_t u2 = static_cast<int32_t>((r2 >> 16) % s);
    const int32_t half = static_cast<int32_t>(s / 2);
    return (((u2 - half) / 4) - u1 / 2) / 2;
}

void Car::animateBody() {
    if (!animateWheels || !model) return;
    const int32_t b = wheelBend();
    const RaceView* race = RaceView::active();
    const bool mini = race && race->raceMiniMode();
    static const int32_t kGroupFactor[6] = {-3, -2, -1, 1, 2, 3};
    const int32_t g = wheelBounce();
    for (int i = 0; i < kWheelRestSlots; ++i) {
        const int32_t vi = wheelVertices[i];
        if (vi < 0 || vi >= model->vertexCount) continue;
        // Four slots in a row share a factor, so the table covers 24 slots. At the largest bend,
        // 4096, the first group moves by -12, or -3 in mini mode.
        int32_t dx = b * kGroupFactor[i / 4] / 1024;
        if (mini) dx /= 4;
        Vertex& v = model->vertices[vi];
        // Starts from the rest position each time, so the shifts never add up over the frames.
        v.objectX = wheelRestX[i] + dx;
        v.objectY = wheelRestY[i] + g;
    }
    // Frame 0 is for a standing car; a moving one alternates between 1 and 2.
    wheelFrame = driveSpeed == 0 ? 0 : wheelFrame == 1 ? 2 : 1;
    Texture* t = wheelTextures[wheelFrame].get();
    for (int i = 0; i < 40; ++i)
        if (wheelFaces[i]) wheelFaces[i]->texture = t;
}
