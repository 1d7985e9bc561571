/*
 * Draws the globe by table lookup instead of working out angles per pixel and frame.
 * buildSphereMap and buildTextureMap fill the tables and must both run before draw, which
 * otherwise draws nothing. A pixel's sphere entry plus the pitch selects a texture-map entry, and
 * the yaw then shifts the map column. turnToCity sets yaw and pitch at once or starts a turn that
 * animate advances by the clock. projectCity uses the same angles and offsets, so a marker follows
 * the drawn disc.
 */
#include "frontend/EarthGlobe.h"

#include <algorithm>

#include "gfx/FixedMath.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"

const SelectCity kSelectCities[kSelectCityCount] = {
    {"honolulu", 1263, 172, 391, 1417},          {"san_francisco", 1264, 305, 292, 1417},
    {"las_vegas", 1265, 370, 307, 1417},         {"rome", 1266, 1095, 274, 1418},
    {"saint_petersburg", 1267, 1196, 172, 1419}, {"tokyo", 1269, 1790, 310, 1422},
};

namespace {

constexpr int32_t kRadius = 60;
constexpr int32_t kRimOuter = kRadius * 256;  // 15360: the radius with 8 fraction bits
constexpr int32_t kRimWidth = 1024;
constexpr uint32_t kClockMask = 0xFFFFFF;  // the ms clock is the tick >> 8

int32_t shr(int64_t v, int n) {
    return static_cast<int32_t>(floorShift(v, n));
}

// Short-way interpolation of one angle over the turn.
int32_t turnAngle(int32_t from, int32_t to, int32_t t, int32_t duration) {
    // d is the plain distance and s the shorter way round. From 100 to 1900, d is 1800 and s is
    // 248, so the angle runs backwards through 0: 100 - 248 masks to 1900.
    const int32_t d = to > from ? to - from : from - to;
    const int32_t s = d <= kHalfTurn ? d : kFullTurn - d;
    const int32_t m = duration > 0 ? static_cast<int32_t>(int64_t{t} * s / duration) : s;
    const bool forward = (d <= kHalfTurn) != (to < from);
    return (forward ? from + m : from - m) & kAngleMask;
}

}  // namespace

int32_t fineSqrt(int32_t n) {
    if (n <= 0) return 0;
    // Table entries hold the root times 1024, and each branch scales n to keep the index below
    // 4096. 10000 reads entry 625, 25 * 1024 = 25600, which is 100 * 256.
    if (n < 4096) return sqrtTable[n] >> 2;
    if (n < 65536) return sqrtTable[n >> 4];
    if (n < (1 << 24)) return sqrtTable[n >> 12] << 4;
    return sqrtTable[n >> 20] << 8;
}

EarthGlobe::EarthGlobe() : ownedEarth(std::make_unique<SpriteBank>("textures\\earth.bsp")) {
    earth = ownedEarth.get();
}

EarthGlobe::EarthGlobe(SpriteBank* earthMap) : earth(earthMap) {}

EarthGlobe::~EarthGlobe() = default;

void EarthGlobe::buildSphereMap() {
    sphereMap.assign(kSize * kSize, kOutside);
    // The rim's blend of each pixel from its distance to the centre (0 inside it).
    rimMap.assign(kSize * kSize, 0);
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j) {
            const int32_t x = j - kCentre, y = i - kCentre;
            const int32_t r = fineSqrt(x * x + y * y);
            if (kRimOuter - r >= kRimWidth) continue;
            // The blend grows over the outer 4 pixels: a distance of 58 gives (14848 - 14336) * 15
            // / 1024 = 7. Corners beyond the radius are clamped to 15.
            const int32_t k = (r - (kRimOuter - kRimWidth)) * 15 / kRimWidth;
            rimMap[static_cast<size_t>(i) * kSize + j] = static_cast<uint8_t>(std::clamp(k, 0, 15));
        }
    for (int i = 0; i < kSize; ++i) {
        const int32_t y = i - kCentre;
        for (int j = 0; j < kSize; ++j) {
            const int32_t x = j - kCentre;
            if ((x < 0 ? -x : x) * 256 >= fineSqrt(3600 - y * y)) continue;
            const int32_t d = fineSqrt(3600 - x * x);
            // Both squares carry 16 fraction bits; the shift removes them, since fineSqrt takes a
            // whole number and adds 8 bits itself.
            const int32_t z = fineSqrt(shr(int64_t{d} * d - int64_t{y * 256} * (y * 256), 16));
            const int32_t lat = angleOf(y * 256, z);
            const int32_t lon = angleOf(x * 256, d);
            // Packed by multiplication: the high half may be negative.
            sphereMap[static_cast<size_t>(i) * kSize + j] = (512 - lat) * 65536 + lon;
        }
    }
}

void EarthGlobe::buildTextureMap() {
    textureMap.assign(kMapWidth * kMapHeight, 0);
    for (int a = 0; a < kMapWidth; ++a) {
        const int32_t sinA = fixSin(8 * a), cosA = fixCos(8 * a);
        for (int c = 0; c < kMapHeight; ++c) {
            const int32_t sx = shr(int64_t{fixSin(8 * c)} * kRadius, 14);
            const int32_t cx = shr(int64_t{fixCos(8 * c)} * kRadius, 14);
            const int32_t e = shr(int64_t{cosA} * sx, 14);
            const int32_t f = angleOf(cx, e);
            const int32_t h = fineSqrt(cx * cx + e * e);
            // The product is a whole number while h has 8 fraction bits, so it is multiplied by
            // 256 to give angleOf two values of one scale.
            const int32_t v = angleOf(-shr(int64_t{sinA} * sx, 14) * 256, h);
            const uint32_t column = static_cast<uint32_t>((512 - f) / 8);
            textureMap[static_cast<size_t>(a) * kMapHeight + c] =
                static_cast<int32_t>((column << 7) | static_cast<uint32_t>(v / 8));
        }
    }
}

const uint16_t* EarthGlobe::mapPixels() const {
    if (!earth || earth->frames.empty()) return nullptr;
    const SpriteFrame& f = earth->frames[0];
    // draw indexes up to 127 * 256 + 255 without further checks, so the frame must have exactly
    // this size and all its pixels.
    if (f.indexed || f.width != kMapWidth || f.height != kMapHeight ||
        f.pixels.size() < size_t{kMapWidth} * kMapHeight)
        return nullptr;
    return f.pixels.data();
}

void EarthGlobe::draw(Surface& surface) const {
    const uint16_t* map = mapPixels();
    if (!map || sphereMap.size() != size_t{kSize} * kSize ||
        textureMap.size() != size_t{kMapWidth} * kMapHeight || rimMap.size() != sphereMap.size())
        return;
    // The texel column of a texture-map entry t, by floor(t / 128) + 256: the yaw's part
    // (truncating as the division by 8 does) is worked out once a frame.
    int32_t columnOf[512];
    for (int q = 0; q < 512; ++q) columnOf[q] = ((yaw + 8 * (q - 256) - 40) / 8) & 255;
    // Rows and columns of the disc inside both the surface and the sphere map.
    const int64_t j0 = std::max<int64_t>({0, -int64_t{destX}, int64_t{-srcX}});
    const int64_t j1 =
        std::min<int64_t>({int64_t{width}, int64_t{surface.width} - destX, int64_t{kSize} - srcX});
    const int64_t i0 = std::max<int64_t>({0, -int64_t{destY}, int64_t{-srcY}});
    const int64_t i1 = std::min<int64_t>(
        {int64_t{height}, int64_t{surface.height} - destY, int64_t{kSize} - srcY});
    const uint32_t pitchBias = static_cast<uint32_t>(pitch & kAngleMask);
    for (int64_t i = i0; i < i1; ++i) {
        const size_t entryRow = static_cast<size_t>(srcY + i) * kSize;
        const int32_t* sphere = sphereMap.data() + entryRow;
        const uint8_t* rimRow = rimMap.data() + entryRow;
        uint16_t* line = surface.pixels + static_cast<size_t>(destY + i) * surface.width;
        for (int64_t j = j0; j < j1; ++j) {
            const size_t e = static_cast<size_t>(srcX + j);
            uint16_t& out = line[destX + j];
            const int32_t s = sphere[e];
            if (s == kOutside) continue;
            // High half + 2048, without shifting a negative value (it is -512 or more).
            const uint32_t high = (static_cast<uint32_t>(s) + 0x08000000u) >> 16;
            // The added 2048 is a full turn, 256 steps of 8, and drops out in the mask: a high
            // half of -100 with no pitch becomes 1948 and row 243, the same as -13.
            const uint32_t a = ((high + pitchBias) >> 3) & 255;
            const uint32_t c = std::min<uint32_t>((static_cast<uint32_t>(s) & 0xFFFF) >> 3, 127);
            const int32_t t = textureMap[a * kMapHeight + c];
            const uint32_t q = ((static_cast<uint32_t>(t) + 0x8000u) >> 7) & 511;
            const uint16_t texel = map[(t & 127) * kMapWidth + columnOf[q]];
            const int k = rimRow[e];
            // The inner half of the rim mixes its colour with the map, the outer half with what
            // the surface already holds, so the background must be drawn first.
            if (k == 0)
                out = texel;
            else if (k <= 8)
                out = blend565::blend(kRimColour, texel, k);
            else
                out = blend565::blend(out, kRimColour, std::min(k + 1, 16));
        }
    }
}

void EarthGlobe::turnToCity(int c, bool animated, uint32_t nowMs) {
    city = std::clamp(c, 0, kSelectCityCount - 1);
    const SelectCity& e = kSelectCities[city];
    const int32_t targetYaw = (e.longitude - 28) & kAngleMask;
    const int32_t targetPitch = (e.latitude - 302) & kAngleMask;
    if (!animated) {
        turning = false;
        animStart = 0;
        yaw = targetYaw;
        pitch = targetPitch;
        return;
    }
    // Starting from the current angles lets a new turn take over in the middle of a running one
    // without a jump.
    fromYaw = yaw;
    fromPitch = pitch;
    toYaw = targetYaw;
    toPitch = targetPitch;
    animStart = nowMs & kClockMask;
    turning = true;
    int32_t d = toYaw > fromYaw ? toYaw - fromYaw : fromYaw - toYaw;
    if (d > kHalfTurn) d = kFullTurn - d;
    // The yaw alone sets the time: a quarter turn takes 512 * 1200 / 1024 + 300 = 900 ms, no turn
    // at all 300.
    animDuration = d * 1200 / 1024 + 300;
}

void EarthGlobe::animate(uint32_t nowMs) {
    if (!turning) return;
    // The masked difference survives the wrap of the clock: from 0xFFFF00 to 0x000100 it gives 512
    // ms.
    int32_t t = static_cast<int32_t>((nowMs - animStart) & kClockMask);
    // A late frame is held at the full duration, so the turn ends exactly on the target.
    if (t > animDuration) {
        turning = false;
        animStart = 0;
        t = animDuration;
    }
    yaw = turnAngle(fromYaw, toYaw, t, animDuration);
    pitch = turnAngle(fromPitch, toPitch, t, animDuration);
}

EarthGlobe::Projection EarthGlobe::projectCity(int c) const {
    const SelectCity& e = kSelectCities[std::clamp(c, 0, kSelectCityCount - 1)];
    const int32_t a = (e.longitude - yaw) & kAngleMask;
    const int32_t hc = shr(int64_t{fixCos(e.latitude)} * kRadius, 14);
    const int32_t hs = shr(int64_t{fixSin(e.latitude)} * kRadius, 14);
    const int32_t q = shr(int64_t{hs} * fixCos(a), 14);
    const int32_t ang = angleOf(-hc, q);
    const int32_t m = fineSqrt(hc * hc + q * q);
    const int32_t ox = shr(
        int64_t{fixSin(512 - angleOf(shr(int64_t{hs} * fixSin(a), 14) * 256, m))} * kRadius, 14);
    const int32_t t = fineSqrt(3600 - ox * ox);
    const int32_t ang2 = (512 - ang - pitch) & kAngleMask;
    // t has 8 fraction bits and the sine 14, so shifting by 22 leaves whole pixels.
    const int32_t oy = shr(int64_t{t} * fixSin(ang2), 22);
    Projection p;
    p.x = ox + destX - srcX + kCentre;
    p.y = oy + destY - srcY + kCentre;
    // Visible means on the near half, within a quarter turn of facing the viewer, and at most 57
    // pixels from the centre (57 * 57 = 3249), 3 inside the edge.
    p.visible = (ang2 < 512 || ang2 > 1535) && ox * ox + oy * oy <= 3249;
    return p;
}
