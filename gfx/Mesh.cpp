/*
 * Builds a mesh's vertex and face arrays from ".obj" data and later rewrites the vertex positions
 * from keyframes. readObjFile feeds both loadMesh and loadMorphFrames, so the quarter-size switch
 * must have the same value for a mesh and its frames; buildModelMesh takes a file already parsed.
 * Face corners are raw pointers into the mesh's own vertex array, so a blend moves the triangles
 * without touching the faces. Frames lie in blocks of vertexCount and have to be loaded after the
 * vertices exist.
 */
#include "gfx/Mesh.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "core/DataFiles.h"
#include "gfx/Texture.h"

namespace {

bool gQuarterSize = false;

constexpr uint32_t kFirstTextureFlags = FaceFlag::kReflection;  // shade modes 1 and 2

// The mirror twin of every file vertex: itself at x = 0, else appended in file order.
std::vector<int32_t> twinIndices(const obj::File& f) {
    // With x = 5, 0, -3 the twins are 3, 1, 4. mirrorTwin counts the same way, and the two must
    // stay in step.
    const int32_t v = static_cast<int32_t>(f.vertexCount());
    std::vector<int32_t> twin(v);
    int32_t next = v;
    for (int32_t i = 0; i < v; ++i) twin[i] = f.coords[3 * i] == 0 ? i : next++;
    return twin;
}

// The mode wraps round the list: with n = 2, modes 0 and 2 both take list[0] and its reflection
// flag. Without a list the face gets no texture and no flags.
Texture* faceTexture(Texture* const* list, int n, int mode, uint32_t& flags) {
    flags = 0;
    if (!list || n <= 0) return nullptr;
    const int index = mode % n;
    if (index == 0) flags = kFirstTextureFlags;
    return list[index];
}

// Indices are 10 bits wide and can exceed the vertex count. The builders test once to count the
// faces and again to fill them, so both passes must agree or the face array has the wrong size.
bool indicesValid(const obj::FaceRecord& r, size_t v) {
    return r.index[0] < v && r.index[1] < v && r.index[2] < v;
}

}  // namespace

void setMeshQuarterSize(bool on) {
    gQuarterSize = on;
}
bool meshQuarterSize() {
    return gQuarterSize;
}

Mesh::~Mesh() = default;

void Mesh::allocate(int n, int m) {
    // Negative counts become 0. frames is left alone although its blocks depend on vertexCount, so
    // a caller that reuses a mesh drops them itself, as buildModelMesh does.
    vertexCount = n > 0 ? n : 0;
    faceCount = m > 0 ? m : 0;
    vertices.reset(vertexCount ? new Vertex[vertexCount] : nullptr);
    faces.reset(faceCount ? new Face[faceCount] : nullptr);
    ownCorners = 0;
}

bool readObjFile(const char* path, obj::File& f, bool withExtras) {
    f = obj::File();
    std::unique_ptr<Stream> s(openStream(path, kOpenDataFile));
    if (!s || !s->loadIntoMemory()) return false;
    if (!obj::parse(s->contentReader(), f, withExtras)) return false;
    if (gQuarterSize) {
        // The shift rounds down: 5 becomes 1 and -5 becomes -2. An x of 1 to 3 becomes 0, which
        // makes that vertex its own mirror twin.
        for (int16_t& c : f.coords) c = static_cast<int16_t>(c >> 2);
    }
    return true;
}

int32_t mirrorTwin(const obj::File& f, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= f.vertexCount()) return i;
    int32_t next = static_cast<int32_t>(f.vertexCount());
    for (int32_t k = 0; k < i; ++k) next += f.coords[3 * k] != 0;
    return f.coords[3 * i] == 0 ? i : next;
}

void buildModelMesh(Mesh& mesh, const obj::File& f, Texture* const* list, int n, bool mirror) {
    const size_t v = f.vertexCount();
    std::vector<int32_t> twin;
    int32_t total = static_cast<int32_t>(v);
    if (mirror) {
        twin = twinIndices(f);
        for (size_t i = 0; i < v; ++i) total += f.coords[3 * i] != 0;
    }
    int32_t kept = 0;
    // Dropped faces are left out of the count first, so that the twins can start at index kept,
    // right behind the file's own faces.
    for (const obj::FaceRecord& r : f.faces) kept += indicesValid(r, v);
    mesh.allocate(total, mirror ? 2 * kept : kept);
    mesh.frames.reset();
    mesh.frameCount = 0;
    mesh.cachedFrameA = mesh.cachedFrameB = mesh.cachedWeight = -1;

    int32_t maxAbsX = 0, minZ = 0, maxZ = 0;
    for (size_t i = 0; i < v; ++i) {
        Vertex& out = mesh.vertices[i];
        out.objectX = f.coords[3 * i];
        out.objectY = f.coords[3 * i + 1];
        out.objectZ = f.coords[3 * i + 2];
        out.outcode = 0;
        const int32_t ax = out.objectX < 0 ? -out.objectX : out.objectX;
        // Starting from the first vertex instead of 0 keeps the extents right for a model wholly
        // on one side of the origin, where one of them is negative. Twins need no look: they have
        // the same |x| and z.
        if (i == 0 || ax > maxAbsX) maxAbsX = ax;
        if (i == 0 || out.objectZ < minZ) minZ = out.objectZ;
        if (i == 0 || out.objectZ > maxZ) maxZ = out.objectZ;
        if (mirror && twin[i] != static_cast<int32_t>(i)) {
            Vertex& t = mesh.vertices[twin[i]];
            t = out;
            t.objectX = -out.objectX;
        }
    }
    mesh.bounds[0] = -minZ;
    mesh.bounds[1] = maxZ;
    mesh.bounds[2] = maxAbsX;

    // The first texture's height serves whichever texture a face gets; without one it is 0.
    const int32_t h = (list && n > 0 && list[0]) ? list[0]->height : 0;
    const int32_t h2 = h / 2;
    int32_t k = 0;
    for (const obj::FaceRecord& r : f.faces) {
        if (!indicesValid(r, v)) continue;
        uint32_t flags = 0;
        Texture* texture = faceTexture(list, n, r.mode, flags);
        Face& face = mesh.faces[k];
        static const int kStoredOrder[3] = {1, 0, 2};
        for (int c = 0; c < 3; ++c) {
            const int i = kStoredOrder[c];
            const int32_t u = r.u[i], vv = r.v[i];
            int32_t tu = 0, tv = 0;
            switch (r.mode) {
                case 0:
                    tu = u * 16;
                    // Texture coordinates are in sixteenths of a row. With h = 256 and v = 100 the
                    // unmirrored row is 156 (stored as 2496). With mirror the file's side is
                    // squeezed into the first half, at row 78 (1248), and its twin lands in the
                    // second half, at row 178 (2848).
                    tv = mirror ? (h2 - (vv >> 1)) * 16 : (h - vv) * 16;
                    break;
                case 1:
                    tu = h == 64 ? u << 3 : u << 2;
                    tv = (h2 - (h == 64 ? vv >> 1 : vv >> 2)) * 16;
                    break;
                case 2:
                    tu = u << 3;
                    tv = (h2 - (vv >> 1)) * 16;
                    break;
                default:
                    tu = u << 2;
                    tv = (h2 - (vv >> 2)) * 16;
                    break;
            }
            face.corners[c] = {&mesh.vertices[r.index[i]], tu, tv};
        }
        face.texture = texture;
        face.flags = flags;
        if (mirror) {
            Face& t = mesh.faces[kept + k];
            // The twin takes its corners in file order, without the swap above: negating x
            // reverses the winding, and leaving out the swap reverses it back, so both faces turn
            // the same way.
            for (int c = 0; c < 3; ++c) {
                const int32_t u = r.u[c], vv = r.v[c];
                int32_t tu = 0, tv = 0;
                if (r.mode == 0) {
                    tu = u * 16;
                    tv = (h2 + vv / 2) * 16;
                } else if (r.mode == 1) {
                    // The stored face's corner of the same index.
                    const int sc = c == 0 ? 1 : (c == 1 ? 0 : 2);
                    // sc undoes the stored swap (file corner 0 sits in stored corner 1), so both
                    // sides show the same texels.
                    tu = face.corners[sc].u;
                    tv = face.corners[sc].v;
                } else {
                    tu = u * 8;
                    tv = (h2 - vv / 2) * 16;
                }
                // A vertex at x = 0 is its own twin, so the two halves share the vertices along
                // the seam.
                t.corners[c] = {&mesh.vertices[twin[r.index[c]]], tu, tv};
            }
            t.texture = texture;
            t.flags = flags;
        }
        ++k;
    }
    mesh.ownCorners = 1;  // every kept face and twin was wired above
}

Mesh* loadMesh(const char* path, Texture* const* list, int n, bool halfScale) {
    std::unique_ptr<Mesh> mesh(new Mesh);
    obj::File f;
    if (!readObjFile(path, f, false)) return mesh.release();
    const size_t v = f.vertexCount();
    int32_t kept = 0;
    for (const obj::FaceRecord& r : f.faces) kept += indicesValid(r, v);
    mesh->allocate(static_cast<int>(v), kept);
    for (size_t i = 0; i < v; ++i) {
        mesh->vertices[i].objectX = f.coords[3 * i];
        mesh->vertices[i].objectY = f.coords[3 * i + 1];
        mesh->vertices[i].objectZ = f.coords[3 * i + 2];
    }
    // Unlike buildModelMesh, this neither flips v nor uses the texture height, and it leaves
    // bounds at 0.
    const int scale = halfScale ? 8 : 16;
    int32_t k = 0;
    for (const obj::FaceRecord& r : f.faces) {
        if (!indicesValid(r, v)) continue;
        Face& face = mesh->faces[k++];
        static const int kStoredOrder[3] = {1, 0, 2};
        for (int c = 0; c < 3; ++c) {
            const int i = kStoredOrder[c];
            face.corners[c] = {&mesh->vertices[r.index[i]], r.u[i] * scale, r.v[i] * scale};
        }
        uint32_t unused = 0;
        face.texture = faceTexture(list, n, r.mode, unused);
        face.flags = 0;
    }
    mesh->ownCorners = 1;
    return mesh.release();
}

void Mesh::loadMorphFrames(int k, const char* basePath) {
    frames.reset();
    frameCount = 0;
    cachedFrameA = cachedFrameB = cachedWeight = -1;
    if (k <= 0 || !basePath) return;
    frames.reset(new Vec3[static_cast<size_t>(k) * (vertexCount > 0 ? vertexCount : 1)]);
    frameCount = k;
    for (int i = 0; i < k; ++i) {
        Vec3* frame = &frames[static_cast<size_t>(i) * vertexCount];
        // The fallback is the mesh's current positions, so frames should be loaded before
        // setKeyframes or blendThreeFrames has moved the vertices.
        for (int32_t j = 0; j < vertexCount; ++j)
            frame[j].set(vertices[j].objectX, vertices[j].objectY, vertices[j].objectZ);
        char path[512];
        std::snprintf(path, sizeof path, "%s%02d.obj", basePath, i);
        obj::File f;
        if (!readObjFile(path, f, false)) continue;
        const size_t common = f.vertexCount() < static_cast<size_t>(vertexCount)
                                  ? f.vertexCount()
                                  : static_cast<size_t>(vertexCount);
        for (size_t j = 0; j < common; ++j)
            frame[j].set(f.coords[3 * j], f.coords[3 * j + 1], f.coords[3 * j + 2]);
    }
}

void Mesh::setKeyframes(int32_t a, int32_t b, int32_t w) {
    // Clamping comes before the comparison, so w = 5000 matches a cached 4096. A bad frame number
    // returns before the cache is written, and the previous pose stays.
    if (w < 0) w = 0;
    if (w > kFracOne) w = kFracOne;
    if (a == cachedFrameA && b == cachedFrameB && w == cachedWeight) return;
    if (a < 0 || a >= frameCount || b < 0 || b >= frameCount) return;
    cachedFrameA = a;
    cachedFrameB = b;
    cachedWeight = w;
    const Vec3* fa = &frames[static_cast<size_t>(a) * vertexCount];
    const Vec3* fb = &frames[static_cast<size_t>(b) * vertexCount];
    auto blend = [w](int32_t p, int32_t q) {
        // 100 blended toward 200 with w = 1024 gives (100 * 3072 + 200 * 1024) / 4096 = 125.
        return static_cast<int32_t>((int64_t{p} * (kFracOne - w) + int64_t{q} * w) / kFracOne);
    };
    for (int32_t i = 0; i < vertexCount; ++i) {
        Vertex& out = vertices[i];
        const Vec3& p = w == kFracOne ? fb[i] : fa[i];
        if (w == 0 || w == kFracOne) {
            out.objectX = p.x;
            out.objectY = p.y;
            out.objectZ = p.z;
        } else {
            out.objectX = blend(fa[i].x, fb[i].x);
            out.objectY = blend(fa[i].y, fb[i].y);
            out.objectZ = blend(fa[i].z, fb[i].z);
        }
    }
}

void Mesh::blendThreeFrames(int32_t k, int32_t w0, int32_t w4, int32_t wk) {
    // Frame 4 is read below, so at least five frames are needed.
    if (frameCount <= 4 || k < 0 || k >= frameCount) return;
    const Vec3* f0 = &frames[0];
    const Vec3* f4 = &frames[static_cast<size_t>(4) * vertexCount];
    const Vec3* fk = &frames[static_cast<size_t>(k) * vertexCount];
    auto blend = [&](int32_t p, int32_t q, int32_t r) {
        // The weights are used as given, neither clamped nor required to add up to 4096. A sum of
        // -1 gives -1, where a plain division would give 0.
        const int64_t s = int64_t{w0} * p + int64_t{w4} * q + int64_t{wk} * r;
        // Arithmetic shift done as a floor division so that negative sums stay defined.
        const int64_t d = s >= 0 ? s / kFracOne : -((-s + kFracOne - 1) / kFracOne);
        return saturate32(d);
    };
    for (int32_t i = 0; i < vertexCount; ++i) {
        vertices[i].objectX = blend(f0[i].x, f4[i].x, fk[i].x);
        vertices[i].objectY = blend(f0[i].y, f4[i].y, fk[i].y);
        vertices[i].objectZ = blend(f0[i].z, f4[i].z, fk[i].z);
    }
}
