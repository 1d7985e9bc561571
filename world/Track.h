#pragma once
// The loaded city circuit of one race: a ring of road segments with their looks,
// the textures, the track objects, the drift zones, checkpoints and start line,
// the traffic set-up and the fixed pools of the race frame's drawing state. The
// race object makes one per race; everything derivable is computed at load.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Billboard.h"
#include "gfx/Random.h"
#include "gfx/TrackStrip.h"
#include "gfx/Vec3.h"
#include "gfx/Vertex.h"
#include "world/CollisionBox.h"
#include "world/TrackObject.h"

class ByteReader;
class Camera;
class Car;
class Game;
class PoliceHelicopter;
class RaceScene;
class Scene;
struct RaceCarList;
class SunFlare;
class Texture;
class TrafficCar;
struct RaceCarList;

// City i races on track number kCityTrackNumbers[i].
constexpr int kCityCount = 6;
extern const int kCityTrackNumbers[kCityCount];

// The folder of a track's files: "tracks\trackNN\".
std::string trackFolder(int trackNumber);
// A configuration texture path: folder + name + ".rle".
std::string trackTexturePath(const std::string& folder, const std::string& name);
// Reads one name (length byte and characters) and gives its texture path; false
// when the name is cut short.
bool readTextureName(ByteReader& r, const std::string& folder, std::string& out);

// The breakable class an object texture's name gives (0..3).
int32_t breakableClassOf(const std::string& path);

// True when segment s lies in the window (from, to): from < s < to, or, when the
// window wraps (from >= to), s > from or s < to.
inline bool segmentInWindow(int32_t s, int32_t from, int32_t to) {
    return from < to ? (s > from && s < to) : (s > from || s < to);
}

// The windows of one frame: what is drawn as strips, what traffic and which
// objects take part, and the camera's segment and direction they came from.
struct SegmentWindow {
    int32_t stripFrom = 0, stripTo = 0;
    int32_t trafficFrom = 0, trafficTo = 0;
    int32_t objectFrom = 0, objectTo = 0;
    int32_t cameraSegment = 0;
    bool backward = false;
};

struct DriftZone {
    uint8_t first = 0;
    uint8_t last = 0;
};

// Holds the sky texture the sky drawing reads (owned by the track's named textures).
struct SkyHolder {
    Texture* texture = nullptr;
};

// An object texture whose pixels are swapped for one of four frames while the race runs.
struct AnimatedTexture {
    static constexpr int kFrames = 4;
    int32_t slot = 0;  // the object texture shown animated
    int32_t counter = 0;
    int32_t period = 1;  // drawn frames per animation frame
    // Frames own their pixels; a frame whose sides differ from the slot's is null.
    std::unique_ptr<Texture> frames[kFrames];
    // The slot's own pixels, given back before anything is freed.
    uint16_t* slotPixels = nullptr;
};

// One of the track's traffic models: its files, its kind and its texture.
struct TrafficModel {
    std::string path;            // "trafic\" + name, no extension
    int32_t kind = 0;            // trafficfile::Kind
    Texture* texture = nullptr;  // from the track's texture cache; null for none
};

// Textures loaded once by name for the traffic; full at 32.
class TextureCache {
  public:
    static constexpr int kCapacity = 32;
    TextureCache();
    ~TextureCache();
    // The texture of the first entry named exactly name, else a new entry loaded
    // doubled in height; null when the cache is full.
    Texture* findOrLoad(const std::string& name);

    int32_t count = 0;
    std::string names[kCapacity];
    std::unique_ptr<Texture> textures[kCapacity];
};

// Something the race adds to the frame after the cars (drawn in list order).
class TrackExtraDrawable {
  public:
    virtual ~TrackExtraDrawable() = default;
    virtual void draw(Scene& scene, const SegmentWindow& window) = 0;
};

struct SmokePuff {
    int32_t x = 0, y = 0, z = 0;
    int32_t age = 0;
};

// What the geometry queries read of one segment j in place of measuring it a
// call. Line k runs from point k of section j - 1 to point k of section j: its
// ground run, the table root of its length (1 for a degenerate line) and its
// squared length / 256 (the scale of along fractions); and of section j the
// divisors of the across fractions of the bands 3-2, 2-1, 5-6 and 6-7.
struct SegmentLines {
    int64_t dx[kSectionPoints];
    int64_t dz[kSectionPoints];
    int64_t alongScale[kSectionPoints];
    int64_t acrossDivisor[4];
    int32_t length[kSectionPoints];
};

class Track {
  public:
    static constexpr int kWindowSections = 17;
    static constexpr int kMinSegments = 24;
    static constexpr int32_t kMinLineLength = 16;
    static constexpr int kNamedTextureCount = 9;
    static constexpr int kAnimatedTextureLimit = 16;
    static constexpr int kTrafficCarCount = 16;
    static constexpr int kTrafficCarsPerTable = 8;
    static constexpr int kTrafficPlacedSegments = 10;
    static constexpr int kObjectBillboardCount = 161;
    static constexpr int kSmokePuffCount = 20;
    static constexpr int kSmokeBillboardCount = 40;
    static constexpr int kEffectBillboardCount = 60;
    static constexpr int kFlameBillboardCount = 7680;
    static constexpr int kNitroLevels = 3;
    static constexpr int32_t kMaxFlames = 20;

    // An empty track (no segments, not loaded), for tests that build one by hand.
    Track();
    // Loads city cityIndex (0..5), forward or reverse. A track that cannot be built
    // keeps no segments and loaded() is false.
    Track(int cityIndex, int racerCount, int trafficEnabled, bool reverse);
    virtual ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    bool loaded() const { return segmentCount > 0; }

    // The traffic's textures, from the track's cache.
    Texture* findTexture(const std::string& name);
    // 0, 1, 2 for the pickups 'N', 'Q', 'K'; -1 for any other type.
    static int32_t pickupKind(int32_t type);
    // The windows of one frame around the camera's segment (wrapped into the ring first).
    SegmentWindow segmentWindow(int32_t cameraSegment, bool backward) const;
    // Reads the objects file; mirrorCount as TrackObject::read. False when the file
    // is missing or malformed.
    bool loadObjects(const std::string& path, int32_t mirrorCount);

    // --- traffic (TrackTraffic.cpp, TrafficDraw.cpp)
    // Part of the constructor: the models' kinds and textures, the spawn tables and
    // the 16 cars with their meshes, all inactive. Only the model count (0) when
    // traffic is off.
    void loadTraffic();
    // Fills the two spawn tables from trafficSeed and spawnSpacing.
    void distributeTrafficSpawns();
    // One simulation step: every car inactive, then the cars of the entries that the
    // traffic clock scrolls onto the ten segments from start are placed, playing back
    // their swerves and crashes.
    void placeTraffic(int32_t start, int32_t clock, int32_t previousClock);
    // Draws the placed cars of the traffic window (from, to) with their lights; player
    // is the player's car (its direction and side choose the lights), game gives the
    // headlights' blink its random restarts (none without).
    void drawTraffic(Scene& scene, int32_t from, int32_t to, const Car* player, bool animate,
                     Game* game);

    // Every car of cars against the track objects of the window (from, to) (and
    // those of every window): blocks, ramps, and for the player's car pickups and
    // breakables (TrackObjectContacts.cpp).
    void collideObjects(const RaceCarList& cars, int32_t from, int32_t to);

    // --- the track's sprites (TrackSprites.cpp)
    // An additive sprite of the object pool at point (in the space of the scene's
    // current matrix); false when the 161 of the frame are used up or the point lies
    // out of depth.
    bool addBillboard(Scene& scene, int32_t size, const Texture* texture, const Vec3& point);

    // Lengths, directions, turns, pitches and slope matrices of every segment from
    // the points; false (nothing kept) when two centre points or two points of a
    // line 1..7 are nearer than 16 units or too far apart to measure.
    bool buildSegmentGeometry();
    // Keeps the segment lines (lengths, runs, scales) of the points as they stand
    // (buildSegmentGeometry calls it; a test that builds or moves points by hand
    // calls one of the two after).
    void storeLineLengths();
    // Whether the kept segment lines are those of the points (tests; debug builds
    // check the segments a query reads).
    bool lineLengthsCurrent() const;
    // What the strip renderer reads.
    TrackStripView stripView();
    // Puts frame i (0..3) of animated texture a into its slot; a missing frame
    // shows the slot's own pixels.
    void showAnimationFrame(int a, int i);

    // --- geometry queries (TrackGeometry.cpp). Segment indices outside the ring are
    // wrapped into it; an empty track answers 0 and changes nothing. Track points
    // come from 16-bit file values, so every product of a track difference and a
    // point difference fits 64 bits for any 32-bit point.
    // Moves segment until p lies between the section lines of segment - 1 and segment;
    // after as many moves as there are segments (section lines that cross) it keeps
    // the segment it started from.
    void findSegment(const Vec3& p, int32_t& segment) const;
    // The road height under p between sections previous and current. Zone bits
    // (WorldObject::kPast*, kAtWall) and the border side choose the band; offset is
    // p from the section point the along fraction is measured from. Writes the along
    // fraction (0..4095) and, off the road, the across fraction.
    int32_t roadHeightAt(const Vec3& p, int32_t current, int32_t previous, int32_t zoneBits,
                         int32_t borderSide, const Vec3& offset, int32_t& along,
                         int32_t& across) const;
    // The height across the band between the lines of points a and b at along
    // fraction along; writes the across fraction on the previous section.
    int32_t heightBetweenPoints(const Vec3& p, int a, int b, int32_t previous, int32_t current,
                                int32_t along, int32_t& across) const;
    // Pushes p (x, z) back inside the two wall lines by margin; normal (x, z) is that
    // of the last push. 1 when it pushed.
    int32_t keepInsideBorders(Vec3& p, int32_t margin, int32_t current, int32_t previous,
                              Vec3& normal) const;
    // Keeps p inside the walls by margin and at least clearance above the road,
    // searching its segment from startSegment (the camera).
    void clampToRoad(Vec3& p, int32_t margin, int32_t clearance, int32_t startSegment) const;
    // How many cross-section lines of segment p lies past, from the point 0 side
    // (0..9): 5 on the centre line.
    int32_t laneIndex(int32_t segment, const Vec3& p) const;
    // The segment index wrapped into the ring (0 for an empty track).
    int32_t wrapSegment(int64_t segment) const;
    // Whether the helicopter must climb at segment: a cover within three segments,
    // or the finish line ahead of the player's car on the race's last lap
    // (CarChase.cpp).
    bool isCoveredNear(int32_t segment, const Car* player, int32_t raceLaps) const;

    // --- per-frame visuals (world/TrackVisuals.cpp)
    // The objects of the object window (from, to) near the camera and in view:
    // sprites of lamps and pickups, flying breakables, scenery meshes.
    void drawObjects(Scene& scene, const Vec3& cameraPosition, const Car* player, int32_t from,
                     int32_t to);
    // Moves every animated object texture on by one drawn frame.
    void animateTextures();

    // --- the race frame (race/TrackDrawScene.cpp): the 3D picture of one frame into
    // the scene's colour buffer, from the camera's pose; animate advances the
    // per-frame effects (no pause, no pop-up, no freeze).
    void drawScene(Scene& scene, const RaceCarList& cars, const Camera& camera, RaceScene& race,
                   bool animate, Game& game);

    std::unique_ptr<SkyHolder> sky;
    int32_t racerCount = 0;
    int32_t playerCarIndex = 0;
    int32_t segmentCount = 0;
    std::unique_ptr<TrackSegment[]> segments;
    // Per segment; points change only through buildSegmentGeometry or storeLineLengths.
    std::unique_ptr<SegmentLines[]> segmentLines;
    int32_t segmentLineCount = 0;  // segmentCount when the lines were kept
    uint8_t driftZoneCount = 0;
    std::unique_ptr<DriftZone[]> driftZones;
    std::unique_ptr<Vertex[]> stripVertices;      // kStripVertexCount
    std::unique_ptr<SegmentType[]> segmentTypes;  // 128
    int32_t segmentTypeCount = 0;
    uint8_t stripUvRepeat[kStripUvRepeatCount] = {};
    uint8_t fogColour[3] = {};
    uint8_t reversedLayout = 0;
    uint8_t surfaceBytes[4] = {};
    int16_t spareWord = 0;
    uint8_t helicopterLight = 0;
    std::unique_ptr<Texture> namedTextures[kNamedTextureCount];  // 0 sky, 1 light, ... 8 spotlight
    std::unique_ptr<Texture> objectTextures[128];
    uint8_t objectTextureClass[128] = {};
    int32_t objectTextureCount = 0;
    AnimatedTexture animatedTextures[kAnimatedTextureLimit];
    int32_t animatedTextureCount = 0;
    std::unique_ptr<Texture> stripTextures[100];
    int32_t stripTextureCount = 0;
    int32_t skyScroll[2] = {};
    int32_t objectCount = 0;
    std::unique_ptr<TrackObject[]> objects;
    int32_t lightingMode = 0;
    int32_t trafficEnabled = 0;
    TrafficModel trafficModels[16];
    int32_t trafficModelCount = 0;
    // Made with the track, inactive until traffic places them.
    std::unique_ptr<TrafficCar> trafficCars[kTrafficCarCount];
    std::vector<uint32_t> spawnTables[2];  // one entry per segment (TrafficSpawn bits)
    // The traffic's lane ends, worked out at load: per segment, the points between
    // points 2 and 4 at the inner and the outer lane blend, then between 4 and 6.
    std::vector<Vec3> trafficLanes;
    int32_t spawnSpacing = 0;
    int32_t trafficSpeed = 0;
    int32_t trafficSeed = 0;
    int32_t trafficDirectionMode = 0;
    int32_t startSegment = 0;
    int32_t checkpointCount = 0;
    // The computer drivers' lane draws: seeded by the race at its start, so a race
    // replays from its seeds.
    Lcg laneRng;
    uint16_t checkpoints[8] = {};

    // The race frame's drawing state: fixed pools made here, so a frame allocates nothing.
    std::unique_ptr<Billboard[]> objectBillboards;  // kObjectBillboardCount
    int32_t objectBillboardCount = 0;
    SmokePuff smokePuffs[kSmokePuffCount];
    std::unique_ptr<Billboard[]> smokeBillboards;  // kSmokeBillboardCount
    int32_t smokeCount = 0;
    std::unique_ptr<Texture> smokeTexture;
    std::unique_ptr<Billboard[]> effectBillboards;  // kEffectBillboardCount
    int32_t flameCounter = 0;
    // The player's sparks and flames draw from a generator of their own, so the
    // pictures never move the Game's race set-up draws.
    uint32_t effectSeed = 0x132FA;
    std::unique_ptr<Texture> boostTextures[kNitroLevels];
    int32_t maxFlames[kNitroLevels] = {};
    std::unique_ptr<Billboard[]> flameBillboards;  // kFlameBillboardCount
    std::unique_ptr<Texture> smokeTextures[kNitroLevels];
    std::unique_ptr<Texture> halfSmokeTextures[kNitroLevels];
    Vec3 flameCentre;
    Vec3 flamePuff;

    std::unique_ptr<CollisionBox[]> collisionBoxes;
    int32_t collisionBoxCount = 0;
    // Not owned; drawn after the cars.
    std::vector<TrackExtraDrawable*> extraDrawables;
    std::unique_ptr<SunFlare> sunFlare;
    std::unique_ptr<PoliceHelicopter> policeHelicopter;
    int32_t frameCounter = 0;
    int32_t flashCycle = 0;
    std::unique_ptr<TextureCache> textureCache;

  private:
    void makePools();
    bool load(int trackNumber, bool reverse);
    void loadStripTextures(const std::vector<std::string>& names, const std::string& folder,
                           bool reverse);
    void loadObjectTextures(const std::vector<std::string>& names, const std::string& folder,
                            bool reverse);
    void addAnimatedTexture(int32_t slot, const std::string& path, bool reverse);
    void discardSegments();
};
