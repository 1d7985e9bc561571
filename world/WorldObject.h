#pragma once
// The common base of everything that moves on the track and collides: cars,
// motorbikes and traffic cars. So far it holds the model and the model's extra
// vertex indices (lights, siren mount, wheel contacts).
#include <cstdint>
#include <memory>

#include "gfx/Mesh.h"

class Texture;

class WorldObject {
  public:
    static constexpr int kModelExtraCount = obj::kExtraCount;

    WorldObject() = default;
    virtual ~WorldObject();
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;

    // Reads the ".obj" at path as this object's model (replacing the old one). With
    // mirror the file holds one half: every vertex off x = 0 gets a twin at -x, every
    // face a twin of reverse winding. A file that cannot be read gives an empty model.
    void loadModel(const char* path, Texture* const* list, int n, bool mirror);
    // Reads the file's two extra blocks into modelExtras (zeros for an absent block or
    // file). With mirror each odd value becomes the twin of the vertex named by the
    // value before it. A value that names no vertex of the file becomes 0.
    void loadModelExtras(const char* path, bool mirror);

    // Vertex indices of model: 0, 1 headlights; 2, 3 tail lights; 4 siren mount and 5
    // its twin; 6..9 wheel contacts.
    int32_t modelExtras[kModelExtraCount] = {};
    std::unique_ptr<Mesh> model;
};
