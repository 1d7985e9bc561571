/*
 * Builds one race's circuit from its configuration, road and objects files, and answers lookups
 * about it. The constructor makes the pools, then load fills them in a fixed order: strip textures
 * before the looks that point at them, segment geometry and object textures before the objects
 * that need both, traffic and sprite measuring near the end. A load that fails part way leaves no
 * segments, which is how callers can tell. Animation swaps pixel pointers inside object textures,
 * so the destructor gives those back before it frees the textures.
 */
#include "world/Track.h"

#include <algorithm>
#include <cstdio>

#include "core/DataFiles.h"
#include "gfx/PoliceHelicopter.h"
#include "gfx/SunFlare.h"
#include "gfx/Texture.h"
#include "world/TrackFormat.h"
#include "world/TrafficCar.h"

const int kCityTrackNumbers[kCityCount] = {16, 13, 3, 7, 10, 14};

namespace {

// Whole-file reads are capped well above any real track file.
constexpr size_t kTrackFileLimit = size_t{16} << 20;
constexpr uint16_t kSkyBit = 0x20;  // no sky texel is the transparent 0; the flare looks for it

const char* const kNamedTexturePaths[Track::kNamedTextureCount] = {
    nullptr,  // the sky
    "textures\\light.rle",
    "textures\\stop.rle",
    "textures\\gyro.rle",
    "textures\\green.rle",
    "textures\\nitro.rle",
    "textures\\cash500.rle",
    "textures\\cash1000.rle",
    "textures\\spotlight.rle",
};
const char* const kSmokePaths[Track::kNitroLevels] = {
    "textures\\smoke1.rle", "textures\\smoke2.rle", "textures\\smoke3.rle"};
const char* const kHalfSmokePaths[Track::kNitroLevels] = {
    "textures\\smoke1_half.rle", "textures\\smoke2_half.rle", "textures\\smoke3_half.rle"};
const char* const kBoostPaths[Track::kNitroLevels] = {
    "textures\\boost1b.rle", "textures\\boost2b.rle", "textures\\boost3b.rle"};

const char kArrowEnding[] = "bigarrow.rle";
const char kArrowOneEnding[] = "bigarrow_1.rle";  // digit one: substituted
const char kArrowEllEnding[] = "bigarrow_l.rle";  // letter l: mirrored on strips
const char kArrowPath[] = "tracks\\track10\\bigarrow.rle";
const char kArrowOnePath[] = "tracks\\track10\\bigarrow_1.rle";

bool endsWith(const std::string& s, const char* ending) {
    const size_t n = std::char_traits<char>::length(ending);
    return s.size() >= n && s.compare(s.size() - n, n, ending) == 0;
}

// Texture files are loaded with the mirror option unless said otherwise; a file
// that gives no pixels leaves the pointer null.
std::unique_ptr<Texture> loadTexture(const std::string& path, bool allowMirror = true) {
    std::unique_ptr<Texture> t(new Texture(path.c_str(), allowMirror));
    if (!t->pixels) t.reset();
    return t;
}

// Every texel row reversed.
void mirrorLeftToRight(Texture* t) {
    if (!t || !t->pixels) return;
    for (int v = 0; v < t->height; ++v) {
        uint16_t* row = t->pixels + (static_cast<size_t>(v) << t->widthLog2);
        std::reverse(row, row + t->width);
    }
}

// The strip and object substitutions of the arrow boards.
std::string substitutedPath(const std::string& path) {
    // Whatever the track, these two boards come from track10: tracks\track03\bigarrow.rle becomes
    // tracks\track10\bigarrow.rle. The letter l ending is not swapped and loads from the track's
    // own folder.
    if (endsWith(path, kArrowEnding)) return kArrowPath;
    if (endsWith(path, kArrowOneEnding)) return kArrowOnePath;
    return path;
}

// One kind of animated object texture. match is tested against the path before substitution, while
// frames are full paths loaded as they stand; mirrorOnReverse flips the frames on a reversed
// track.
struct AnimationRule {
    const char* match;
    bool exact;  // else the path ends with match
    int32_t period;
    bool mirrorOnReverse;
    const char* frames[AnimatedTexture::kFrames];
};

const AnimationRule kAnimationRules[] = {
    {"tracks\\track10\\bag_rafinery_smoke_1.rle",
     true,
     4,
     false,
     {"tracks\\track10\\bag_rafinery_smoke_1.rle", "tracks\\track10\\bag_rafinery_smoke_2.rle",
      "tracks\\track10\\bag_rafinery_smoke_3.rle", "tracks\\track10\\bag_rafinery_smoke_4.rle"}},
    {"tracks\\track10\\Bag_rafinery_fire_1.rle",
     true,
     2,
     false,
     {"tracks\\track10\\Bag_rafinery_fire_1.rle", "tracks\\track10\\Bag_rafinery_fire_2.rle",
      "tracks\\track10\\Bag_rafinery_fire_3.rle", "tracks\\track10\\Bag_rafinery_fire_4.rle"}},
    {kArrowEnding,
     false,
     2,
     true,
     {"tracks\\track10\\bigarrow.rle", "tracks\\track10\\bigarrow2.rle",
      "tracks\\track10\\bigarrow3.rle", "tracks\\track10\\bigarrow4.rle"}},
    {"track16\\Haw_waterfall1.rle",
     false,
     1,
     false,
     {"tracks\\track16\\Haw_waterfall1.rle", "tracks\\track16\\Haw_waterfall1_2.rle",
      "tracks\\track16\\Haw_waterfall1_3.rle", "tracks\\track16\\Haw_waterfall1_4.rle"}},
    {"track16\\Haw_waterfall2.rle",
     false,
     1,
     false,
     {"tracks\\track16\\Haw_waterfall2.rle", "tracks\\track16\\Haw_waterfall2_2.rle",
      "tracks\\track16\\Haw_waterfall2_3.rle", "tracks\\track16\\Haw_waterfall2_4.rle"}},
};

struct ClassRule {
    int32_t objectClass;
    const char* endings[10];
};
const ClassRule kClassRules[] = {
    {3,
     {"chais.rle", "chais2.rle", "pflech.rle", "banc.rle", "chaise.rle", "table.rle",
      "Lon_banc.rle"}},
    {2, {"glace.rle", "bidon2.rle", "bidon.rle", "poubel2.rle", "hotdog.rle", "poste.rle"}},
    {1,
     {"jardi.rle", "paras.rle", "paras2.rle", "plot.rle", "D-bg.rle", "jardilum.rle", "carton.rle",
      "carton2.rle", "Bag_roches.rle", "Lon_jardi.rle"}},
};

// The remainder takes the sign of s, so -1 over 24 segments gives -1 and is lifted to 23. n must
// be above zero.
int32_t wrapInto(int64_t s, int32_t n) {
    int64_t r = s % n;
    if (r < 0) r += n;
    return static_cast<int32_t>(r);
}

// The result lies in 0..kFullTurn with both ends possible: exactly one full turn is not folded to
// 0.
int32_t normalisedAngle(int32_t a) {
    while (a < 0) a += kFullTurn;
    while (a > kFullTurn) a -= kFullTurn;
    return a;
}

uint64_t groundSquared(const Vec3& a, const Vec3& b) {
    const int64_t dx = int64_t{b.x} - a.x, dz = int64_t{b.z} - a.z;
    return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dz * dz);
}

}  // namespace

std::string trackFolder(int trackNumber) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "tracks\\track%02d\\", trackNumber);
    return buf;
}

std::string trackTexturePath(const std::string& folder, const std::string& name) {
    return folder + name + ".rle";
}

bool readTextureName(ByteReader& r, const std::string& folder, std::string& out) {
    std::string name;
    if (!trackfile::readName(r, name)) {
        out.clear();
        return false;
    }
    out = trackTexturePath(folder, name);
    return true;
}

int32_t breakableClassOf(const std::string& path) {
    for (const ClassRule& rule : kClassRules) {
        for (const char* e : rule.endings) {
            if (e && endsWith(path, e)) return rule.objectClass;
        }
    }
    return 0;
}

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

// Names are searched before the capacity is checked, so a full cache still serves the names it
// holds. An entry is kept whether or not its file gives pixels, so a file is tried once.
Texture* TextureCache::findOrLoad(const std::string& name) {
    for (int32_t i = 0; i < count; ++i) {
        if (names[i] == name) return textures[i].get();
    }
    if (count >= kCapacity) return nullptr;
    names[count] = name;
    textures[count].reset(new Texture(name.c_str(), false, nullptr, true));
    return textures[count++].get();
}

Track::Track() {
    makePools();
}

// racerCount and trafficEnabled are set before load because load may turn traffic off and
// loadTraffic depends on the setting. A city index out of range, like a failed load, leaves the
// pools made and the ring empty.
Track::Track(int cityIndex, int racers, int traffic, bool reverse) {
    makePools();
    racerCount = racers;
    trafficEnabled = traffic;
    if (cityIndex < 0 || cityIndex >= kCityCount) return;
    if (!load(kCityTrackNumbers[cityIndex], reverse)) discardSegments();
}

// Runs ahead of load, which writes into segmentTypes without making it. That pool has
// kStripUvRepeatCount records, the bound load checks each segment's look against.
void Track::makePools() {
    stripVertices.reset(new Vertex[kStripVertexCount]);
    segmentTypes.reset(new SegmentType[kStripUvRepeatCount]);
    objectBillboards.reset(new Billboard[kObjectBillboardCount]);
    smokeBillboards.reset(new Billboard[kSmokeBillboardCount]);
    effectBillboards.reset(new Billboard[kEffectBillboardCount]);
    flameBillboards.reset(new Billboard[kFlameBillboardCount]);
    textureCache.reset(new TextureCache);
    for (auto& c : trafficCars) c.reset(new TrafficCar);
    for (int i = 0; i < kSmokePuffCount; ++i) smokePuffs[i].age = i;
    for (int32_t& m : maxFlames) m = kMaxFlames;
}

// Setting segmentCount to 0 is what makes loaded() answer false; the kept lines go too because
// they are stored per segment.
void Track::discardSegments() {
    segments.reset();
    segmentCount = 0;
    segmentLines.reset();
    segmentLineCount = 0;
}

// A false return leaves what was read so far in the members; the constructor then drops the
// segments. Track 16 in reverse reads track16r.cfg and track16r.trk, but the same track16.bg as
// forward.
bool Track::load(int trackNumber, bool reverse) {
    const std::string folder = trackFolder(trackNumber);
    char base[64];
    std::snprintf(base, sizeof base, "%strack%02d%s", folder.c_str(), trackNumber,
                  reverse ? "r" : "");
    std::vector<uint8_t> bytes;
    trackfile::Config config;
    if (!readDataFile((std::string(base) + ".cfg").c_str(), kOpenDataWhole, bytes,
                      kTrackFileLimit) ||
        !trackfile::parseConfig(ByteReader(bytes), config)) {
        return false;
    }
    lightingMode = config.lightingMode;
    std::copy(config.fog, config.fog + 3, fogColour);
    std::copy(config.surface, config.surface + 4, surfaceBytes);
    spareWord = config.spareWord;
    helicopterLight = config.helicopterLight;
    driftZoneCount = static_cast<uint8_t>(config.driftZones.size());
    driftZones.reset(new DriftZone[driftZoneCount]);
    for (int i = 0; i < driftZoneCount; ++i) {
        driftZones[i] = {config.driftZones[i].first, config.driftZones[i].last};
    }
    trafficModelCount = static_cast<int32_t>(config.trafficModels.size());
    for (int32_t i = 0; i < trafficModelCount; ++i) {
        trafficModels[i].path = "trafic\\" + config.trafficModels[i];
    }
    // The traffic block is optional. Without it spawnSpacing keeps its default of 0, and the test
    // further down switches traffic off.
    if (!config.traffic.empty()) {
        const trackfile::TrafficSettings& t = config.traffic[0];
        trafficSeed = t.seed;
        spawnSpacing = t.spacing;
        trafficSpeed = t.speed;
        trafficDirectionMode = t.direction & 3;
    }
    startSegment = config.startSegment;
    checkpointCount = static_cast<int32_t>(config.checkpoints.size());
    std::copy(config.checkpoints.begin(), config.checkpoints.end(), checkpoints);

    // The sky, then the named textures.
    namedTextures[0] = loadTexture(trackTexturePath(folder, config.sky), false);
    if (Texture* s = namedTextures[0].get()) {
        const size_t n = static_cast<size_t>(s->width) * s->height;
        for (size_t i = 0; i < n; ++i) s->pixels[i] |= kSkyBit;
    }
    // Borrows the texture, which may be null; namedTextures keeps the ownership, so the destructor
    // drops the holder first.
    sky.reset(new SkyHolder{namedTextures[0].get()});
    for (int i = 1; i < kNamedTextureCount; ++i)
        namedTextures[i] = loadTexture(kNamedTexturePaths[i]);

    // The road and its geometry.
    trackfile::Road road;
    if (!readDataFile((std::string(base) + ".trk").c_str(), kOpenDataWhole, bytes,
                      kTrackFileLimit) ||
        !trackfile::parseRoad(ByteReader(bytes), road)) {
        return false;
    }
    const int32_t n = static_cast<int32_t>(road.segments.size());
    // segmentWindow wraps an index by a single add or subtract, which works only while the ring
    // has at least the window's 17 sections.
    if (n < kMinSegments) return false;
    segments.reset(new TrackSegment[n]);
    segmentCount = n;
    for (int32_t j = 0; j < n; ++j) {
        const trackfile::SegmentRecord& rec = road.segments[j];
        if (rec.look >= kStripUvRepeatCount) return false;
        segments[j].type = static_cast<int16_t>(rec.look);
        for (int p = 0; p < kSectionPoints; ++p) {
            segments[j].points[p] = Vec3(rec.points[p][0] * trackfile::kUnitScale,
                                         rec.points[p][1] * trackfile::kUnitScale,
                                         rec.points[p][2] * trackfile::kUnitScale);
        }
    }
    // Taken from the road file's own kind, not from the reverse argument. Object mirroring follows
    // this flag, while texture flips and drift zones follow reverse.
    reversedLayout = road.kind == trackfile::kReversedKind ? 1 : 0;
    // Has to come before loadObjects: it clears laneBlocked in every segment, and the obstacles
    // then set their bits there.
    if (!buildSegmentGeometry()) return false;

    // Strip textures and the look records that point at them.
    loadStripTextures(config.stripTextures, folder, reverse);
    for (int32_t i = 0; i < stripTextureCount; ++i) stripUvRepeat[i] = config.stripRepeat[i];
    segmentTypeCount = static_cast<int32_t>(config.looks.size());
    // An index past the loaded list, or one whose file gave no pixels, yields null. The raw index
    // is still kept next to each strip and wall pointer.
    auto strip = [&](uint8_t index) -> Texture* {
        return index < stripTextureCount ? stripTextures[index].get() : nullptr;
    };
    for (int32_t i = 0; i < segmentTypeCount; ++i) {
        const trackfile::LookRecord& l = config.looks[i];
        SegmentType& t = segmentTypes[i];
        for (int k = 0; k < kSectionStrips; ++k) {
            t.stripTextures[k] = strip(l.strip[k]);
            t.stripTextureIndex[k] = l.strip[k];
        }
        for (int k = 0; k < kWallSlots; ++k) {
            t.wallTextures[k] = strip(l.wallTexture[k]);
            t.wallTextureIndex[k] = l.wallTexture[k];
            t.wallHeights[k] = static_cast<int16_t>(l.wallHeight[k] * 32);
        }
        for (int k = 0; k < kRoadsideSlots; ++k) {
            t.billboardTextures[k] = strip(l.billboardTexture[k]);
            t.billboardPlacement[k] = l.billboardPlacement[k];
            // The file value has 128 as its zero: 128 gives 0, 100 gives -112 and 150 gives 88.
            // The stretched heights below have no such offset.
            t.billboardHeight[k] = static_cast<int16_t>((l.billboardHeight[k] - 128) * 4);
            t.stretchedTextures[k] = strip(l.stretchedTexture[k]);
            t.stretchedPlacement[k] = l.stretchedPlacement[k];
            t.stretchedHeight[k] = static_cast<int16_t>(l.stretchedHeight[k] * 4);
            t.stretchedWindow[k][0] = l.stretchedU0[k];
            t.stretchedWindow[k][1] = l.stretchedU1[k];
        }
        t.coverTexture = strip(l.cover);
        t.spareByte = l.spare;
    }

    // Object textures (with the animated ones), then the objects.
    loadObjectTextures(config.objectTextures, folder, reverse);
    char objectsPath[64];
    std::snprintf(objectsPath, sizeof objectsPath, "%strack%02d.bg", folder.c_str(), trackNumber);
    if (!loadObjects(objectsPath, reversedLayout ? n : 0)) return false;

    // The drawing state's textures, the flare, the drift zones, the traffic, the helicopter.
    smokeCount = 0;
    for (int i = 0; i < kSmokePuffCount; ++i) smokePuffs[i] = SmokePuff{0, 0, 0, i};
    smokeTexture = loadTexture("textures\\smoke.rle");
    for (int i = 0; i < kNitroLevels; ++i) smokeTextures[i] = loadTexture(kSmokePaths[i]);
    for (int i = 0; i < kNitroLevels; ++i) halfSmokeTextures[i] = loadTexture(kHalfSmokePaths[i]);
    for (int i = 0; i < kNitroLevels; ++i) boostTextures[i] = loadTexture(kBoostPaths[i]);
    flameCounter = 0;
    for (int32_t& m : maxFlames) m = kMaxFlames;

    // The file's azimuth is scaled by 16 for fixSin and fixCos, which give the direction's x and
    // z. The elevation times 64 is its y, so 10 gives 640.
    const int32_t azimuth = config.sunAzimuth * 16;
    const std::string flare = trackTexturePath(folder, config.flare);
    const std::string secondFlare = trackTexturePath(folder, config.secondFlare);
    sunFlare.reset(new SunFlare(flare.c_str(), secondFlare.c_str(),
                                Vec3(fixSin(azimuth), config.sunElevation * 64, fixCos(azimuth))));
    skyScroll[0] = skyScroll[1] = 0;
    playerCarIndex = 0;

    if (reverse) {
        for (int i = 0; i < driftZoneCount; ++i) {
            // Each zone swaps ends as it is mirrored, so first stays the lower one: with 100
            // segments, zone 10..20 becomes 81..91. The copy is needed because first is
            // overwritten before last is worked out.
            const DriftZone z = driftZones[i];
            driftZones[i].first = static_cast<uint8_t>(n - z.last + 1);
            driftZones[i].last = static_cast<uint8_t>(n - z.first + 1);
        }
        // Mirroring reverses the list; the driving model needs it increasing.
        std::stable_sort(driftZones.get(), driftZones.get() + driftZoneCount,
                         [](const DriftZone& a, const DriftZone& b) { return a.first < b.first; });
    }
    // Must precede loadTraffic, which sets up no models or cars when traffic is off.
    if (spawnSpacing == 0) trafficEnabled = 0;
    loadTraffic();
    policeHelicopter.reset(
        new PoliceHelicopter(helicopterLight, lightingMode == 0 || lightingMode == 3));
    // The sprite textures, once their texels are final: sprites skip their black.
    // (Object textures are left out: the animated ones change their texels.)
    auto measure = [](const std::unique_ptr<Texture>& t) {
        if (t) t->measureLitSpans();
    };
    for (int i = 1; i < kNamedTextureCount; ++i) measure(namedTextures[i]);
    measure(smokeTexture);
    for (int i = 0; i < kNitroLevels; ++i) {
        measure(smokeTextures[i]);
        measure(halfSmokeTextures[i]);
        measure(boostTextures[i]);
    }
    for (int32_t i = 0; i < stripTextureCount; ++i) measure(stripTextures[i]);
    return true;
}

void Track::loadStripTextures(const std::vector<std::string>& names, const std::string& folder,
                              bool reverse) {
    stripTextureCount = static_cast<int32_t>(names.size());
    for (int32_t i = 0; i < stripTextureCount; ++i) {
        const std::string path = trackTexturePath(folder, names[i]);
        stripTextures[i] = loadTexture(substitutedPath(path));
        // The test looks at the configured path, not the substituted one. The digit one board is
        // left as loaded in both directions.
        if (reverse && (endsWith(path, kArrowEnding) || endsWith(path, kArrowEllEnding))) {
            mirrorLeftToRight(stripTextures[i].get());
        }
    }
}

void Track::loadObjectTextures(const std::vector<std::string>& names, const std::string& folder,
                               bool reverse) {
    objectTextureCount = static_cast<int32_t>(names.size());
    for (int32_t i = 0; i < objectTextureCount; ++i) {
        const std::string path = trackTexturePath(folder, names[i]);
        objectTextures[i] = loadTexture(substitutedPath(path));
        if (reverse && endsWith(path, kArrowEnding)) mirrorLeftToRight(objectTextures[i].get());
        // Class and animation rule also go by the configured path. addAnimatedTexture reads the
        // slot's texture, so it has to follow the load.
        objectTextureClass[i] = static_cast<uint8_t>(breakableClassOf(path));
        addAnimatedTexture(i, path, reverse);
    }
}

// Fills one record for the first rule that fits; when the slot has no texture or all 16 records
// are taken, the slot simply stays still. For tracks\track16\bigarrow.rle the third rule fits by
// its ending, so the frames come from track10 with a period of 2.
void Track::addAnimatedTexture(int32_t slot, const std::string& path, bool reverse) {
    for (const AnimationRule& rule : kAnimationRules) {
        if (rule.exact ? path != rule.match : !endsWith(path, rule.match)) continue;
        Texture* own = objectTextures[slot].get();
        if (!own || animatedTextureCount >= kAnimatedTextureLimit) return;
        AnimatedTexture& a = animatedTextures[animatedTextureCount++];
        a.slot = slot;
        a.counter = 0;
        a.period = rule.period;
        // Remembered because showAnimationFrame overwrites the slot's pointer; without it the
        // slot's own texels could be neither shown again nor given back.
        a.slotPixels = own->pixels;
        for (int f = 0; f < AnimatedTexture::kFrames; ++f) {
            a.frames[f] = loadTexture(rule.frames[f]);
            Texture* t = a.frames[f].get();
            // The renderer wraps with the slot's masks: a frame of other sides would overrun.
            if (t && (t->width != own->width || t->height != own->height)) a.frames[f].reset();
            if (reverse && rule.mirrorOnReverse) mirrorLeftToRight(a.frames[f].get());
        }
        return;
    }
}

// Only the slot's pixel pointer changes, not its sides, so whoever points at the texture sees the
// new frame at once. An a outside the records does nothing; an i outside 0..3 shows the slot's own
// pixels.
void Track::showAnimationFrame(int a, int i) {
    if (a < 0 || a >= animatedTextureCount) return;
    AnimatedTexture& anim = animatedTextures[a];
    Texture* slot = objectTextures[anim.slot].get();
    if (!slot) return;
    const Texture* frame = i >= 0 && i < AnimatedTexture::kFrames ? anim.frames[i].get() : nullptr;
    slot->pixels = frame ? frame->pixels : anim.slotPixels;
}

// Old objects and boxes are dropped first and the new list is filled apart, so a failure leaves
// none rather than a part. Two passes follow the read: the first counts boxes and blocks lanes,
// the second builds the boxes in an array of that size.
bool Track::loadObjects(const std::string& path, int32_t mirrorCount) {
    objects.reset();
    objectCount = 0;
    collisionBoxes.reset();
    collisionBoxCount = 0;
    std::vector<uint8_t> bytes;
    if (!readDataFile(path.c_str(), kOpenDataFile, bytes, kTrackFileLimit)) return false;
    ByteReader r(bytes);
    size_t count = 0;
    uint16_t unused = 0;
    if (!trackfile::readObjectsHeader(r, count, unused)) return false;
    std::unique_ptr<TrackObject[]> list(new TrackObject[count]);
    for (size_t i = 0; i < count; ++i) {
        if (!list[i].read(r, objectTextureClass, objectTextureCount, mirrorCount, segmentCount)) {
            return false;
        }
    }
    objects = std::move(list);
    objectCount = static_cast<int32_t>(count);

    int32_t boxes = 0;
    for (int32_t i = 0; i < objectCount; ++i) {
        const TrackObject& o = objects[i];
        if (o.type == 'I' || o.type == 'J') ++boxes;
        // Obstacles block the middle lane two segments either side of their own.
        if (o.type != 'I' || segmentCount == 0) continue;
        if (o.segment < 0 || o.segment > segmentCount) continue;  // every segment, or removed
        // With 100 segments an obstacle at 99 marks 97, 98, 99, 0 and 1; one at 100 is let in and
        // counts as 0. The value 2 is ORed in, so other bits are kept.
        for (int32_t d = -2; d <= 2; ++d) {
            int32_t s = o.segment + d;
            if (s < 0) s += segmentCount;
            if (s >= segmentCount) s -= segmentCount;
            segments[s].laneBlocked = static_cast<int16_t>(segments[s].laneBlocked | 2);
        }
    }
    collisionBoxes.reset(new CollisionBox[boxes]);
    collisionBoxCount = boxes;
    int32_t b = 0;
    for (int32_t i = 0; i < objectCount; ++i) {
        TrackObject& o = objects[i];
        if (o.type != 'I' && o.type != 'J') continue;
        o.buildCollisionBox(collisionBoxes[b]);
        // From here on counter is the object's index in collisionBoxes, for types 'I' and 'J'
        // alone.
        o.counter = b++;
    }
    return true;
}

// Checks the whole ring before writing anything, so a refused shape leaves the segment records as
// they were. Three segments are the least, because each turn reads the centres of j, j + 1 and j +
// 2.
bool Track::buildSegmentGeometry() {
    const int32_t n = segmentCount;
    if (n < 3 || !segments) return false;
    for (int32_t j = 0; j < n; ++j) {
        const TrackSegment& a = segments[j];
        const TrackSegment& b = segments[(j + 1) % n];
        for (int p = 1; p <= 7; ++p) {
            const uint64_t d = groundSquared(a.points[p], b.points[p]);
            // The lengths are divisors further down, so lines shorter than 16 units, 256 when
            // squared, are refused.
            if (d < uint64_t{kMinLineLength} * kMinLineLength) return false;
            if (d > static_cast<uint64_t>(INT32_MAX)) return false;  // past the root table
        }
    }
    auto centre = [&](int32_t j) -> const Vec3& {
        return segments[wrapInto(j, n)].points[kCentrePoint];
    };
    for (int32_t j = 0; j < n; ++j) {
        const Vec3& c0 = centre(j);
        const Vec3& c1 = centre(j + 1);
        const Vec3& c2 = centre(j + 2);
        const int64_t dx1 = int64_t{c1.x} - c0.x, dz1 = int64_t{c1.z} - c0.z;
        const int64_t dx2 = int64_t{c2.x} - c1.x, dz2 = int64_t{c2.z} - c1.z;
        // length and turn belong to the run from j to j + 1, whereas heading and pitch in the next
        // loop belong to the run from j - 1 to j.
        const int32_t l1 = tableSqrtOfSum(groundSquared(c0, c1));
        const int32_t l2 = tableSqrtOfSum(groundSquared(c1, c2));
        const int64_t u1x = dx1 * kUnit / l1, u1z = dz1 * kUnit / l1;
        const int64_t u2x = dx2 * kUnit / l2, u2z = dz2 * kUnit / l2;
        // The dot product of the two unit runs is the cosine of the bend. On a straight it can
        // come out above kFracOne, so it is capped before it is narrowed to 16 bits.
        int64_t dot = (u1z * u2z + u1x * u2x) / 65536;
        if (dot > kFracOne) dot = kFracOne;
        const int64_t cross = u1x * u2z - u1z * u2x;
        TrackSegment& s = segments[j];
        // turn is a cosine with a side, not an angle: straights give the largest values, sharper
        // bends smaller ones, and a cross product below zero flips the sign.
        s.turn = static_cast<int16_t>(cross < 0 ? -dot : dot);
        s.length = l1;
        // 0x100000 is 2 to the 20th, so a run of 512 units gives 2048.
        s.inverseLength = 0x100000 / l1;
        s.laneBlocked = 0;
    }
    for (int32_t j = 0; j < n; ++j) {
        const Vec3& c = centre(j);
        const Vec3& p = centre(j - 1);
        TrackSegment& s = segments[j];
        const int32_t heading = normalisedAngle(angleOf(c.z - p.z, c.x - p.x));
        const int32_t h = tableSqrtOfSum(groundSquared(p, c));
        const int32_t pitch = normalisedAngle(angleOf(h, c.y - p.y));
        s.heading = static_cast<int16_t>(heading);
        s.pitch = static_cast<int16_t>(pitch);
        Matrix34 m;
        // Turn to the heading, tilt, turn back: the heading turns cancel and leave a pure tilt
        // along the road. A level segment gives close to the identity.
        m.rotateY(heading);
        m.rotateX(-pitch);
        m.rotateY(-heading);
        m.tx = m.ty = m.tz = 0;
        s.slope = m;
        Matrix34 t = m;
        for (int r = 0; r < 3; ++r) {
            // The inverse of a rotation is its transpose, and with no translation nothing else has
            // to be undone.
            for (int k = 0; k < 3; ++k) t.r[r][k] = m.r[k][r];
        }
        s.slopeInverse = t;
    }
    storeLineLengths();
    return true;
}

TrackStripView Track::stripView() {
    TrackStripView v;
    v.segments = segments.get();
    v.segmentCount = segmentCount;
    v.segmentTypes = segmentTypes.get();
    // The whole pool is handed over, not the count of looks the configuration listed, to match the
    // bound load puts on a look. The view's pointers borrow from the track and hold only while its
    // arrays do.
    v.segmentTypeCount = kStripUvRepeatCount;
    v.stripUvRepeat = stripUvRepeat;
    std::copy(fogColour, fogColour + 3, v.fogColour);
    v.reversedLayout = reversedLayout != 0;
    v.stripVertices = stripVertices.get();
    return v;
}

Texture* Track::findTexture(const std::string& name) {
    return textureCache->findOrLoad(name);
}

int32_t Track::pickupKind(int32_t type) {
    switch (type) {
        case 'N':
            return 0;
        case 'Q':
            return 1;
        case 'K':
            return 2;
        default:
            return -1;
    }
}

SegmentWindow Track::segmentWindow(int32_t cameraSegment, bool backward) const {
    SegmentWindow w;
    const int32_t n = segmentCount;
    if (n <= 0) return w;
    const int32_t s = wrapInto(cameraSegment, n);
    // With 100 segments and the camera at 50, forward gives strips 48 to 65, traffic 47 to 61 and
    // objects 45 to 65; backward gives 35 to 52, 39 to 53 and 35 to 55. Forward at segment 1, from
    // wraps to 99 and to lands on 16.
    int32_t from = backward ? s - kWindowSections + 2 : s - 2;
    if (from < 0) from += n;
    int32_t to = from + kWindowSections;
    if (to >= n) to -= n;
    w.stripFrom = from;
    w.stripTo = to;
    auto up = [n](int32_t v) { return v < 0 ? v + n : v; };
    auto down = [n](int32_t v) { return v >= n ? v - n : v; };
    if (!backward) {
        w.trafficFrom = up(from - 1);
        w.trafficTo = up(to - 4);
        w.objectFrom = up(from - 3);
        w.objectTo = to;
    } else {
        w.trafficFrom = down(from + 4);
        w.trafficTo = down(to + 1);
        w.objectFrom = from;
        w.objectTo = down(to + 3);
    }
    w.cameraSegment = s;
    w.backward = backward;
    return w;
}

Track::~Track() {
    collisionBoxes.reset();
    objects.reset();
    // Each slot gets its own pixels back before its frames go; otherwise it would be left pointing
    // at freed frame pixels, and its own would be lost.
    for (int i = 0; i < animatedTextureCount; ++i) {
        AnimatedTexture& a = animatedTextures[i];
        if (Texture* slot = objectTextures[a.slot].get()) slot->pixels = a.slotPixels;
        for (auto& f : a.frames) f.reset();
    }
    for (auto& t : objectTextures) t.reset();
    segments.reset();
    driftZones.reset();
    for (auto& t : stripTextures) t.reset();
    sky.reset();
    for (auto& t : namedTextures) t.reset();
    smokeTexture.reset();
    for (auto& t : boostTextures) t.reset();
    for (auto& t : smokeTextures) t.reset();
    for (auto& t : halfSmokeTextures) t.reset();
    if (trafficEnabled) {
        for (auto& c : trafficCars) c->model.reset();
        for (auto& t : spawnTables) std::vector<uint32_t>().swap(t);
    }
    sunFlare.reset();
    policeHelicopter.reset();
    textureCache.reset();
    // The cars go last, since the loop above still reaches into each one to drop its model.
    for (auto& c : trafficCars) c.reset();
}
