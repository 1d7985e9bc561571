#pragma once
// Meshes placed in the current matrix of the scene's render queue (sprites:
// world/SpriteTransforms.h).
#include <cstdint>


class Mesh;
class Scene;

// Submits the mesh with the current matrix and the style.
void drawMeshInstance(Scene& scene, Mesh& mesh, int style);
