// Track files are outside input: any configuration, road and objects bytes are
// parsed, and whatever the parsers accept goes through the segment geometry, the
// windows, the objects' records, boxes and meshes and one frame of road strips.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/Texture.h"
#include "tests/fuzz/FuzzInput.h"
#include "world/Track.h"

// Cuts one input into configuration, road and object bytes and pushes what parses through a Track
// and a shared Scene. The road decides the run: unless it parses and its geometry builds, nothing
// is drawn. The configuration is optional and supplies looks, strip repeats and the object texture
// count. Objects are read against that count and the number of segments, checked, then drawn in a
// frame each, before a last frame draws the road strips.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both outlive a run, so the texture is allocated once and later runs draw on the same scene.
    static Scene scene;
    static Texture texture;
    if (!texture.pixels) texture.allocate(16, 8);
    FuzzInput in{data, size};
    const size_t configSize = in.u8() * 4u, roadSize = in.u8() * 8u;
    const uint8_t options = in.u8();
    // Clamping to what is left makes a short input give short or empty slices instead of reading
    // past its end.
    const size_t cs = configSize < in.n ? configSize : in.n;
    const ByteReader configBytes(in.p, cs);
    in.p += cs, in.n -= cs;
    const size_t rs = roadSize < in.n ? roadSize : in.n;
    const ByteReader roadBytes(in.p, rs);
    in.p += rs, in.n -= rs;
    ByteReader objectBytes(in.p, in.n);

    trackfile::Config config;
    const bool haveConfig = trackfile::parseConfig(configBytes, config);
    trackfile::Road road;
    if (!trackfile::parseRoad(roadBytes, road)) return 0;

    Track t;
    const int32_t n = static_cast<int32_t>(road.segments.size());
    t.segmentCount = n;
    t.segments.reset(new TrackSegment[n]);
    for (int32_t j = 0; j < n; ++j) {
        if (road.segments[j].look >= kStripUvRepeatCount) return 0;
        t.segments[j].type = static_cast<int16_t>(road.segments[j].look);
        for (int p = 0; p < kSectionPoints; ++p) {
            const int16_t* c = road.segments[j].points[p];
            t.segments[j].points[p] = Vec3(c[0] * 4, c[1] * 4, c[2] * 4);
        }
    }
    if (!t.buildSegmentGeometry()) return 0;
    if (haveConfig) {
        for (size_t i = 0; i < config.looks.size(); ++i) {
            const trackfile::LookRecord& l = config.looks[i];
            SegmentType& s = t.segmentTypes[i];
            // An index past the configured strip textures gives null, while the raw index is still
            // stored beside it, so drawing also meets looks with missing textures.
            auto tex = [&](uint8_t k) {
                return k < config.stripTextures.size() ? &texture : nullptr;
            };
            for (int k = 0; k < 8; ++k)
                s.stripTextures[k] = tex(l.strip[k]), s.stripTextureIndex[k] = l.strip[k];
            for (int k = 0; k < 4; ++k) {
                s.wallTextures[k] = tex(l.wallTexture[k]);
                s.wallTextureIndex[k] = l.wallTexture[k];
                s.wallHeights[k] = static_cast<int16_t>(l.wallHeight[k] * 32);
            }
            for (int k = 0; k < 2; ++k) {
                s.billboardTextures[k] = tex(l.billboardTexture[k]);
                s.billboardPlacement[k] = l.billboardPlacement[k];
                // 128 in the file means height zero: 100 gives -112 and 138 gives 40.
                s.billboardHeight[k] = static_cast<int16_t>((l.billboardHeight[k] - 128) * 4);
                s.stretchedTextures[k] = tex(l.stretchedTexture[k]);
                s.stretchedPlacement[k] = l.stretchedPlacement[k];
                s.stretchedHeight[k] = static_cast<int16_t>(l.stretchedHeight[k] * 4);
            }
            s.coverTexture = tex(l.cover);
        }
        for (size_t i = 0; i < config.stripRepeat.size(); ++i)
            t.stripUvRepeat[i] = config.stripRepeat[i];
    }

    // Objects as the loader reads them.
    size_t count = 0;
    uint16_t unused = 0;
    // Without a configuration this is 0, so an accepted face with a texture index of 0 or more
    // traps below.
    const int32_t textures = haveConfig ? static_cast<int32_t>(config.objectTextures.size()) : 0;
    uint8_t classes[128] = {};
    for (int i = 0; i < 128; ++i) classes[i] = static_cast<uint8_t>(i & 3);
    Texture* objectTextures[128] = {};
    for (int32_t i = 0; i < textures; ++i) objectTextures[i] = &texture;
    if (trackfile::readObjectsHeader(objectBytes, count, unused)) {
        for (size_t i = 0; i < count && i < 64; ++i) {
            TrackObject o;
            if (!o.read(objectBytes, classes, textures, (options & 1) ? n : 0, n)) break;
            // The two marker values are exempt; any other segment must lie in 0..n, with n itself
            // allowed.
            if (o.segment != TrackObject::kEverySegment && o.segment != TrackObject::kRemoved &&
                (o.segment < 0 || o.segment > n))
                __builtin_trap();
            // Checked before submitMesh, so a bad index stops here and not as a stray read while
            // drawing.
            for (const trackfile::ObjectFace& f : o.faces) {
                if (f.a >= o.vertexCount || f.b >= o.vertexCount || f.c >= o.vertexCount ||
                    f.texture >= textures)
                    __builtin_trap();
            }
            CollisionBox box;
            o.buildCollisionBox(box);
            (void)o.rampVector();
            scene.beginFrame(Vec3(), 0, 0, 0);
            scene.queue->top().translateLocal(o.x, o.y, o.z - 500);
            o.submitMesh(scene, objectTextures);
            scene.flush();
        }
    }

    // One frame of strips from a camera on a segment the input picks.
    const SegmentWindow w = t.segmentWindow(static_cast<int32_t>(options) - 1, (options & 2) != 0);
    // The window was asked for segment options - 1, which runs from -1 to 254 whatever the road's
    // length. cameraSegment indexes the array directly, so segmentWindow must have brought it into
    // range.
    const Vec3& at = t.segments[w.cameraSegment].points[4];
    scene.beginFrame(Vec3(at.x, at.y + 90, at.z), 0, t.segments[w.cameraSegment].heading, 0);
    scene.queue->submitTrack(t.stripView(), w.stripFrom, w.stripTo, at, scene.rasterizer.get(),
                             &scene, w.backward);
    scene.flush();
    return 0;
}
