#pragma once
// Tyre marks on the road: a ring of vertex pairs in world space, one trace per
// wheel, and a ring of faces joining each pair to the previous pair of its trace.
#include <cstdint>
#include <memory>

#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Scene;
class Texture;

class SkidMarks {
  public:
    static constexpr int kVertexCount = 202;
    static constexpr int kFaceCount = 100;
    static constexpr int kWheels = 4;

    SkidMarks();

    // Extends wheel w's trace by the pair (a, b) in world coordinates.
    void addSegment(int w, const Vec3& a, const Vec3& b);
    // Ends wheel w's trace: its next segment starts a new one.
    void endTrace(int w) { lastVertex[w] = -1; }
    // Files the live faces, oldest first; the view matrix is on top of the queue.
    void submit(Scene& scene);
    int32_t liveFaces() const { return (endFace - firstFace + kFaceCount) % kFaceCount; }

    int32_t lastVertex[kWheels] = {-1, -1, -1, -1};
    int32_t nextVertex = 0;
    int32_t firstFace = 0;
    int32_t endFace = 0;
    std::unique_ptr<Vertex[]> vertices;
    std::unique_ptr<Face[]> faces;
    Texture* texture = nullptr;  // not owned

  private:
    void writePair(int w, const Vec3& a, const Vec3& b);
    // Drops the oldest faces until none uses vertex v or its pair partner.
    void releaseVertexPair(int32_t v);
};
