#pragma once
// The one 3D scene of the program: the rasteriser, the render queue and the
// camera pose, with the frame cycle of every 3D view (beginFrame, submissions,
// drawSky, flush) and per-frame pools of faces and vertices.
#include <cstdint>
#include <memory>

#include "core/Platform.h"
#include "gfx/Matrix34.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Rasterizer;
class RenderQueue;
class Texture;
class View;

class Scene {
  public:
    static constexpr int kFacePoolSize = 5150;
    static constexpr int kVertexPoolSize = 4450;

    explicit Scene(int width = kScreenWidth, int height = kScreenHeight);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Sets the camera, resets the matrix stack to the view matrix, empties the
    // buckets and the pools.
    void beginFrame(const Vec3& position, int32_t pitch, int32_t heading, int32_t roll,
                    const Matrix34& extra = Matrix34::identity());
    // The sky panorama behind everything, scrolled by the heading accumulated
    // across the wrap of the turn; with clearRest what it leaves is cleared to 0.
    void drawSky(const Texture* sky, bool fillGround, bool clearRest = false);
    // Draws every queued drawable from the farthest bucket to the nearest; within
    // a bucket the last filed first.
    void flush();
    // Pushes a copy of the queue's current matrix and returns the new top.
    Matrix34& pushMatrix();
    // Projects a camera-space point with the queue's focal length.
    void project(const Vec3& cameraPoint, Vertex& out) const;

    // Transient records for this frame, or null (and nothing taken) when the
    // pool cannot give n more.
    Face* takeFaces(int n);
    Vertex* takeVertices(int n);

    std::unique_ptr<Rasterizer> rasterizer;
    std::unique_ptr<RenderQueue> queue;
    std::unique_ptr<View> view;
    uint8_t drawingEnabled = 1;  // while 0, flush draws nothing
    int32_t skyHeading = 0;
    int32_t skyHeadingTotal = 0;
    std::unique_ptr<Face[]> facePool;
    int32_t facePoolUsed = 0;
    std::unique_ptr<Vertex[]> vertexPool;
    int32_t vertexPoolUsed = 0;
};
