/*
 * Decides the palette index of each texel of a vehicle's textures, and derives the reflection
 * table and the vinyl masks from baked texels. bodyPainter gives a sample a material and a shade
 * by its face tag and normal, lets the features change both in list order, and dithers the result
 * into an index. Features and vinyl shapes share one test, featureDistance, which projects the
 * sample onto a view's plane and measures how far it lies from the shape's edge. envTable and
 * vinylTexels run after baking and recognise materials by index range, so they go by the finished
 * picture.
 */
#include "tools/gen/CarPaint.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// x is folded with fabs, so a shape given at positive x lands on both sides of the car. axis is
// the coordinate the view looks along, which a feature's near and far limits are compared with.
void project(View v, V3 p, float& a, float& b, float& axis) {
    switch (v) {
        case View::Side:
            a = p.z, b = p.y, axis = std::fabs(p.x);
            break;
        case View::Top:
        case View::Bottom:
            a = p.z, b = std::fabs(p.x), axis = p.y;
            break;
        case View::Front:
        case View::Rear:
            a = std::fabs(p.x), b = p.y, axis = p.z;
            break;
    }
}

float segmentDistance(float a, float b, float a0, float b0, float a1, float b1) {
    const float da = a1 - a0, db = b1 - b0;
    const float len2 = da * da + db * db;
    // A segment of no length would divide by zero; t = 0 treats it as a point. The clamp below
    // gives a band its round ends.
    float t = len2 > 0 ? ((a - a0) * da + (b - b0) * db) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ea = a - (a0 + t * da), eb = b - (b0 + t * db);
    return std::sqrt(ea * ea + eb * eb);
}

// Where a feature lies over a sample: the signed distance (inside < 0), or a large
// value when the sample is not one the feature paints.
float featureDistance(const Feature& f, const Sample& s) {
    if (!(f.tags & tagBit(s.tag))) return 1e9f;
    float a = 0, b = 0, axis = 0;
    project(f.view, s.p, a, b, axis);
    if (axis < f.nearLimit || axis > f.farLimit) return 1e9f;
    return f.shape.distance(a, b);
}

bool isMaterial(uint8_t index, Material m) {
    const Ramp r = rampOf(m);
    return index >= r.first && index < r.first + r.count;
}

// The low-detail wheel drawn on its outer face: tyre, rim with spokes, hub.
uint8_t wheelPattern(const CarArt& art, const Sample& s) {
    // Takes the axle nearer along z, the rear one on a tie.
    const WheelSpot& w =
        std::fabs(s.p.z - art.front.z) < std::fabs(s.p.z - art.rear.z) ? art.front : art.rear;
    // The wheel centre sits one radius above y = 0, and r is counted in radii so the rings scale
    // with the wheel. With a radius of 13.5, a point 9 units from the centre has r = 0.667 and is
    // sidewall; at 8.5 units r = 0.63 falls in the chrome ring.
    const float dz = s.p.z - w.z, dy = s.p.y - w.radius;
    const float r = std::sqrt(dz * dz + dy * dy) / w.radius;
    const float d = ditherAt(s.col, s.row);
    if (s.tag == kTagTyre || r > 0.97f) return shadeIndex(Material::Rubber, 0.25f, d);
    if (r > 0.66f) return shadeIndex(Material::Rubber, 0.45f + 0.3f * (r - 0.66f), d);
    if (r > 0.6f) return shadeIndex(Material::Chrome, 0.9f, d);
    const float ang = std::atan2(dy, dz);
    // Five peaks a turn; the threshold of 0.3 below makes each spoke about 29 of every 72 degrees.
    const float spoke = std::cos(ang * 5);
    if (r < 0.16f) return shadeIndex(Material::Chrome, 0.7f, d);
    return spoke > 0.3f ? shadeIndex(Material::Chrome, art.rimShade, d)
                        : shadeIndex(Material::Grille, 0.4f, d);
}

}  // namespace

float Shape::distance(float a, float b) const {
    switch (kind) {
        case Box: {
            // The half sizes are shrunk by r and the final - r grows the outline back, which
            // rounds the corners; r must not exceed half the shorter side. For box(0, 0, 10, 4, 1)
            // the centre gives -1 - 1 = -2, the depth to the nearest edge, and the corner (10, 4)
            // gives sqrt(2) - 1 = 0.41, just outside.
            const float ca = (a0 + a1) / 2, cb = (b0 + b1) / 2;
            const float ha = std::fabs(a1 - a0) / 2 - r, hb = std::fabs(b1 - b0) / 2 - r;
            const float qa = std::fabs(a - ca) - ha, qb = std::fabs(b - cb) - hb;
            const float oa = std::max(qa, 0.0f), ob = std::max(qb, 0.0f);
            return std::sqrt(oa * oa + ob * ob) + std::min(std::max(qa, qb), 0.0f) - r;
        }
        case Ellipse: {
            // Exact for a circle only: with radii 10 and 5, a point 10 beyond the long end gives
            // (2 - 1) * 5 = 5. Neither radius may be zero, as both are divided by.
            const float ca = (a0 + a1) / 2, cb = (b0 + b1) / 2;
            const float ra = std::fabs(a1 - a0) / 2, rb = std::fabs(b1 - b0) / 2;
            const float na = (a - ca) / ra, nb = (b - cb) / rb;
            const float k = std::sqrt(na * na + nb * nb);
            return (k - 1) * std::min(ra, rb);
        }
        case Band:
            return segmentDistance(a, b, a0, b0, a1, b1) - r;
        case Polygon: {
            const size_t n = poly.size() / 2;
            float best = 1e9f;
            bool inside = false;
            // j trails i and starts at the last point, so the outline closes itself. An edge can
            // flip inside only when its ends lie on different sides of b, which also keeps level
            // edges out of the division. An empty polygon leaves best at 1e9.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const float ai = poly[2 * i], bi = poly[2 * i + 1];
                const float aj = poly[2 * j], bj = poly[2 * j + 1];
                best = std::min(best, segmentDistance(a, b, ai, bi, aj, bj));
                if ((bi > b) != (bj > b) && a < (aj - ai) * (b - bi) / (bj - bi) + ai)
                    inside = !inside;
            }
            return inside ? -best : best;
        }
    }
    return 1e9f;
}

Shape Shape::box(float a0, float b0, float a1, float b1, float r) {
    Shape s;
    s.kind = Box, s.a0 = a0, s.b0 = b0, s.a1 = a1, s.b1 = b1, s.r = r;
    return s;
}
Shape Shape::ellipse(float a0, float b0, float a1, float b1) {
    Shape s;
    s.kind = Ellipse, s.a0 = a0, s.b0 = b0, s.a1 = a1, s.b1 = b1;
    return s;
}
Shape Shape::band(float a0, float b0, float a1, float b1, float halfWidth) {
    Shape s;
    s.kind = Band, s.a0 = a0, s.b0 = b0, s.a1 = a1, s.b1 = b1, s.r = halfWidth;
    return s;
}
Shape Shape::polygon(std::vector<float> ab) {
    Shape s;
    s.kind = Polygon;
    s.poly = std::move(ab);
    return s;
}

Painter bodyPainter(const CarArt& art) {
    // The painter holds its own copy of art and may outlive the caller's.
    return [art](const Sample& s) -> uint8_t {
        const float dith = ditherAt(s.col, s.row);
        if (s.tag == kTagWheel || s.tag == kTagTyre) return wheelPattern(art, s);
        Material m = Material::Paint;
        float t = lightAt(s.n);
        switch (s.tag) {
            case kTagUnder:
            case kTagWell:
                m = Material::Grille, t = 0.35f;
                break;
            case kTagSill:
                m = art.sill;
                break;
            case kTagRoof:
                m = art.roof;
                break;
            case kTagPillar:
                m = art.pillar;
                break;
            case kTagSideGlass:
            case kTagWindscreen:
            case kTagRearGlass:
                m = Material::Glass;
                // Glass brightens as it tilts up: a vertical pane gets 0.18 + 0.6 * 0.25 = 0.33, a
                // level one 0.78.
                t = 0.18f + 0.6f * clamp01(0.5f + 0.55f * s.n.y) * clamp01(0.5f + 0.55f * s.n.y);
                break;
            default:
                break;
        }
        if (m == Material::Paint || m == Material::Accent) {
            // A studio highlight along the shoulders and the crown of the roof.
            const V3 h = normalized({0.25f, 1.0f, 0.55f});
            // The 24th power limits the highlight to normals close to h; the fabs lights both
            // flanks alike.
            const float spec =
                std::pow(clamp01(std::fabs(s.n.x) * h.x + s.n.y * h.y + s.n.z * h.z), 24.0f);
            t = t * 0.92f + 0.22f * spec;
        }
        // Contact shadow toward the road.
        if (s.tag != kTagUnder && s.p.y < 18) t *= 0.62f + 0.38f * clamp01((s.p.y - 3) / 15);
        for (const Feature& f : art.features) {
            // m and t carry over from one feature to the next, so list order matters: Shade scales
            // whatever lies below, and Fill over a mesh keeps the mesh's light and dark.
            const float d = featureDistance(f, s);
            if (d >= 0) continue;
            switch (f.effect) {
                case Effect::Fill:
                    m = f.material;
                    t = clamp01(t + f.amount);
                    break;
                case Effect::Shade:
                    t *= f.amount;
                    break;
                case Effect::Lamp: {
                    // Depth from the lamp's edge. The outer 0.6 is chrome; further in, rings
                    // repeat every 2.6 units (2 pi / 2.4) and the core brightens from depth 1.2 to
                    // 3.2, so a lamp under 2.4 across gets no core.
                    const float in = -d;
                    if (in < 0.6f) {
                        m = Material::Chrome, t = 0.55f + 0.4f * s.n.y;
                    } else {
                        m = f.material;
                        const float ring = 0.5f + 0.5f * std::cos(in * 2.4f);
                        t = clamp01(0.35f + 0.35f * ring + 0.3f * clamp01((in - 1.2f) / 2));
                    }
                    break;
                }
                case Effect::Mesh: {
                    float a = 0, b = 0, axis = 0;
                    project(f.view, s.p, a, b, axis);
                    // An amount of 0 or less means a spacing of 2. The wires follow the diagonals
                    // a + b and a - b, each taking 36% of the spacing.
                    const float k = f.amount > 0 ? f.amount : 2.0f;
                    const float u = std::fabs(std::fmod(std::fabs(a + b), k) - k / 2);
                    const float v = std::fabs(std::fmod(std::fabs(a - b + 100), k) - k / 2);
                    const bool wire = std::min(u, v) < k * 0.18f;
                    m = wire ? f.material : Material::Grille;
                    t = wire ? 0.45f + 0.3f * s.n.y : 0.15f;
                    break;
                }
                case Effect::Slats: {
                    float a = 0, b = 0, axis = 0;
                    project(f.view, s.p, a, b, axis);
                    const float k = f.amount > 0 ? f.amount : 2.0f;
                    // The pattern repeats along b, which is height from the side, front and rear
                    // but |x| from above, where the slats therefore run along the car.
                    const float ph = std::fmod(std::fabs(b), k) / k;
                    const bool slat = ph < 0.45f;
                    m = slat ? f.material : Material::Grille;
                    t = slat ? 0.35f + 0.5f * ph : 0.1f;
                    break;
                }
            }
        }
        return shadeIndex(m, t, dith);
    };
}

Painter detailPainter() {
    return [](const Sample& s) -> uint8_t {
        const float d = ditherAt(s.col, s.row);
        const float t = 0.12f + 0.25f * clamp01(s.p.y / 30.0f);
        return shadeIndex(Material::Grille, t, d);
    };
}

bool isPaint(uint8_t index) {
    return isMaterial(index, Material::Paint);
}

std::vector<uint16_t> envTable(const std::vector<BakedTexel>& body, int rowsPerSide) {
    const int width = 256;
    std::vector<uint16_t> out(128 * width, 0);
    for (int i = 0; i < 128; ++i) {
        // Two table rows share one texture row; those past rowsPerSide stay 0.
        const int fileRow = i / 2;
        if (fileRow >= rowsPerSide) break;
        for (int x = 0; x < width; ++x) {
            // The swatch block's flat parts have no surface of their own to reflect
            // by: a texel there took its sample from a neighbouring face, so a whole
            // part would tint with one screen point's colour.
            if (x >= kSwatchU0 && rowsPerSide - 1 - fileRow >= kSwatchRho0) continue;
            const BakedTexel& b = body[static_cast<size_t>(fileRow) * width + x];
            const bool paint = isMaterial(b.index, Material::Paint);
            const bool glass = isMaterial(b.index, Material::Glass);
            const bool accent = isMaterial(b.index, Material::Accent);
            if (!paint && !glass && !accent) continue;
            const V3 n = b.s.n;
            // Up-facing texels show the sky high above, flanks the skyline; along the
            // body the picture slides past as the car turns.
            // Glass shows the open sky; paint the lighter sky near the skyline.
            const float up = clamp01(0.5f + 0.5f * n.y);
            // The steeper the face, the lower the screen row: up-facing, vertical and down-facing
            // normals give 8, 53 and 98 for glass, and 86, 108 and 130 for paint and accent.
            int y = glass ? static_cast<int>(std::lround(8 + (1 - up) * 90))
                          : static_cast<int>(std::lround(86 + (1 - up) * 44));
            int sx = static_cast<int>(std::lround(120 + b.s.p.z * 0.45f - n.z * 70 + n.x * 30));
            y = std::clamp(y, 0, 130);
            // With sx at least 1, a reflecting texel cannot come out as 0, the mark for no
            // reflection. The largest word, 130 * 240 + 238 = 31438, fits 16 bits.
            sx = std::clamp(sx, 1, 238);
            out[static_cast<size_t>(i) * width + x] = static_cast<uint16_t>(y * 240 + sx);
        }
    }
    return out;
}

std::vector<uint16_t> vinylTexels(const VinylArt& art,
                                  const std::vector<const std::vector<BakedTexel>*>& bodies,
                                  int width, int rowsPerSide) {
    const int height = 2 * rowsPerSide;
    std::vector<uint16_t> out(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < out.size(); ++i) {
        bool paint = true;
        // One mask serves all bodies, so a texel has to be covered paint on each of them. bodies
        // must not be empty, as its first entry supplies the sample.
        for (const auto* b : bodies) paint = paint && (*b)[i].covered && isPaint((*b)[i].index);
        if (!paint) continue;
        const Sample& s = (*bodies[0])[i].s;
        float weight = 0;
        for (const Feature& f : art.shapes) {
            const float d = featureDistance(f, s);
            if (d > 0.7f) continue;
            // The edge fades over 1.4 units: d = 0.7 gives 0, d = 0 gives 0.5 (weight 16 of 31)
            // and -0.7 or deeper gives 1. Overlapping shapes take the larger weight and do not add
            // up.
            const float cover = clamp01(0.5f - d / 1.4f);
            weight = std::max(weight, cover * (f.amount > 0 ? f.amount : 1.0f));
        }
        const int w = static_cast<int>(std::lround(weight * 31));
        if (w > 0) out[i] = static_cast<uint16_t>(w);
    }
    return out;
}

}  // namespace vehicle
