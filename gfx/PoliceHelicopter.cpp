/*
 * Loads the helicopter's textures and meshes once, then draws them under the caller's matrix,
 * turning the main rotor a little further with each draw. A missing body texture leaves all parts
 * null, and draw does nothing without a body. The rotor's blending is fixed at construction.
 */
#include "gfx/PoliceHelicopter.h"

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"

PoliceHelicopter::PoliceHelicopter(int32_t light, bool night)
    : bodyTexture(new Texture(
          night ? "objects\\police_helico_night.rle" : "objects\\police_helico.rle", true)),
      rotorTexture(new Texture("Textures\\rotor.rle", true)) {
    if (!bodyTexture->pixels) return;
    body = MeshPart::create("objects\\police_helico_body.vobj", bodyTexture.get());
    tailRotor = MeshPart::create("objects\\police_helico_trotor.vobj", bodyTexture.get());
    mainRotor = MeshPart::create("objects\\police_helico_mrotor.vobj", rotorTexture.get());
    if (mainRotor) {
        // The choice follows light, not night: 128 gives additive faces, 129 shadow faces.
        const uint32_t flags =
            light < kAdditiveLightLimit ? FaceFlag::kAdditive : FaceFlag::kShadow;
        for (int32_t i = 0; i < mainRotor->faceCount; ++i) mainRotor->faces[i].flags = flags;
    }
}

// Defined here because unique_ptr needs the complete Texture, which the header only declares.
PoliceHelicopter::~PoliceHelicopter() = default;

void PoliceHelicopter::draw(Scene& scene) {
    if (!body) return;
    RenderQueue& q = *scene.queue;
    q.pushMatrix();
    // The models face +z: a half turn about Y (-16383, not -16384, on the diagonal).
    Matrix34 halfTurn;
    halfTurn.r[0][0] = -(kUnit - 1);
    halfTurn.r[1][1] = kUnit;
    halfTurn.r[2][2] = -(kUnit - 1);
    q.top().multiply(halfTurn);
    body->draw(scene);
    if (tailRotor) tailRotor->draw(scene);
    // Applied after the body and tail rotor are drawn, so it spins the main rotor alone.
    q.top().rotateY(rotorAngle);
    if (mainRotor && mainRotor->vertexCount > 0) {
        const int32_t codes =
            q.transformVertices(mainRotor->vertices.get(), mainRotor->vertexCount);
        // One test for the whole rotor: no face of it is culled or clipped.
        if (!(codes & (VertexOutcode::kNear | VertexOutcode::kOutOfDepth))) {
            for (int32_t i = 0; i < mainRotor->faceCount; ++i) q.enqueue(&mainRotor->faces[i]);
        }
    }
    // Steps even when the rotor was not queued. At 30 of 2048 a full turn takes about 68 draws, so
    // the speed follows the draw rate.
    rotorAngle = (rotorAngle + kRotorStep) & kAngleMask;
    q.popMatrix();
}
