// Drawing the placed traffic cars of a frame: the mesh on the slope of its road
// (tumbling while it crashes), headlights or tail lights after the way it faces the
// player, and the flashing lights of the emergency vehicles.
#include "app/Game.h"
#include "gfx/Random.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "world/Car.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TrafficCar.h"
#include "world/TrafficFileFormat.h"

namespace {

constexpr int32_t kHeadlightSize = 96;
constexpr int32_t kTailLightSize = 64;
constexpr int32_t kBeaconSize = 64;
constexpr int32_t kCrashPivot = 35;  // the tumble turns about a point this high
constexpr int32_t kBlinkRestart = 15;
constexpr int32_t kBlinkDark = 5;  // counts below it may keep the headlights dark
constexpr int32_t kBeaconVertex[2] = {37, 78};
constexpr int kLightTexture = 1, kStopTexture = 2, kGyroTexture = 3;  // named textures

// A light at model vertex index, in the space of the car's pushed matrix; nothing
// for a vertex the model does not have.
void addLight(Track& track, Scene& scene, const Mesh& mesh, int32_t index, int32_t size,
              const Texture* texture) {
    if (index < 0 || index >= mesh.vertexCount) return;
    const Vertex& v = mesh.vertices[index];
    track.addBillboard(scene, size, texture, Vec3(v.objectX, v.objectY, v.objectZ));
}

// 0..3 from bits 16 and 17 of the Game's next random value.
int32_t blinkRestart(Game* game) {
    if (!game) return 0;
    game->rngSeed = Lcg::step(game->rngSeed);
    return static_cast<int32_t>((game->rngSeed >> 16) & 3);
}

}  // namespace

void Track::drawTraffic(Scene& scene, int32_t from, int32_t to, const Car* player, bool animate,
                        Game* game) {
    if (!trafficEnabled || segmentCount <= 0) return;
    RenderQueue& q = *scene.queue;
    // The player drives the normal way unless reversing or going the wrong way (not both).
    const bool reversing = player && (player->flags & kCarReversing);
    const bool wrongWay = player && (player->flags & kCarWrongWay);
    const bool playerNormal = reversing == wrongWay;
    const RaceView* race = RaceView::active();
    const uint32_t steps = race ? static_cast<uint32_t>(race->raceStepCount()) : 0;
    const Texture* light = namedTextures[kLightTexture].get();
    const Texture* stop = namedTextures[kStopTexture].get();
    const Texture* gyro = namedTextures[kGyroTexture].get();
    for (auto& slot : trafficCars) {
        TrafficCar& car = *slot;
        if (car.inactive() || !car.model || !segmentInWindow(car.segment, from, to)) continue;
        if (!q.sphereVisible(q.top().transform(car.position), car.frontExtent())) continue;
        Mesh& mesh = *car.model;
        q.pushMatrix();
        Matrix34& m = q.top();
        m.translateLocalVec(car.position);
        m.multiply(segments[wrapSegment(int64_t{car.segment} + 1)].slope);
        m.rotateY(car.headingAngle);
        if (car.isCrashing()) {
            m.translateLocal(0, kCrashPivot, 0);
            const Matrix34& r = car.crashFrameMatrix().rotation;
            if (car.crashSide) {
                m.multiplyMirrorX(r);
            } else {
                m.multiply(r);
            }
            m.translateLocal(0, -kCrashPivot, 0);
        }
        q.submitMesh(mesh.vertices.get(), mesh.vertexCount, mesh.faces.get(), mesh.faceCount,
                     scene.rasterizer.get(), 1, mesh.doubleSided != 0, mesh.ownCorners != 0);

        if (lightingMode != 1) {
            const bool against = (car.trafficFlags & TrafficCar::kAgainst) != 0;
            if (against == playerNormal) {
                if (animate && ++car.blinkCounter > kBlinkRestart)
                    car.blinkCounter = blinkRestart(game);
                // Oncoming cars flash their lights at a player on their side of the road.
                const int32_t side = (car.trafficFlags & TrafficCar::kSecondTable) ? -1 : 1;
                const bool dark =
                    car.blinkCounter < kBlinkDark && player && player->nearSide == side;
                if (!dark) {
                    addLight(*this, scene, mesh, car.modelExtras[0], kHeadlightSize, light);
                    addLight(*this, scene, mesh, car.modelExtras[1], kHeadlightSize, light);
                }
            } else {
                addLight(*this, scene, mesh, car.modelExtras[2], kTailLightSize, stop);
                addLight(*this, scene, mesh, car.modelExtras[3], kTailLightSize, stop);
            }
        }
        if (car.kind() == trafficfile::kEmergency) {
            for (uint32_t i = 0; i < 2; ++i) {
                const int32_t phase =
                    static_cast<int32_t>(((((steps - 8 * i) & 15) + 4) << 7) & 0x7ff);
                const int32_t size =
                    kBeaconSize + static_cast<int32_t>(floorShift(fixSin(phase), 8));
                addLight(*this, scene, mesh, kBeaconVertex[i], size, i == 0 ? stop : gyro);
            }
        }
        q.popMatrix();
    }
}
