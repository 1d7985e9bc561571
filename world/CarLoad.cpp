// The car loader: the car file, the tuning, the textures (paints, vinyl, wheels,
// reflection), the model with its wheel animation, the rider, and the garage car.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Game.h"
#include "core/DataFiles.h"
#include "world/Car.h"
#include "world/RaceView.h"
#include "world/Track.h"
#include "world/TuningConfig.h"

namespace {

// A car file is small; anything larger is not one.
constexpr size_t kMaxCarFile = 64 * 1024;

// Tests by opening the file for reading and closing it again, so a file that exists but can't be
// opened counts as absent.
bool fileExists(const std::string& path) {
    Stream* s = openStream(path.c_str(), kOpenDataFile);
    const bool found = s != nullptr;
    closeStream(&s);
    return found;
}

std::string twoDigits(int32_t n) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

}  // namespace

// Gives null when the path is missing, the file can't be read or parsed, or memory runs out. The
// constructor relies on parseCarFile having accepted the file: it indexes gears 1 and n - 1 and
// divides by the range of gear 1 without checks of its own.
std::unique_ptr<Car> Car::create(Game* game, const Params& p) {
    std::vector<uint8_t> bytes;
    if (!p.carFilePath || !readDataFile(p.carFilePath, kOpenDataWhole, bytes, kMaxCarFile))
        return nullptr;
    CarFile file;
    if (!parseCarFile(ByteReader(bytes), file)) return nullptr;
    try {
        return std::make_unique<Car>(game, p, file);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The steps build on each other: the gears stay in file units until the tuning percentages are
// applied, the textures exist before the model that uses them, and the wheel faces are searched
// only in the finished model.
Car::Car(Game* g, const Params& p, const CarFile& file) {
    // 1. The base, the model name, the paint.
    if (g) game = g;
    score.clear();
    modelName = p.modelName ? p.modelName : "";
    // -1 marks an unused slot, since 0 is a valid vertex index.
    for (int16_t& v : wheelVertices) v = -1;
    // A set-up counts paints from 0 while the palette files count from 1, so its paint 2 becomes
    // 3. A plain paint of 0 also falls back to 1.
    int32_t paint = p.setup ? p.setup->paint + 1 : p.paint;
    if (paint == 0) paint = 1;

    // 2. The model's description.
    properties = CarProperties::create(modelName.c_str());

    // 3. The car file: the scaled gears, the rated top speed, the first gear's ratio.
    const int n = static_cast<int>(file.gears.size());
    int64_t top[kGearSlots], range[kGearSlots];
    for (int i = 0; i < n; ++i) {
        // A scale of 256 keeps the speed as stored; 320 turns 200 into 250. The 64-bit product
        // leaves room for the tuning and unit conversion that follow.
        top[i] = int64_t{file.gears[i].topSpeed} * file.speedScale / 256;
        range[i] = file.gears[i].range;
    }
    // The rated speed starts from the stored value of the last gear, without the speed scale.
    int64_t rated = file.gears[n - 1].topSpeed;
    // Taken before the tuning, so fitted parts don't change this ratio. A top speed of 64 over a
    // range of 128 gives 32768, doubled to 65536.
    gearOneRatio = saturate32((top[1] * 65536 / range[1]) * 2);
    int64_t brake = file.brakeRate, coast = file.coastRate;
    int64_t motion[carfile::kBodyMotionCount];
    for (int i = 0; i < carfile::kBodyMotionCount; ++i) motion[i] = file.bodyMotion[i];

    // 4. The fitted tuning parts of a set-up.
    if (p.setup) {
        const std::unique_ptr<TuningConfig> config = loadTuningConfig();
        const TuningBonuses b = tuningBonuses(*p.setup, config.get(), p.topSpeedBonus);
        // Only the last gear gains top speed; the lower gears keep theirs, so the bonus widens the
        // last gear's span.
        top[n - 1] = top[n - 1] * (100 + b.topSpeed) / 100;
        rated = rated * (100 + b.topSpeed) / 100;
        // The clamp keeps the tuned rates within the byte range of the file: 240 with a 10 percent
        // bonus would be 264 and stays at 255.
        brake = std::clamp<int64_t>(brake * (100 + b.braking) / 100, 0, 255);
        coast = std::clamp<int64_t>(coast * (100 + b.braking) / 100, 0, 255);
        // A shorter range makes a gear run through sooner at the same engine gain. The floor of 1
        // keeps a large bonus from making it zero or negative.
        for (int i = 1; i < n; ++i)
            range[i] = std::max<int64_t>(1, range[i] * (100 - b.acceleration) / 100);
        for (int64_t& v : motion) v = std::clamp<int64_t>(v * (100 - b.power) / 100, 0, 65535);
    }
    ratedTopSpeed = saturate32(rated);

    // 5. The mesh: the body kit's pair (stock when the file lacks it), low or high.
    const int m = static_cast<int>(file.meshes.size());
    hasLowDetail = m >= 2;
    int body = p.body;
    // Body -1 is the stock pair at meshes 0 and 1, body 0 the pair at 2 and 3, and so on. With
    // four meshes, body 1 would start at index 4, so it becomes stock.
    if (body < -1 || 2 * (body + 1) >= m) body = -1;
    int meshIndex = 2 * (body + 1) + (p.lowDetail ? 1 : 0);
    // Covers a pair that lacks its low-detail half: with a single mesh, a low-detail request gives
    // index 1 and falls back to mesh 0.
    if (meshIndex >= m) meshIndex = 0;
    const std::string meshName = m > 0 ? file.meshes[meshIndex].name : std::string();
    const std::string meshPath = "cars\\" + meshName + ".obj";
    const bool mirror = m > 0 && file.meshes[meshIndex].mirror != 0;

    // The paint palette: the night form when asked and there, else the day form.
    std::string palette;
    {
        // Paint 3 gives the ending ".03", then "n.p" for night or ".p" for day. When neither file
        // exists the palette stays empty and the textures are loaded without one.
        const std::string base = "Cars\\" + modelName + "." + twoDigits(paint);
        if (p.night && fileExists(base + "n.p"))
            palette = base + "n.p";
        else if (fileExists(base + ".p"))
            palette = base + ".p";
    }
    // Points into the palette string, which must stay unchanged until the last texture is created.
    const char* pal = palette.empty() ? nullptr : palette.c_str();
    const int t = static_cast<int>(file.textureNames.size());

    if (p.lowDetail) {
        // 6. One texture: the stock "_l" texture in the paint, or the kit's own.
        std::string path;
        // Stays null for a body kit, so a low-detail kit is shown in its own colours whatever the
        // paint.
        const char* texturePalette = nullptr;
        if (body < 0) {
            path = "Cars\\" + meshName.substr(0, 3) + "_l.rle";
            texturePalette = pal;
        } else {
            path = "Cars\\" + meshName.substr(0, 7) + ".rle";
        }
        bodyTextures[0] = std::make_unique<Texture>(path.c_str(), true, texturePalette, false);
        Texture* list[1] = {bodyTextures[0].get()};
        loadModel(meshPath.c_str(), list, 1, mirror);
    } else {
        // 7. The body textures (at most two), the first in the paint.
        if (body < 0) {
            // Texture name 0 is passed over, so three names load two textures. With no names the
            // limit is -1 and the loop doesn't run.
            for (int i = 0; i < std::min(t - 1, 2); ++i) {
                const std::string path = "Cars\\" + file.textureNames[i + 1] + ".rle";
                bodyTextures[i] =
                    std::make_unique<Texture>(path.c_str(), true, i == 0 ? pal : nullptr, true);
            }
        } else {
            // Kit textures are found by the first six characters of the mesh name followed by 1 or
            // 2, not through the texture names; the count of names only decides whether the second
            // one is loaded.
            const std::string kit = "Cars\\" + meshName.substr(0, 6);
            bodyTextures[0] = std::make_unique<Texture>((kit + "1.rle").c_str(), true, pal, true);
            if (t >= 3)
                bodyTextures[1] =
                    std::make_unique<Texture>((kit + "2.rle").c_str(), true, nullptr, true);
        }
        // 8. The reflection table, from texture name 1's file.
        envSource.reset(new uint16_t[kEnvSourceWords]());
        // Both tables start zeroed, so with a missing or short file the remaining entries are 0,
        // which buildEnvTable keeps as 0 in both halves.
        envTable.reset(new uint16_t[kEnvTableWords]());
        if (t >= 2) {
            std::vector<uint8_t> env;
            const std::string path = "Cars\\" + file.textureNames[1] + "_env.tab";
            if (readDataFile(path.c_str(), kOpenDataFile, env, 2 * kEnvSourceWords + 1)) {
                // A short file fills what it has.
                const size_t words = std::min<size_t>(env.size() / 2, kEnvSourceWords);
                // Joins two bytes, low byte first; an odd last byte is dropped by the word count.
                for (size_t i = 0; i < words; ++i)
                    envSource[i] = static_cast<uint16_t>(env[2 * i] | env[2 * i + 1] << 8);
            }
        }
        buildEnvTable();
        // 9. The wheels of the set-up.
        const char* wheel = "bad";
        if (properties) wheel = properties->wheelFile(p.setup ? p.setup->wheel : 0);
        loadWheelTexture(wheel);
        // 10. The model with its four textures.
        if (t != 3) bodyTextures[1].reset();
        // The slots are fixed: first body, wheel frame 0, second body, wheel frame 1. The second
        // body entry may be null. The list holds plain pointers; the car keeps ownership of the
        // textures.
        Texture* list[4] = {bodyTextures[0].get(), wheelTextures[0].get(), bodyTextures[1].get(),
                            wheelTextures[1].get()};
        loadModel(meshPath.c_str(), list, 4, mirror);
        // 11. The set-up's look: a silhouette, or the vinyl over the paint.
        if (p.setup && p.setup->silhouette) {
            // Blackens the pixels in place, in each of the four listed textures that has any, and
            // skips the vinyl.
            for (Texture* tex : list)
                if (tex && tex->pixels)
                    std::fill(tex->pixels, tex->pixels + size_t{tex->width} * tex->height, 0);
        } else if (p.setup && properties && bodyTextures[0] && bodyTextures[0]->pixels) {
            const char* sticker = properties->stickerAt(p.setup->vinyl);
            if (sticker) {
                const std::string path = std::string("Cars\\") + sticker + ".rle";
                Texture vinyl(path.c_str(), true, nullptr, true);
                Texture& b = *bodyTextures[0];
                const int32_t c = vinylTintColour(*p.setup);
                // Widens the tint's 4-bit channels to the 5-6-5 layout of the texels: 15 becomes
                // 30 in red and blue, and 60 in green.
                const int32_t tr = ((c >> 8) & 15) * 2, tg = ((c >> 4) & 15) * 4, tb = (c & 15) * 2;
                // Only the area both textures share is blended, so a vinyl of another size can't
                // index outside either one.
                const int rows = std::min(vinyl.height, b.height),
                          cols = std::min(vinyl.width, b.width);
                for (int y = 0; vinyl.pixels && y < rows; ++y)
                    for (int x = 0; x < cols; ++x) {
                        // The vinyl gives no colour of its own: the low five bits of its texel are
                        // the weight of the tint, 0..31.
                        const uint16_t v = vinyl.pixels[y * vinyl.width + x];
                        uint16_t& bt = b.pixels[y * b.width + x];
                        // A weight of 0 keeps the body texel as it is.
                        const int32_t a = v & 31;
                        if (!v || !bt || a == 0) continue;
                        // The weights add up to 31 but the shift divides by 32, so results come
                        // out slightly darker and never spill into the next channel. Red 31 with
                        // tint 30 at weight 16 gives (465 + 480) >> 5 = 29.
                        const int32_t r = ((bt >> 11) * (31 - a) + tr * a) >> 5;
                        const int32_t gg = (((bt >> 5) & 63) * (31 - a) + tg * a) >> 5;
                        const int32_t bb = ((bt & 31) * (31 - a) + tb * a) >> 5;
                        const uint16_t out = static_cast<uint16_t>(r << 11 | gg << 5 | bb);
                        // Texel 0 is special, as the test above skips it, so a blend that ends in
                        // 0 is stored as 1 to keep the texel drawn as paint.
                        bt = out == 0 ? 1 : out;
                    }
            }
        }
    }
    // 12. The extra vertices.
    loadModelExtras(meshPath.c_str(), mirror);

    // 13. The wheel faces, only when wheel frame 0 loaded (else every untextured face
    // would count).
    if (!p.lowDetail) {
        animateWheels = 1;
        int faces = 0, verts = 0;
        Texture* w0 = wheelTextures[0].get();
        if (w0 && w0->pixels && model) {
            for (int i = 0; i < model->faceCount && faces < kWheelFaceSlots; ++i) {
                Face& f = model->faces[i];
                // Wheel faces are recognised by the very texture object handed to loadModel, so
                // frame 0 must not be replaced before this search.
                if (f.texture != w0) continue;
                // Points into the model's own face array, so these entries are valid only as long
                // as that model is.
                wheelFaces[faces++] = &f;
                for (const auto& corner : f.corners) {
                    // The distance from the start of the vertex array is the index. Faces share
                    // corners, so an index already in the list is not added again.
                    const int16_t index =
                        static_cast<int16_t>(corner.vertex - model->vertices.get());
                    bool seen = false;
                    for (int k = 0; k < verts; ++k) seen = seen || wheelVertices[k] == index;
                    if (!seen && verts < kWheelFaceSlots) wheelVertices[verts++] = index;
                }
            }
            // Along the model's length, front first (a bubble sort of neighbours).
            for (int pass = 0; pass < verts; ++pass)
                for (int k = 0; k + 1 < verts; ++k)
                    if (model->vertices[wheelVertices[k]].objectZ >
                        model->vertices[wheelVertices[k + 1]].objectZ)
                        std::swap(wheelVertices[k], wheelVertices[k + 1]);
            // Must follow the sort, so that rest position k belongs to wheelVertices[k]. They are
            // read from the model before any wheel animation has moved it.
            for (int k = 0; k < std::min(verts, kWheelRestSlots); ++k) {
                wheelRestX[k] = static_cast<int16_t>(model->vertices[wheelVertices[k]].objectX);
                wheelRestY[k] = static_cast<int16_t>(model->vertices[wheelVertices[k]].objectY);
            }
        }
        wheelFrame = 0;
    }

    // 14. Where it stands.
    segment = p.startSegment;
    driveSpeed = 0;
    // Both positions start equal, so the car has no movement left over from before the start.
    position = prevPosition = p.position;
    roadHeight = p.position.y;
    pitch = p.angles.x;
    headingAngle = p.angles.y;
    roll = p.angles.z;
    rebuildOrientation();

    // 15. The gear table in internal units.
    for (int i = 0; i < n; ++i) {
        Gear& gr = gears[i];
        // Converts displayed speed to internal units, the inverse of the x 144 / 100 used in the
        // motion code: 250 becomes 173. The tuned values are used here, so topSpeed below includes
        // the bonus.
        gr.topSpeed = saturate32(top[i] * 100 / 144);
        // A range of 100 becomes 256. Even the smallest driving range of 1 becomes 2, so the
        // conversion can't produce a zero range.
        gr.range = saturate32(range[i] * 256 / 100);
        gr.rpmLow = file.gears[i].rpmLow;
        gr.rpmHigh = file.gears[i].rpmHigh;
        // A full turn is 2048 units, and the rate is a sixteenth of the angle: 90 degrees is 512
        // units, stored as 32.
        gr.turnRate = (file.gears[i].turnDegrees * 2048 / 360) / 16;
    }
    // Entry 0 is only the base of gear 1, so a file with six records has five driving gears.
    topGear = n - 1;
    topSpeed = gears[topGear].topSpeed;
    brakeRate = static_cast<int32_t>(brake);
    coastRate = static_cast<int32_t>(coast);
    // value / 100 x 4096, in integers (the same as the float form below 25601).
    steerRate = file.steeringRate * 4096 / 100;
    handling = file.handlingRate * 4096 / 100;

    // 16. Initial values.
    gear = 1;
    alongFraction = 4095;
    nearSide = 1;
    borderSide = 0;
    acrossFraction = 0;
    contactWord = kOnRoad;
    groundSegment = p.startSegment;
    grip = 0x100000;
    enginePitch = 1000;
    nitroReserve = nitroGauge = 768;
    nitroRate = 256;
    shiftDelay = file.shiftDelay;
    launchMargin = file.launchMargin;
    for (int i = 0; i < carfile::kCameraCount; ++i) cameraParams[i] = file.camera[i];
    // Camera value 3 is used at three quarters of its stored size: 400 becomes 300.
    cameraParams[3] = cameraParams[3] * 3 / 4;
    for (int i = 0; i < carfile::kBodyMotionCount; ++i)
        bodyMotion[i] = static_cast<int32_t>(motion[i]);
    racePosition = gridIndex = p.gridIndex;
    // The AI record holds one skill per grid place from value 4 on, so place 2 reads value 6.
    // Without a game, or outside the record, the skill is 0.
    const int skill = 4 + p.gridIndex;
    gridSkill = (game && skill >= 0 && skill < kAiValueCount) ? game->currentAiRecord[skill] : 0;

    // 17, 18. Heavy vehicles and motorbikes by their names.
    heavy = isHeavyModel(modelName.c_str());
    if (isMotorbikeModel(modelName.c_str())) flags |= kCarMotorbike;

    // 19. The rider of a high-detail motorbike, in pose 3 (a foot down).
    if (!p.lowDetail && isMotorbike()) {
        riderTexture = std::make_unique<Texture>(("Cars\\" + modelName + "_p.rle").c_str(), true);
        Texture* list[1] = {riderTexture.get()};
        const std::string base = "cars\\" + modelName + "_p";
        riderMesh.reset(loadMesh((base + "00.obj").c_str(), list, 1, false));
        riderMesh->loadMorphFrames(kRiderPoses, base.c_str());
        riderMesh->setKeyframes(0, 3, 4096);
    }

    // 20. A pursuer waits inactive, held by the start segment.
    if (!p.active) {
        flags |= kCarInactive;
        shadowOffset = p.startSegment - 1;
    } else {
        shadowOffset = 0;
    }

    // 21. The neon underglow of the set-up.
    if (p.setup && p.setup->neon != 0)
        neon.reset(careffects::makeNeon(-halfWidth(), halfWidth(), -frontExtent(), rearExtent(),
                                        p.setup->neon));

    // 22. Police models.
    if (isPoliceModel(modelName.c_str())) {
        police = 1;
        // The names are compared exactly, including case; a police model with another name counts
        // as a patrol car.
        policeUnit = modelName == "Pomoto" ? kPoliceMotorbike
                     : modelName == "Cop"  ? kPoliceCopCar
                                           : kPolicePatrolCar;
    }
}

void Car::loadWheelTexture(const char* name) {
    std::string path = std::string("Cars\\w_") + (name ? name : "") + "0.rle";
    // Only frame 0 is tested: when it is missing, all three frames come from the fallback set, so
    // frames of two wheels are never mixed.
    if (!fileExists(path)) path = "Cars\\W_bad0.rle";
    const size_t digit = path.size() - 5;  // the frame digit before ".rle"
    for (int f = 0; f < 3; ++f) {
        path[digit] = static_cast<char>('0' + f);
        wheelTextures[f] = std::make_unique<Texture>(path.c_str(), true);
    }
}

void Car::buildEnvTable() {
    if (!envSource || !envTable) return;
    for (int i = 0; i < 128; ++i)
        for (int j = 0; j < 256; ++j) {
            // An entry is a column times 240 plus a row, and the mirror turns row r into 239 - r
            // in the same column: 485 is column 2, row 5, and becomes 714, column 2, row 234.
            // Table row 0 is mirrored into 255, and 127 into 128.
            const uint32_t a = envSource[i * 256 + j];
            envTable[i * 256 + j] = static_cast<uint16_t>(a);
            // The lower half mirrors the upper one across the 240-pixel screen.
            envTable[(255 - i) * 256 + j] =
                a == 0 ? 0 : static_cast<uint16_t>(a - 2 * (a % 240) + 239);
        }
}

void Car::computeBoundingBox() {
    // The limits start inside out, so the first vertex replaces both. Without a model they stay
    // that way.
    boundsMin.set(100000, 100000, 100000);
    boundsMax.set(-100000, -100000, -100000);
    if (!model) return;
    for (int i = 0; i < model->vertexCount; ++i) {
        const Vertex& v = model->vertices[i];
        boundsMin.set(std::min(boundsMin.x, v.objectX), std::min(boundsMin.y, v.objectY),
                      std::min(boundsMin.z, v.objectZ));
        boundsMax.set(std::max(boundsMax.x, v.objectX), std::max(boundsMax.y, v.objectY),
                      std::max(boundsMax.z, v.objectZ));
    }
}

// Needs the bounds from computeBoundingBox. Axis 0 is Z, 1 is Y and 2 is X in the calls here.
void Car::buildOutlineHulls() {
    if (!model) return;
    const Vec3 lo = boundsMin, hi = boundsMax;
    // With z from -90 to 90, t is 60: outline 0 covers the middle third, -30..30, and outline 1
    // the third at the high end, 30..90.
    const int32_t t = (hi.z - lo.z) / 3;
    outlines[0] = std::make_unique<MeshOutline>(*model, 0, lo.z + t, hi.z - t);
    outlines[1] = std::make_unique<MeshOutline>(*model, 0, hi.z - t, hi.z);
    const int32_t ym = (hi.y + lo.y) / 2;
    outlines[2] = std::make_unique<MeshOutline>(*model, 1, lo.y, ym);
    outlines[3] = std::make_unique<MeshOutline>(*model, 1, ym, hi.y);
    const int32_t xq = lo.x + (hi.x - lo.x) / 4;
    const auto countIn = [&](const MeshOutline& o, int axis, int32_t a, int32_t b) {
        int k = 0;
        for (int32_t index : o.indices) {
            const Vertex& v = model->vertices[index];
            const int32_t c = axis == 0 ? v.objectZ : axis == 1 ? v.objectY : v.objectX;
            k += c >= a && c <= b;
        }
        return k;
    };
    // Narrows the two height outlines to the lowest quarter of the width, but only when at least
    // two of their points lie there; otherwise the outline stays as it was.
    for (int i : {2, 3})
        if (countIn(*outlines[i], 2, lo.x, xq) > 1) outlines[i]->refilter(*model, 2, lo.x, xq);
    // Counts what the previous step left in outline 2, so it has to come after it.
    if (countIn(*outlines[2], 0, lo.z, hi.z) >= 2) outlines[2]->refilter(*model, 0, lo.z, hi.z);
}

void Car::createEffects() {
    // The order matters: the hulls cut the model by these bounds, and the speed trail is sized by
    // the point counts of the first two hulls.
    computeBoundingBox();
    buildOutlineHulls();
    lightTrails.reset(careffects::makeLightTrails(*this));
    if (!isMotorbike() && outlines[0] && outlines[1])
        speedTrail.reset(careffects::makeSpeedTrail(*this, outlines[0]->count + outlines[1]->count,
                                                    gearOneRatio));
    sparks.reset(careffects::makeSparks(*this));
    if (!isMotorbike()) {
        const RaceView* race = RaceView::active();
        // Without an active race there is no track, and the skid marks are made in their normal,
        // not dark, form.
        const Track* track = race ? race->raceTrack() : nullptr;
        const bool dark = track && (track->lightingMode == 0 || track->lightingMode == 3);
        skidMarks.reset(careffects::makeSkidMarks(*this, dark));
    }
    if (police && isPlayerCar())
        sirenMesh = std::make_unique<TexturedMesh>("objects\\siren.vobj", "objects\\siren.rle", 1);
}

std::unique_ptr<Car> makeGarageCar(const CarSetup& setup, Game* game, bool lowDetail) {
    // The model number is checked before it indexes the game's list of names.
    if (!game || setup.model < 0 || setup.model >= game->carCount) return nullptr;
    const char* name = game->carNames[setup.model];
    const std::string file = std::string("cars\\") + name + ".cfg";
    Car::Params p;
    p.modelName = name;
    // Params only borrows this pointer and the set-up, so the string and the set-up must outlive
    // the create call below.
    p.carFilePath = file.c_str();
    p.lowDetail = lowDetail;
    p.gridIndex = 0;
    p.paint = setup.paint + 1;
    p.active = true;
    p.body = setup.body;
    p.setup = &setup;
    return Car::create(game, p);
}
