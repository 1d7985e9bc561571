#pragma once
// The road records the strip renderer reads: the cross-sections of the ring and
// their look records. The track in world/ owns them; the renderer sees them
// through TrackStripView, so gfx/ never needs the track itself.
#include <cstdint>

#include "gfx/Matrix34.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"

class Texture;

// Points across a section: 4 the centre line, 3 and 5 the road edges, 2 and 6
// the band edges (the computer drivers' lanes), 1 and 7 the wall lines, 0 and 8
// the outer edges.
constexpr int kSectionPoints = 9;
constexpr int kCentrePoint = 4;
constexpr int kSectionStrips = 8;
constexpr int kWallSlots = 4;
constexpr int kRoadsideSlots = 2;
// The largest window the renderer draws: 30 sections of nine points.
constexpr int kStripSections = 30;
constexpr int kStripVertexCount = kStripSections * kSectionPoints;
constexpr int kStripUvRepeatCount = 128;
constexpr uint8_t kNoTexture = 255;

// One cross-section of the road and the stretch to the next one.
struct TrackSegment {
    Vec3 points[kSectionPoints];  // world units
    int16_t turn = 0;             // cosine of the turn to the next segment, signed by its side
    int16_t type = 0;             // look record
    Matrix34 slope;               // tilts the ground plane along the pitch
    Matrix34 slopeInverse;
    int16_t pitch = 0;          // 0..2048, the climb from the previous centre point
    int16_t heading = 0;        // 0..2048, the direction from the previous centre point
    int32_t length = 0;         // ground distance to the next centre point
    int32_t inverseLength = 0;  // 0x100000 / length
    int16_t laneBlocked = 0;    // computer-driver lanes blocked by obstacles (bit 2: the middle)
};

// Placement bits of the roadside sprites.
namespace RoadsidePlacement {
constexpr uint8_t kMidway = 0x01;  // between the outer and the inner anchor point
constexpr uint8_t kOuter = 0x02;   // else the outer point when set, the inner one when clear
constexpr uint8_t kDither = 0x10;
constexpr uint8_t kAdditive = 0x20;
}  // namespace RoadsidePlacement

// The look of a segment. Strip k lies between points 7 - k and 8 - k; wall 0
// stands on point 8, 1 on point 7, 2 on point 1 and 3 on point 0; roadside slot 0
// is on the point-8 side, slot 1 on the point-0 side. Null textures draw nothing.
struct SegmentType {
    Texture* stripTextures[kSectionStrips] = {};
    Texture* wallTextures[kWallSlots] = {};
    Texture* billboardTextures[kRoadsideSlots] = {};
    Texture* coverTexture = nullptr;
    Texture* stretchedTextures[kRoadsideSlots] = {};
    uint8_t stripTextureIndex[kSectionStrips] = {};  // raw indices; 255 none
    uint8_t wallTextureIndex[kWallSlots] = {};
    uint8_t billboardPlacement[kRoadsideSlots] = {};
    uint8_t stretchedPlacement[kRoadsideSlots] = {};
    uint8_t stretchedWindow[kRoadsideSlots][2] = {};  // texel columns u0, u1
    int16_t billboardHeight[kRoadsideSlots] = {};     // added to the texture height
    int16_t stretchedHeight[kRoadsideSlots] = {};     // place in 128ths, and the size
    int16_t wallHeights[kWallSlots] = {};
    uint8_t spareByte = 0;
};

// What RenderQueue::submitTrack reads of a track.
struct TrackStripView {
    const TrackSegment* segments = nullptr;
    int32_t segmentCount = 0;
    const SegmentType* segmentTypes = nullptr;
    int32_t segmentTypeCount = 0;            // slots (every type index below it is valid)
    const uint8_t* stripUvRepeat = nullptr;  // kStripUvRepeatCount entries
    uint8_t fogColour[3] = {};               // red, green, blue, 0..255
    bool reversedLayout = false;             // texture u runs the other way along the road
    Vertex* stripVertices = nullptr;         // kStripVertexCount work vertices
};
