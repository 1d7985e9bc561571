#pragma once
// One object of a track's objects file: an obstacle, a ramp, a pickup, a
// breakable, a lamp or a piece of scenery, with its mesh as stored.
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Vec3.h"
#include "gfx/Vertex.h"
#include "world/TrackFormat.h"

class ByteReader;
class Scene;
class Texture;
struct CollisionBox;

class TrackObject {
  public:
    static constexpr int32_t kEverySegment = 0xffff;  // in every window
    static constexpr int32_t kRemoved = 9999;         // every object loop skips it
    static constexpr int32_t kPickupRadius = 240;
    // Shared pools a mesh may fill up to (the scene's sizes).
    static constexpr int32_t kMeshVertexLimit = 4450;
    static constexpr int32_t kMeshFaceLimit = 5150;

    // Fills this object from the next record. mirrorCount is the segment count on
    // a reversed road (segments run s -> mirrorCount - s), else 0. A segment that is
    // neither 0xffff nor in 0..segmentCount loads as removed; faces naming a missing
    // vertex, or any face when there are no object textures, are dropped. False when
    // the record is cut short.
    bool read(ByteReader& r, const uint8_t* classTable, int32_t objectTextureCount,
              int32_t mirrorCount, int32_t segmentCount);

    bool isIntact() const { return counter == 0; }
    bool removed() const { return segment == kRemoved; }
    // Mesh vertex i in world units; (0, 0, 0) for a vertex the mesh does not have.
    Vec3 vertex(int32_t i) const;
    // Vertex 4 minus vertex 6: the ramp's direction.
    Vec3 rampVector() const;
    // The box of the corners position + vertex 0..3.
    void buildCollisionBox(CollisionBox& box) const;
    // Files the mesh for one frame; the caller has pushed a matrix with the object's
    // position. It takes its share of the scene's pools and is not drawn when they are
    // too full, but draws from vertices and faces of its own, made once (by read, or
    // here for an object filled by hand) and given a face's texture again whenever
    // objectTextures names another.
    void submitMesh(Scene& scene, Texture* const* objectTextures) const;
    // Makes the mesh submitMesh draws from vertices and faces (read does it; an object
    // filled or changed by hand may call it again).
    void buildMesh() const;

    int32_t x = 0, y = 0, z = 0;  // world units
    int32_t radius = 0;
    int32_t segment = 0;
    int32_t type = 0;         // kind character: 'I', 'J', 'N', 'Q', 'K', 'D', 'A', other scenery
    int32_t objectClass = 0;  // breakable class 0..3
    int32_t vertexCount = 0;
    std::vector<int16_t> vertices;  // x, y, z per vertex, quarter units
    int32_t faceCount = 0;
    std::vector<trackfile::ObjectFace> faces;  // texture indices below the texture count
    // Obstacles and ramps: the index of the object's collision box; pickups and
    // breakables: 0 while intact.
    int32_t counter = 0;

    // The mesh as submitMesh files it (buildMesh), a drawing copy of the stored one:
    // vertices in world units, faces with the corners b, a, c of the stored ones. The
    // textures are given at the first draw.
    mutable std::unique_ptr<Vertex[]> meshVertices;
    mutable std::unique_ptr<Face[]> meshFaces;
    mutable int32_t meshVertexCount = 0;
    mutable int32_t meshFaceCount = 0;
    mutable bool meshOwnCorners = false;     // every corner is one of meshVertices
    mutable bool meshTexturesGiven = false;  // every face has its texture and coordinates
};
