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
    const int32_t d = to > from ? to - from : from - to;
    const int32_t s = d <= kHalfTurn ? d : kFullTurn - d;
    const int32_t m = duration > 0 ? static_cast<int32_t>(int64_t{t} * s / duration) : s;
    const bool forward = (d <= kHalfTurn) != (to < from);
    return (forward ? from + m : from - m) & kAngleMask;
}

}  // namespace

int32_t fineSqrt(int32_t n) {
    if (n <= 0) return 0;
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
    for (int i = 0; i < kSize; ++i) {
        const int32_t y = i - kCentre;
        for (int j = 0; j < kSize; ++j) {
            const int32_t x = j - kCentre;
            if ((x < 0 ? -x : x) * 256 >= fineSqrt(3600 - y * y)) continue;
            const int32_t d = fineSqrt(3600 - x * x);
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
    if (f.indexed || f.width != kMapWidth || f.height != kMapHeight ||
        f.pixels.size() < size_t{kMapWidth} * kMapHeight)
        return nullptr;
    return f.pixels.data();
}

void EarthGlobe::draw(Surface& surface) const {
    const uint16_t* map = mapPixels();
    if (!map || sphereMap.size() != size_t{kSize} * kSize ||
        textureMap.size() != size_t{kMapWidth} * kMapHeight)
        return;
    for (int32_t i = 0; i < height; ++i) {
        const int32_t sy = destY + i;
        if (sy < 0 || sy >= surface.height) continue;
        const int64_t y = int64_t{srcY} + i - kCentre;
        if (y < -kCentre || y > kCentre) continue;
        uint16_t* row = surface.pixels + static_cast<size_t>(sy) * surface.width;
        for (int32_t j = 0; j < width; ++j) {
            const int32_t sxp = destX + j;
            if (sxp < 0 || sxp >= surface.width) continue;
            const int64_t x = int64_t{srcX} + j - kCentre;
            if (x < -kCentre || x > kCentre) continue;
            const int32_t s = sphereMap[static_cast<size_t>(y + kCentre) * kSize + (x + kCentre)];
            if (s == kOutside) continue;
            const int32_t high = shr(s, 16);
            const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(s) & 0xFFFF);
            const int32_t a = shr(int64_t{high} + pitch, 3) & 255;
            const int32_t c = std::min(low >> 3, kMapHeight - 1);
            const int32_t t = textureMap[static_cast<size_t>(a) * kMapHeight + c];
            const int32_t texRow = t & 127;
            const int32_t texColumn = ((yaw + 8 * shr(t, 7) - 40) / 8) & 255;
            const uint16_t texel = map[texRow * kMapWidth + texColumn];
            const int32_t r = fineSqrt(static_cast<int32_t>(x * x + y * y));
            if (kRimOuter - r >= kRimWidth) {
                row[sxp] = texel;
                continue;
            }
            const int32_t k = (r - (kRimOuter - kRimWidth)) * 15 / kRimWidth;
            if (k <= 0)
                row[sxp] = texel;
            else if (k <= 8)
                row[sxp] = blend565::blend(kRimColour, texel, k);
            else
                row[sxp] = blend565::blend(row[sxp], kRimColour, std::min(k + 1, 16));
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
    fromYaw = yaw;
    fromPitch = pitch;
    toYaw = targetYaw;
    toPitch = targetPitch;
    animStart = nowMs & kClockMask;
    turning = true;
    int32_t d = toYaw > fromYaw ? toYaw - fromYaw : fromYaw - toYaw;
    if (d > kHalfTurn) d = kFullTurn - d;
    animDuration = d * 1200 / 1024 + 300;
}

void EarthGlobe::animate(uint32_t nowMs) {
    if (!turning) return;
    int32_t t = static_cast<int32_t>((nowMs - animStart) & kClockMask);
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
    const int32_t oy = shr(int64_t{t} * fixSin(ang2), 22);
    Projection p;
    p.x = ox + destX - srcX + kCentre;
    p.y = oy + destY - srcY + kCentre;
    p.visible = (ang2 < 512 || ang2 > 1535) && ox * ox + oy * oy <= 3249;
    return p;
}
