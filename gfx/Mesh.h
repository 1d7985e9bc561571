#pragma once
// The triangle model of cars, traffic cars and animated track objects, read from
// ".obj" files, with optional keyframes (morph targets) that are copied or blended
// into its vertices before drawing. Drawn with RenderQueue::submitMesh.
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/ObjFormat.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Texture;

class Mesh {
  public:
    Mesh() = default;
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Reads k keyframes from "<basePath>NN.obj", NN = 00..k-1. A frame file with
    // another vertex count fills only the vertices both have (the rest keep the
    // mesh's own positions, as does a frame that cannot be read).
    void loadMorphFrames(int k, const char* basePath);
    // Vertex positions = frame a blended toward frame b by w (0..4096, clamped).
    // Nothing is done for the same arguments as last time or for a missing frame.
    void setKeyframes(int32_t a, int32_t b, int32_t w);
    // Vertex positions = (w0 frame 0 + w4 frame 4 + wk frame k) >> 12.
    void blendThreeFrames(int32_t k, int32_t w0, int32_t w4, int32_t wk);

    // Gives the mesh n vertices and m faces (cleared, ownCorners 0); the old arrays are
    // freed.
    void allocate(int n, int m);

    std::unique_ptr<Vertex[]> vertices;
    int32_t vertexCount = 0;
    std::unique_ptr<Face[]> faces;
    int32_t faceCount = 0;
    std::unique_ptr<Vec3[]> frames;  // frameCount blocks of vertexCount positions
    int32_t frameCount = 0;
    int32_t cachedFrameA = -1;
    int32_t cachedFrameB = -1;
    int32_t cachedWeight = -1;
    // Extent ahead (-(smallest z); models face -z), extent behind (largest z), half width.
    int32_t bounds[3] = {0, 0, 0};
    uint8_t doubleSided = 0;
    // Set by a builder that wired every face to the mesh's own vertices (passed to
    // submitMesh, which then skips checking each face's corners). allocate clears it;
    // whatever rewires a face afterwards must clear it too.
    uint8_t ownCorners = 0;
};

// While set, every coordinate the mesh readers read is quartered (arithmetic shift by
// 2): the race's mini mode sets it for as long as its models load.
void setMeshQuarterSize(bool on);
bool meshQuarterSize();

// Reads an ".obj" file into f, quartering the coordinates in the mini mode. False
// when the file cannot be opened or is shorter than its counts say.
bool readObjFile(const char* path, obj::File& f, bool withExtras);

// An ".obj" without mirroring: u, v = byte x 8 with halfScale, else x 16; texture
// list[mode mod n]; flags 0. A file that cannot be read gives an empty mesh.
Mesh* loadMesh(const char* path, Texture* const* list, int n, bool halfScale);

// Builds a mesh from a parsed file as loadModel does: corners (i1, i0, i2), the
// mapping modes' texture coordinates and, with mirror, the twin vertices and faces.
// Faces with an index beyond the vertices are dropped (with their twins).
void buildModelMesh(Mesh& mesh, const obj::File& f, Texture* const* list, int n, bool mirror);
// The index the mirrored mesh gives to the twin of file vertex i (i itself when its
// x is 0); i itself when i is not a vertex of the file.
int32_t mirrorTwin(const obj::File& f, int32_t i);
