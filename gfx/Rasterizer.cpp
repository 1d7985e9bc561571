#include "gfx/Rasterizer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include "gfx/PixelBlock.h"

#include "gfx/RasterMath.h"
#include "gfx/ScreenProjection.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/Texture.h"

namespace {

using namespace rastermath;

// One edge of the triangle as the walkers step it row by row.
struct RasterEdge {
    SpanEdge at{};
    SpanEdge step{};

    void advance() {
        at.x = addw(at.x, step.x);
        at.u = addw(at.u, step.u);
        at.v = addw(at.v, step.v);
        at.i = addw(at.i, step.i);
    }
    // Only what the spans read of a left edge: x, the texture position and,
    // for the perspective span, the inverse depth.
    template <bool WithI>
    void advanceLeft() {
        at.x = addw(at.x, step.x);
        at.u = addw(at.u, step.u);
        at.v = addw(at.v, step.v);
        if (WithI) at.i = addw(at.i, step.i);
    }
    // Moves the edge from the given (negative) row to row 0.
    void stepBack(int64_t row) {
        at.x = subw(at.x, mulw(row, step.x));
        at.u = subw(at.u, mulw(row, step.u));
        at.v = subw(at.v, mulw(row, step.v));
        at.i = subw(at.i, mulw(row, step.i));
    }
};

// What every walker derives from the sorted corners before it steps any row.
struct EdgeSetup {
    int64_t f = 0;  // 16.16 fraction of the long edge at the middle row
    int64_t w = 0;  // span width at the middle row, whole pixels
    int64_t rLong = 0, rTM = 0, rMB = 0;
    int64_t slopeLong = 0, slopeTM = 0, slopeMB = 0;
};

// The long edge keeps two more bits when its reciprocal is small (dy > 4).
int64_t longStep(int64_t delta, int64_t r, int shift) {
    return r < 65536 ? mulw(delta, r) >> shift : mulw(delta, r >> 2) >> (shift - 2);
}

// False when the triangle is degenerate (zero middle-row width) or a sliver
// whose short edge runs parallel to the long one.
bool setupEdges(const Rasterizer& r, const Rasterizer::Corner* c, int64_t widthRound, int height,
                EdgeSetup& s) {
    const Rasterizer::Corner &t = c[0], &m = c[1], &b = c[2];
    s.rLong = r.recip18At(b.y - t.y);
    s.rTM = r.recip18At(m.y - t.y);
    s.rMB = r.recip18At(b.y - m.y);
    s.f = t.y == m.y ? 0 : mulw(m.y - t.y, s.rLong) >> 2;
    s.w = (m.x - t.x) - (addw(mulw(s.f, b.x - t.x), widthRound) >> 16);
    if (s.w == 0) return false;
    s.slopeLong = longStep(b.x - t.x, s.rLong, 2);
    s.slopeTM = mulw(m.x - t.x, s.rTM) >> 2;
    s.slopeMB = mulw(b.x - m.x, s.rMB) >> 2;
    if (m.y < height && m.y != b.y && s.slopeMB == s.slopeLong) return false;
    if (m.y >= 0 && m.y != t.y && s.slopeTM == s.slopeLong) return false;
    return true;
}

// The first row on the screen, the edges moved straight to it from a top corner
// above the screen.
int64_t firstVisibleRow(const Rasterizer::Corner* c, RasterEdge& lng, RasterEdge& tm,
                        RasterEdge& mb) {
    const int64_t yT = c[0].y, yM = c[1].y;
    if (yT >= 0) return yT;
    lng.stepBack(yT);
    tm.stepBack(yT);
    if (yM < 0) mb.stepBack(yM);
    return 0;
}

// Steps the rows yT .. min(yB, H) - 1 and hands each non-empty span to the filler.
// Rows above the screen are skipped by moving the edges straight to row 0.
template <class Span>
void walkRows(const Rasterizer::Corner* c, bool longLeft, bool unroundedLongLeftTest,
              RasterEdge& lng, RasterEdge& tm, RasterEdge& mb, int width, int height, Span&& span) {
    const int64_t yM = c[1].y, yB = c[2].y;
    int64_t y = firstVisibleRow(c, lng, tm, mb);
    const int64_t yEnd = std::min<int64_t>(yB, height);
    for (; y < yEnd; ++y) {
        RasterEdge& shortEdge = y < yM ? tm : mb;
        const RasterEdge& left = longLeft ? lng : shortEdge;
        const RasterEdge& right = longLeft ? shortEdge : lng;
        const int64_t leftX = addw(left.at.x, 0x7fff) >> 16;
        const int64_t rightX = addw(right.at.x, 0x7fff) >> 16;
        const bool leftInside =
            (longLeft && unroundedLongLeftTest) ? (left.at.x >> 16) < width : leftX < width;
        if (leftInside && rightX >= 1 && leftX < rightX) span(static_cast<int>(y), left.at, rightX);
        lng.advance();
        shortEdge.advance();
    }
}

// walkRows with the span filler chosen once for the triangle: the rows above
// and below the middle corner in two loops, the right edge stepping only x.
// Every span gets the same left edge values as walkRows hands it.
template <bool WithI>
void walkRowsFast(Rasterizer& r, const Rasterizer::Corner* c, bool longLeft,
                  bool unroundedLongLeftTest, RasterEdge& lng, RasterEdge& tm, RasterEdge& mb,
                  int width, int height, Rasterizer::RowSpan span) {
    const int64_t yM = c[1].y, yB = c[2].y;
    int64_t y = firstVisibleRow(c, lng, tm, mb);
    const int64_t yEnd = std::min<int64_t>(yB, height);
    const bool unrounded = longLeft && unroundedLongLeftTest;
    auto rows = [&](RasterEdge& left, RasterEdge& right, int64_t until) {
        for (; y < until; ++y) {
            const int64_t leftX = addw(left.at.x, 0x7fff) >> 16;
            const int64_t rightX = addw(right.at.x, 0x7fff) >> 16;
            const bool leftInside = unrounded ? (left.at.x >> 16) < width : leftX < width;
            if (leftInside && rightX >= 1 && leftX < rightX)
                span(r, static_cast<int>(y), left.at, rightX);
            left.template advanceLeft<WithI>();
            right.at.x = addw(right.at.x, right.step.x);
        }
    };
    const int64_t middle = std::min(yM, yEnd);
    if (longLeft) {
        rows(lng, tm, middle);
        rows(lng, mb, yEnd);
    } else {
        rows(tm, lng, middle);
        rows(mb, lng, yEnd);
    }
}

// Screen corners within +-kLeanLimit take the lean set-up. There the products stay
// far inside 64 bits (texture positions below 2^31: at most 2^58 after 8,192 rows)
// and every reciprocal index inside its table, so no index is clamped: row
// differences are 0..8,191, and the middle-row width |w| <= |dx| + |f dx| / 2^16 + 1
// stays below 16,500 (f = dy recip18[dyLong] / 4 <= 2^16 plus the table's rounding).
constexpr int32_t kLeanLimit = 4096;

inline bool leanRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    auto bits = [](int32_t c) { return static_cast<uint32_t>(c) + uint32_t{kLeanLimit}; };
    return (bits(x0) | bits(y0) | bits(x1) | bits(y1) | bits(x2) | bits(y2)) < 2u * kLeanLimit;
}

// One row of the plain keyed copy of a square texture 32 to 256 wide from the whole
// pixel xL to xR (exclusive), as the row fillers draw a one-row run (their pixels are
// spanAffineReference's): drawn when xL is inside the width, xR at least 1 and past
// xL; u and v (16.16 texels, 32 bits) step by the gradients, over the clipped pixels
// too. A face one row high pays no filler set-up.
inline __attribute__((always_inline)) void plainRow(uint16_t* row, int width,
                                                    const TexelSource& t, int64_t xL, int64_t xR,
                                                    uint32_t u, uint32_t v, uint32_t du,
                                                    uint32_t dv) {
    if (xL >= width || xR < 1 || xL >= xR) return;
    if (xL < 0) {
        const uint32_t skipped = static_cast<uint32_t>(-xL);
        u += skipped * du;
        v += skipped * dv;
        xL = 0;
    }
    if (xR > width) xR = width;
    for (int64_t x = xL; x < xR; ++x, u += du, v += dv) {
        const uint16_t texel = t.texels[t.index(u, v)];
        if (texel != 0) row[x] = texel;
    }
}

// The affine gradients' factor for a middle-row width w (0 < |w| < 32768), negative for
// a negative w: a gradient is (X s) >> 6. The walkers take recip18 of |w|, or that less
// two bits and a shift of 4 when it is large (|w| <= 4); (X (r >> 2)) >> 4 is
// (X ((r >> 2) << 2)) >> 6, so one shift serves (the products stay below 2^52).
inline int64_t acrossScale(const int32_t* recip18, int64_t w) {
    const int64_t rw = recip18[w < 0 ? -w : w];
    const int64_t scale = rw < 65536 ? rw : rw & ~int64_t{3};
    return w < 0 ? -scale : scale;
}

// Faces in a row mostly share a texture: the binding stands while the texture
// still has the texels and sides it was bound with (everything else follows from them).
bool bindUnlessBound(const Texture* texture, TexelSource& out) {
    if (texture && texture->pixels && out.texels == texture->pixels &&
        out.width == texture->width && out.height == texture->height)
        return true;
    return Rasterizer::bindTexture(texture, out);
}

}  // namespace

Rasterizer::Rasterizer(int width, int height)
    : recip18(new int32_t[kRecip18Size]),
      recip22(new int32_t[kRecip22Size]),
      width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      storage_(new uint16_t[static_cast<size_t>(width_) * height_ + 2 * kGuardPixels]()),
      shadowMarks_(new uint8_t[static_cast<size_t>(width_) * height_]()) {
    colourBuffer = storage_.get() + kGuardPixels;
    target = colourBuffer;
    reflectionColours = colourBuffer;
    reflectionColourCount = static_cast<size_t>(width) * height;
    div256[0] = 0;
    for (int n = 1; n < 16; ++n) div256[n] = 256 / n;
    recip18[0] = recip18[1] = 262144;
    for (int i = 2; i < kRecip18Size; ++i)
        recip18[i] = static_cast<int32_t>(262144.0f / static_cast<float>(i));
    // Entry 0 is read only after the inverse-depth guard has zeroed a bad depth.
    recip22[0] = 4194304;
    for (int j = 1; j < kRecip22Size; ++j) recip22[j] = 4194304 / j;
}

void Rasterizer::clear(uint16_t colour) {
    fillSpanPixels(colourBuffer, static_cast<size_t>(width_) * height_, colour);
}

void Rasterizer::clearShadowMarks() {
    // Most frames draw no shadow that uses the marks: nothing to clear then.
    if (!shadowMarksUsed_) return;
    fillBytes(shadowMarks_.get(), static_cast<size_t>(width_) * height_, 0);
    shadowMarksUsed_ = false;
}

bool Rasterizer::bindTexture(const Texture* texture, TexelSource& out) {
    if (texture) {
        const TexelSource& kept = texture->binding;
        if (kept.texels && kept.texels == texture->pixels && kept.width == texture->width &&
            kept.height == texture->height) {
            out = kept;
            return true;
        }
    }
    out = TexelSource();
    if (!texture || !texture->pixels) return false;
    const int w = texture->width, h = texture->height;
    if (w <= 0 || h <= 0 || (w & (w - 1)) != 0 || (h & (h - 1)) != 0) return false;
    out.texels = &texture->pixels[0];
    out.width = w;
    out.height = h;
    out.widthLog2 = __builtin_ctz(static_cast<unsigned>(w));
    out.widthMask = static_cast<uint32_t>(w - 1);
    out.rowMask = static_cast<uint32_t>(std::min(w, h) - 1) << out.widthLog2;
    out.texelMask = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) - 1;
    out.squareLog2 =
        out.wrapsSquare() && out.widthLog2 >= 1 && out.widthLog2 <= 8 ? out.widthLog2 : 0;
    texture->binding = out;
    return true;
}

bool Rasterizer::bindTexels(const uint16_t* pixels, int w, int h) {
    texels = TexelSource();
    current = nullptr;
    if (!pixels || w <= 0 || h <= 0 || (w & (w - 1)) != 0 || (h & (h - 1)) != 0) return false;
    texels.texels = pixels;
    texels.width = w;
    texels.height = h;
    texels.widthLog2 = __builtin_ctz(static_cast<unsigned>(w));
    texels.widthMask = static_cast<uint32_t>(w - 1);
    texels.rowMask = static_cast<uint32_t>(std::min(w, h) - 1) << texels.widthLog2;
    texels.texelMask = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) - 1;
    texels.squareLog2 = texels.wrapsSquare() && texels.widthLog2 >= 1 && texels.widthLog2 <= 8
                            ? texels.widthLog2
                            : 0;
    return true;
}

void Rasterizer::drawTriangle(const Face& face, uint32_t flags) {
    current = face.texture;
    currentColour = face.colour;
    if (!(flags & (FaceFlag::kFlat | FaceFlag::kPerspective)) && !useReferenceSpans) {
        const Vertex* v0 = face.corners[0].vertex;
        const Vertex* v1 = face.corners[1].vertex;
        const Vertex* v2 = face.corners[2].vertex;
        if (!v0 || !v1 || !v2) return;
        const TexturedSpan span = (flags & FaceFlag::kAdditive) ? TexturedSpan::Additive
                                  : (flags & FaceFlag::kShadow) ? TexturedSpan::Shadow
                                                                : TexturedSpan::Affine;
        if (drawTexturedLean(face, span, v0->screenX, v0->screenY, v1->screenX, v1->screenY,
                             v2->screenX, v2->screenY))
            return;
        if (!bindUnlessBound(face.texture, texels)) return;
    } else if (flags & FaceFlag::kFlat) {
        if (face.colour == 0) return;
    } else if (!useReferenceSpans) {
        const Vertex* v0 = face.corners[0].vertex;
        const Vertex* v1 = face.corners[1].vertex;
        const Vertex* v2 = face.corners[2].vertex;
        if (!v0 || !v1 || !v2) return;
        if (drawPerspectiveLean(face, v0->screenX, v0->screenY, v1->screenX, v1->screenY,
                                v2->screenX, v2->screenY))
            return;
        if (!bindUnlessBound(face.texture, texels)) return;
    } else if (!bindUnlessBound(face.texture, texels)) {
        return;
    }
    drawSorted(face, flags);
}

template <bool Cull>
inline __attribute__((always_inline)) void Rasterizer::drawProjectedFace(const Face& face,
                                                                         uint32_t flags,
                                                                         int32_t focal) {
    Vertex& a = *face.corners[0].vertex;
    Vertex& b = *face.corners[1].vertex;
    Vertex& c = *face.corners[2].vertex;
    screenprojection::projectCorner(*this, a, focal);
    screenprojection::projectCorner(*this, b, focal);
    screenprojection::projectCorner(*this, c, focal);
    const int32_t x0 = a.screenX, y0 = a.screenY, x1 = b.screenX, y1 = b.screenY;
    const int32_t x2 = c.screenX, y2 = c.screenY;
    if (Cull) {
        const int64_t winding =
            (int64_t{x0} - x1) * (int64_t{y0} - y2) - (int64_t{y0} - y1) * (int64_t{x0} - x2);
        if (winding >= 0) return;
    }
    if ((flags & (FaceFlag::kFlat | FaceFlag::kPerspective)) || useReferenceSpans) {
        drawTriangle(face, flags);
        return;
    }
    // The lean walk reads neither current nor currentColour: they are set for the
    // walkers alone. Most faces are plain affine: their walk is the one without the
    // other spans' choices.
    if (!(flags & (FaceFlag::kAdditive | FaceFlag::kShadow))) {
        if (drawTexturedLean(face, TexturedSpan::Affine, x0, y0, x1, y1, x2, y2)) return;
    } else if (drawTexturedLean(face,
                                (flags & FaceFlag::kAdditive) ? TexturedSpan::Additive
                                                              : TexturedSpan::Shadow,
                                x0, y0, x1, y1, x2, y2)) {
        return;
    }
    current = face.texture;
    currentColour = face.colour;
    if (!bindUnlessBound(face.texture, texels)) return;
    drawSorted(face, flags);
}

void Rasterizer::drawCulled(const Face& face, uint32_t flags, int32_t focal) {
    drawProjectedFace<true>(face, flags, focal);
}

void Rasterizer::drawProjected(const Face& face, uint32_t flags, int32_t focal) {
    drawProjectedFace<false>(face, flags, focal);
}

void Rasterizer::drawKept(const Face& face, uint32_t flags) {
    const int32_t savedMode = shadeMode;
    if (flags & FaceFlag::kReflection) shadeMode = 1;
    // drawProjectedFace without the projection and the winding, already taken.
    [&]() __attribute__((always_inline)) {
        if ((flags & (FaceFlag::kFlat | FaceFlag::kPerspective | FaceFlag::kAdditive |
                      FaceFlag::kShadow)) ||
            useReferenceSpans) {
            drawTriangle(face, flags);
            return;
        }
        const Vertex& a = *face.corners[0].vertex;
        const Vertex& b = *face.corners[1].vertex;
        const Vertex& c = *face.corners[2].vertex;
        if (drawTexturedLean<true>(face, TexturedSpan::Affine, a.screenX, a.screenY, b.screenX,
                                   b.screenY, c.screenX, c.screenY))
            return;
        current = face.texture;
        currentColour = face.colour;
        if (!bindUnlessBound(face.texture, texels)) return;
        drawSorted(face, flags);
    }();
    shadeMode = savedMode;
}

inline Rasterizer::RowsSpan Rasterizer::reflectiveRows() {
    const ReflectiveChoice& c = reflective_;
    if (c.map == reflectionMap && c.mapSize == reflectionMapSize && c.colours == reflectionColours &&
        c.colourCount == reflectionColourCount && c.texelMask == texels.texelMask &&
        c.forms == kPlainAffineRows[3] && c.rows)
        return c.rows;
    return chooseReflectiveRows();
}

Rasterizer::RowsSpan Rasterizer::chooseReflectiveRows() {
    reflective_ = {reflectionMap, reflectionMapSize,  reflectionColours, reflectionColourCount,
                   texels.texelMask, kPlainAffineRows[3], affineRowsSpan()};
    return reflective_.rows;
}

void Rasterizer::drawSorted(const Face& face, uint32_t flags) {
    Corner c[3];
    if (!sortTriangle(face, c)) return;
    if (shadeMode == 2) bindUnlessBound(envTexture, envTexels);
    if (flags & FaceFlag::kFlat) {
        walkFlat(c);
    } else if (flags & FaceFlag::kPerspective) {
        walkPerspective(c);
    } else if (flags & FaceFlag::kAdditive) {
        walkAdditive(c);
    } else if (flags & FaceFlag::kShadow) {
        walkShadow(c);
    } else {
        walkAffine(c);
    }
}

bool Rasterizer::sortTriangle(const Face& face, Corner sorted[3]) const {
    const Vertex* v0 = face.corners[0].vertex;
    const Vertex* v1 = face.corners[1].vertex;
    const Vertex* v2 = face.corners[2].vertex;
    if (!v0 || !v1 || !v2) return false;
    const int32_t x0 = v0->screenX, x1 = v1->screenX, x2 = v2->screenX;
    if (std::max({x0, x1, x2}) < 0 || std::min({x0, x1, x2}) >= width_) return false;
    // The order by screen y, ties kept in corner order; only the sorted corners are built.
    const int32_t y0 = v0->screenY, y1 = v1->screenY, y2 = v2->screenY;
    int order[3];
    if (y1 < y0) {
        if (y2 < y0) {
            if (y1 < y2) {
                order[0] = 1, order[1] = 2, order[2] = 0;
            } else {
                order[0] = 2, order[1] = 1, order[2] = 0;
            }
        } else {
            order[0] = 1, order[1] = 0, order[2] = 2;
        }
    } else if (y2 >= y1) {
        order[0] = 0, order[1] = 1, order[2] = 2;
    } else if (y2 < y0) {
        order[0] = 2, order[1] = 0, order[2] = 1;
    } else {
        order[0] = 0, order[1] = 2, order[2] = 1;
    }
    const int32_t top = face.corners[order[0]].vertex->screenY;
    const int32_t bottom = face.corners[order[2]].vertex->screenY;
    if (top >= height_ || bottom < 0 || top == bottom) return false;
    for (int i = 0; i < 3; ++i) {
        const FaceCorner& c = face.corners[order[i]];
        sorted[i] = {c.vertex->screenX, c.vertex->screenY, c.u, c.v, c.vertex->depth};
    }
    return true;
}

void Rasterizer::walkFlat(const Corner c[3]) {
    EdgeSetup s;
    if (!setupEdges(*this, c, 0x7fff, height_, s)) return;
    RasterEdge lng, tm, mb;
    lng.at.x = tm.at.x = c[0].x * 65536;
    mb.at.x = c[1].x * 65536;
    lng.step.x = s.slopeLong;
    tm.step.x = s.slopeTM;
    mb.step.x = s.slopeMB;
    walkRows(c, s.w > 0, false, lng, tm, mb, width_, height_,
             [this](int row, const SpanEdge& left, int64_t end) {
                 if (useReferenceSpans) {
                     spanFlatReference(row, left, end);
                 } else {
                     spanFlat(row, left, end);
                 }
             });
}

void Rasterizer::walkAffine(const Corner c[3]) {
    walkTextured(c, TexturedSpan::Affine);
}
void Rasterizer::walkAdditive(const Corner c[3]) {
    walkTextured(c, TexturedSpan::Additive);
}
void Rasterizer::walkShadow(const Corner c[3]) {
    walkTextured(c, TexturedSpan::Shadow);
}

void Rasterizer::walkTextured(const Corner c[3], TexturedSpan span) {
    EdgeSetup s;
    if (!setupEdges(*this, c, 0x7fff, height_, s)) return;
    const Corner &t = c[0], &m = c[1], &b = c[2];

    // Gradients across the middle row hold for the whole triangle.
    const int64_t rw = recip18At(absw(s.w));
    int64_t scale = rw < 65536 ? rw : rw >> 2;
    const int shift = rw < 65536 ? 6 : 4;
    if (s.w < 0) scale = -scale;
    const int64_t acrossU = (m.u - t.u) - (addw(mulw(b.u - t.u, s.f), 0x7fff) >> 16);
    const int64_t acrossV = (m.v - t.v) - (addw(mulw(b.v - t.v, s.f), 0x7fff) >> 16);
    gradientU = mulw(acrossU, scale) >> shift;
    gradientV = mulw(acrossV, scale) >> shift;

    RasterEdge lng, tm, mb;
    lng.at = {t.x * 65536, t.u * 4096, t.v * 4096, 0};
    tm.at = lng.at;
    mb.at = {m.x * 65536, m.u * 4096, m.v * 4096, 0};
    lng.step = {s.slopeLong, longStep(b.u - t.u, s.rLong, 6), longStep(b.v - t.v, s.rLong, 6), 0};
    tm.step = {s.slopeTM, mulw(m.u - t.u, s.rTM) >> 6, mulw(m.v - t.v, s.rTM) >> 6, 0};
    mb.step = {s.slopeMB, mulw(b.u - m.u, s.rMB) >> 6, mulw(b.v - m.v, s.rMB) >> 6, 0};
    if (!useReferenceSpans) {
        const RowSpan fill = span == TexturedSpan::Affine     ? affineRowSpan()
                             : span == TexturedSpan::Additive ? additiveRowSpan()
                                                              : shadowRowSpan();
        walkRowsFast<false>(*this, c, s.w > 0, false, lng, tm, mb, width_, height_, fill);
        return;
    }
    walkRows(c, s.w > 0, false, lng, tm, mb, width_, height_,
             [this, span](int row, const SpanEdge& left, int64_t end) {
                 spanTextured(span, row, left, end);
             });
}

// Inline in drawTriangle, its only caller: one call less for most faces.
// The face's texture is bound here, after the rejections (a binding only saves work
// for later faces, so a rejected face need not make one).
template <bool kKept>
inline __attribute__((always_inline)) bool Rasterizer::drawTexturedLean(const Face& face,
                                                                        TexturedSpan span,
                                                                        int32_t x0, int32_t y0,
                                                                        int32_t x1, int32_t y1,
                                                                        int32_t x2, int32_t y2) {
    if (!leanRange(x0, y0, x1, y1, x2, y2)) return false;
    // sortTriangle's rejections and order (ties kept in corner order). A kept face
    // passed the same rejections when it was filed.
    const int32_t minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    if (!kKept && (maxX < 0 || minX >= width_)) return true;
    const FaceCorner* k0 = &face.corners[0];
    const FaceCorner* k1 = &face.corners[1];
    const FaceCorner* k2 = &face.corners[2];
    const FaceCorner *ct, *cm, *cb;
    int64_t xT, yT, xM, yM, xB, yB;
    if (y1 < y0) {
        if (y2 < y0) {
            if (y1 < y2) {
                ct = k1, cm = k2, cb = k0;
                xT = x1, yT = y1, xM = x2, yM = y2, xB = x0, yB = y0;
            } else {
                ct = k2, cm = k1, cb = k0;
                xT = x2, yT = y2, xM = x1, yM = y1, xB = x0, yB = y0;
            }
        } else {
            ct = k1, cm = k0, cb = k2;
            xT = x1, yT = y1, xM = x0, yM = y0, xB = x2, yB = y2;
        }
    } else if (y2 >= y1) {
        ct = k0, cm = k1, cb = k2;
        xT = x0, yT = y0, xM = x1, yM = y1, xB = x2, yB = y2;
    } else if (y2 < y0) {
        ct = k2, cm = k0, cb = k1;
        xT = x2, yT = y2, xM = x0, yM = y0, xB = x1, yB = y1;
    } else {
        ct = k0, cm = k2, cb = k1;
        xT = x0, yT = y0, xM = x2, yM = y2, xB = x1, yB = y1;
    }
    if (!kKept && (yT >= height_ || yB < 0 || yT == yB)) return true;
    // One row below a pointed top: both edges start that row at the top corner, so
    // it has no pixels (a third of a race frame's faces are one row high).
    if (!kKept && yB - yT == 1 && yM != yT) return true;
    if (!bindUnlessBound(face.texture, texels)) return true;
    if (shadeMode == 2) bindUnlessBound(envTexture, envTexels);
    // affineRowsSpan's first test in place: most faces are plain and square.
    const uint32_t plainLog2 = static_cast<uint32_t>(texels.squareLog2) - 5;
    const bool plain = span == TexturedSpan::Affine && (shadeMode & ~4) == 0 && plainLog2 < 4;

    // One row under a flat top (yM == yT: the pointed top left above; a fifth of the
    // faces): the row runs between the two top corners from the left one's texture
    // position, as the edges below would step it. With yM == yT the long edge's fraction
    // at the middle row is 0, so the width is xM - xT and the gradients take no part of
    // the long edge; neither sliver test can fail (both reduce to w == 0).
    if (yB - yT == 1) {
        const int64_t w = xM - xT;
        if (w == 0 || yT < 0) return true;
        const int64_t scale = acrossScale(recip18.get(), w);
        gradientU = ((int64_t{cm->u} - ct->u) * scale) >> 6;
        gradientV = ((int64_t{cm->v} - ct->v) * scale) >> 6;
        const bool longLeft = w > 0;
        const FaceCorner* l = longLeft ? ct : cm;
        if (plain) {
            plainRow(target + yT * width_, width_, texels, longLeft ? xT : xM, longLeft ? xM : xT,
                     static_cast<uint32_t>(l->u) << 12, static_cast<uint32_t>(l->v) << 12,
                     static_cast<uint32_t>(gradientU), static_cast<uint32_t>(gradientV));
            return true;
        }
        SpanRows rows;
        rows.y = yT;
        rows.until = yT + 1;
        rows.left = {(longLeft ? xT : xM) * 65536, int64_t{l->u} * 4096, int64_t{l->v} * 4096, 0};
        rows.step = {0, 0, 0, 0};
        rows.right = (longLeft ? xM : xT) * 65536;
        rows.rightStep = 0;
        rows.inside = false;
        rows.end = 0;
        const RowsSpan fill = span == TexturedSpan::Affine     ? affineRowsSpan()
                              : span == TexturedSpan::Additive ? additiveRowsSpan()
                                                               : shadowRowsSpan();
        fill(*this, rows);
        return true;
    }

    // setupEdges with every index inside its table.
    const int64_t rLong = recip18[yB - yT], rTM = recip18[yM - yT], rMB = recip18[yB - yM];
    const int64_t f = yT == yM ? 0 : ((yM - yT) * rLong) >> 2;
    const int64_t w = (xM - xT) - ((f * (xB - xT) + 0x7fff) >> 16);
    if (w == 0) return true;
    // walkTextured's gradients and edges.
    const int64_t uT = ct->u, vT = ct->v, uM = cm->u, vM = cm->v, uB = cb->u, vB = cb->v;
    const int64_t scale = acrossScale(recip18.get(), w);
    gradientU = (((uM - uT) - (((uB - uT) * f + 0x7fff) >> 16)) * scale) >> 6;
    gradientV = (((vM - vT) - (((vB - vT) * f + 0x7fff) >> 16)) * scale) >> 6;
    const RowsSpan fill = span == TexturedSpan::Affine
                              ? (plain ? kPlainAffineRows[plainLog2]
                                       : shadeMode == 1 && plainLog2 == 3 ? reflectiveRows()
                                                                          : affineRowsSpan())
                          : span == TexturedSpan::Additive ? additiveRowsSpan()
                                                           : shadowRowsSpan();
    SpanRows rows;
    const int64_t slopeLong = longStep(xB - xT, rLong, 2);
    const int64_t slopeTM = ((xM - xT) * rTM) >> 2;
    const int64_t slopeMB = ((xB - xM) * rMB) >> 2;
    if (yM < height_ && yM != yB && slopeMB == slopeLong) return true;
    if (yM >= 0 && yM != yT && slopeTM == slopeLong) return true;

    // Rows above the screen are skipped by moving the edges straight to row 0.
    const int64_t yStart = yT < 0 ? 0 : yT;
    const int64_t yEnd = std::min<int64_t>(yB, height_);
    const int64_t middle = std::min(yM, yEnd);
    rows.y = yStart;
    // Corners all across the screen's width: an edge's x stays within its corners' x
    // less 1/8 pixel (a slope is never steeper than its edge but by under one unit a
    // row, over fewer than 8,192 rows), so every rounded x is on the screen.
    rows.inside = minX >= 0 && maxX < width_;
    // The left edge steps x, u and v, the right edge only x. Both parts of the
    // triangle, above and below the middle corner, go to the filler in one call: the
    // lower part alone when the upper one has no row on the screen (yStart < yEnd).
    const bool upper = middle > yStart;
    rows.until = upper ? middle : yEnd;
    rows.end = yEnd;
    // The edges from their corners, moved by the rows above the screen; a top on the
    // screen (most faces) has none above it, nor has the middle corner below it.
    auto edges = [&](auto anyAbove) __attribute__((always_inline)) {
        const int64_t aboveT = decltype(anyAbove)::value ? yStart - yT : 0;
        const int64_t aboveM = decltype(anyAbove)::value && yM < 0 ? -yM : 0;
        auto leftFrom = [](int64_t x, int64_t u, int64_t v, int64_t above, const SpanEdge& step)
            __attribute__((always_inline)) {
            return SpanEdge{x * 65536 + above * step.x, u * 4096 + above * step.u,
                            v * 4096 + above * step.v, 0};
        };
        if (w > 0) {
            // The long edge on the left all the way down.
            rows.step = {slopeLong, longStep(uB - uT, rLong, 6), longStep(vB - vT, rLong, 6), 0};
            rows.left = leftFrom(xT, uT, vT, aboveT, rows.step);
            rows.leftTurns = false;
            rows.nextRight = xM * 65536 + aboveM * slopeMB;
            rows.nextRightStep = slopeMB;
            if (upper) {
                rows.right = xT * 65536 + aboveT * slopeTM;
                rows.rightStep = slopeTM;
            } else {
                rows.right = rows.nextRight;
                rows.rightStep = slopeMB;
            }
        } else {
            rows.right = xT * 65536 + aboveT * slopeLong;
            rows.rightStep = slopeLong;
            rows.leftTurns = true;
            rows.nextStep = {slopeMB, ((uB - uM) * rMB) >> 6, ((vB - vM) * rMB) >> 6, 0};
            rows.nextLeft = leftFrom(xM, uM, vM, aboveM, rows.nextStep);
            if (upper) {
                rows.step = {slopeTM, ((uM - uT) * rTM) >> 6, ((vM - vT) * rTM) >> 6, 0};
                rows.left = leftFrom(xT, uT, vT, aboveT, rows.step);
            } else {
                rows.step = rows.nextStep;
                rows.left = rows.nextLeft;
            }
        }
    };
    if (yT < 0) {
        edges(std::true_type{});
    } else {
        edges(std::false_type{});
    }
    fill(*this, rows);
    return true;
}

// walkPerspective with the corners ordered by index and the set-up in locals; the same
// wrapping arithmetic, every reciprocal index of a row count inside its table.
bool Rasterizer::drawPerspectiveLean(const Face& face, int32_t x0, int32_t y0, int32_t x1,
                                     int32_t y1, int32_t x2, int32_t y2) {
    if (!leanRange(x0, y0, x1, y1, x2, y2)) return false;
    const int32_t minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    if (maxX < 0 || minX >= width_) return true;
    const FaceCorner* k0 = &face.corners[0];
    const FaceCorner* k1 = &face.corners[1];
    const FaceCorner* k2 = &face.corners[2];
    const FaceCorner *ct, *cm, *cb;
    int64_t xT, yT, xM, yM, xB, yB;
    if (y1 < y0) {
        if (y2 < y0) {
            if (y1 < y2) {
                ct = k1, cm = k2, cb = k0;
                xT = x1, yT = y1, xM = x2, yM = y2, xB = x0, yB = y0;
            } else {
                ct = k2, cm = k1, cb = k0;
                xT = x2, yT = y2, xM = x1, yM = y1, xB = x0, yB = y0;
            }
        } else {
            ct = k1, cm = k0, cb = k2;
            xT = x1, yT = y1, xM = x0, yM = y0, xB = x2, yB = y2;
        }
    } else if (y2 >= y1) {
        ct = k0, cm = k1, cb = k2;
        xT = x0, yT = y0, xM = x1, yM = y1, xB = x2, yB = y2;
    } else if (y2 < y0) {
        ct = k2, cm = k0, cb = k1;
        xT = x2, yT = y2, xM = x0, yM = y0, xB = x1, yB = y1;
    } else {
        ct = k0, cm = k2, cb = k1;
        xT = x0, yT = y0, xM = x2, yM = y2, xB = x1, yB = y1;
    }
    if (yT >= height_ || yB < 0 || yT == yB) return true;
    if (!bindUnlessBound(face.texture, texels)) return true;
    if (shadeMode == 2) bindUnlessBound(envTexture, envTexels);
    const int64_t depthT = ct->vertex->depth;
    const int64_t a = recip18At(depthT), rb = recip18At(cm->vertex->depth),
                  d = recip18At(cb->vertex->depth);
    // Far, nearly flat-on triangles look the same without the perspective terms.
    if (depthT >= 501 && (rb - a) * (rb - a) + (d - a) * (d - a) <= 99)
        return drawTexturedLean(face, TexturedSpan::Affine, x0, y0, x1, y1, x2, y2);

    // setupEdges with the perspective rounding.
    const int64_t rLong = recip18[yB - yT], rTM = recip18[yM - yT], rMB = recip18[yB - yM];
    const int64_t f = yT == yM ? 0 : mulw(yM - yT, rLong) >> 2;
    const int64_t w = (xM - xT) - (addw(mulw(f, xB - xT), 0x8000) >> 16);
    if (w == 0) return true;
    const int64_t slopeLong = longStep(xB - xT, rLong, 2);
    const int64_t slopeTM = mulw(xM - xT, rTM) >> 2;
    const int64_t slopeMB = mulw(xB - xM, rMB) >> 2;
    if (yM < height_ && yM != yB && slopeMB == slopeLong) return true;
    if (yM >= 0 && yM != yT && slopeTM == slopeLong) return true;

    const int64_t uT = mulw(ct->u, a), vT = mulw(ct->v, a), iT = a * 4096;
    const int64_t uM = mulw(cm->u, rb), vM = mulw(cm->v, rb), iM = rb * 4096;
    const int64_t uB = mulw(cb->u, d), vB = mulw(cb->v, d);
    const int64_t rw = recip18At(absw(w) & 0x7fff);
    const int64_t scale = (w > 0 ? rw : -rw) >> 2;
    gradientI = mulw((rb - a) - (addw(mulw(f, d - a), 0x7fff) >> 16), scale) >> 4;
    gradientU = mulw(subw(subw(uM, uT), mulw(f >> 8, subw(uB, uT) >> 8)) >> 8, scale) >> 8;
    gradientV = mulw(subw(subw(vM, vT), mulw(f >> 8, subw(vB, vT) >> 8)) >> 8, scale) >> 8;
    const RowsSpan fill = perspectiveRowsSpan();

    // Rows above the screen are skipped by moving the edges straight to row 0.
    const int64_t yStart = yT < 0 ? 0 : yT;
    const int64_t yEnd = std::min<int64_t>(yB, height_);
    const int64_t middle = std::min(yM, yEnd);
    // The left edge steps x, U, V and I, the right edge only x. (walkPerspective tests
    // the long edge on the left unrounded against the width: a row that passes only
    // that way starts at the width and draws nothing, as the rows form leaves it.)
    SpanRows rows;
    rows.y = yStart;
    // As in drawTexturedLean: the same edges.
    rows.inside = minX >= 0 && maxX < width_;
    // An edge from (x, U, V, I), pre-stepped by `above`.
    auto leftFrom = [](int64_t x, int64_t u, int64_t v, int64_t i, int64_t above,
                       const SpanEdge& step) {
        return SpanEdge{addw(x * 65536, mulw(above, step.x)), addw(u, mulw(above, step.u)),
                        addw(v, mulw(above, step.v)), addw(i, mulw(above, step.i))};
    };
    auto shortStep = [](int64_t slope, int64_t r, int64_t u0, int64_t u1, int64_t v0, int64_t v1,
                        int64_t r0, int64_t r1) {
        return SpanEdge{slope, mulw(r, subw(u1, u0) >> 10) >> 8, mulw(r, subw(v1, v0) >> 10) >> 8,
                        mulw(r1 - r0, r) >> 6};
    };
    // Both parts in one call, as in drawTexturedLean.
    const bool upper = middle > yStart;
    rows.until = upper ? middle : yEnd;
    rows.end = yEnd;
    // The edges moved by the rows above the screen: none for a top on the screen.
    auto edges = [&](auto anyAbove) __attribute__((always_inline)) {
        const int64_t aboveT = decltype(anyAbove)::value ? yStart - yT : 0;
        const int64_t aboveM = decltype(anyAbove)::value && yM < 0 ? -yM : 0;
        if (w > 0) {
            // The long edge on the left all the way down.
            if (rLong >= 65536) {
                const int64_t r4 = rLong >> 2;
                rows.step = {slopeLong, mulw(r4, subw(uB, uT) >> 10) >> 6,
                             mulw(r4, subw(vB, vT) >> 10) >> 6, mulw(d - a, r4) >> 4};
            } else {
                rows.step = shortStep(slopeLong, rLong, uT, uB, vT, vB, a, d);
            }
            rows.left = leftFrom(xT, uT, vT, iT, aboveT, rows.step);
            rows.leftTurns = false;
            rows.nextRight = addw(xM * 65536, mulw(aboveM, slopeMB));
            rows.nextRightStep = slopeMB;
            if (upper) {
                rows.right = addw(xT * 65536, mulw(aboveT, slopeTM));
                rows.rightStep = slopeTM;
            } else {
                rows.right = rows.nextRight;
                rows.rightStep = slopeMB;
            }
        } else {
            rows.right = addw(xT * 65536, mulw(aboveT, slopeLong));
            rows.rightStep = slopeLong;
            rows.leftTurns = true;
            rows.nextStep = shortStep(slopeMB, rMB, uM, uB, vM, vB, rb, d);
            rows.nextLeft = leftFrom(xM, uM, vM, iM, aboveM, rows.nextStep);
            if (upper) {
                rows.step = shortStep(slopeTM, rTM, uT, uM, vT, vM, a, rb);
                rows.left = leftFrom(xT, uT, vT, iT, aboveT, rows.step);
            } else {
                rows.step = rows.nextStep;
                rows.left = rows.nextLeft;
            }
        }
    };
    if (yT < 0) {
        edges(std::true_type{});
    } else {
        edges(std::false_type{});
    }
    fill(*this, rows);
    return true;
}

void Rasterizer::spanTextured(TexturedSpan span, int row, const SpanEdge& left, int64_t end) {
    switch (span) {
        case TexturedSpan::Affine:
            useReferenceSpans ? spanAffineReference(row, left, end) : spanAffine(row, left, end);
            break;
        case TexturedSpan::Additive:
            useReferenceSpans ? spanAdditiveReference(row, left, end)
                              : spanAdditive(row, left, end);
            break;
        case TexturedSpan::Shadow:
            useReferenceSpans ? spanShadowReference(row, left, end) : spanShadow(row, left, end);
            break;
    }
}

void Rasterizer::walkPerspective(const Corner c[3]) {
    const Corner &t = c[0], &m = c[1], &b = c[2];
    const int64_t a = recip18At(t.depth), rb = recip18At(m.depth), d = recip18At(b.depth);
    // Far, nearly flat-on triangles look the same without the perspective terms.
    if (t.depth >= 501 && (rb - a) * (rb - a) + (d - a) * (d - a) <= 99) {
        walkAffine(c);
        return;
    }
    EdgeSetup s;
    if (!setupEdges(*this, c, 0x8000, height_, s)) return;

    const int64_t uT = mulw(t.u, a), vT = mulw(t.v, a), iT = a * 4096;
    const int64_t uM = mulw(m.u, rb), vM = mulw(m.v, rb), iM = rb * 4096;
    const int64_t uB = mulw(b.u, d), vB = mulw(b.v, d);

    const int64_t rw = recip18At(absw(s.w) & 0x7fff);
    const int64_t scale = (s.w > 0 ? rw : -rw) >> 2;
    gradientI = mulw((rb - a) - (addw(mulw(s.f, d - a), 0x7fff) >> 16), scale) >> 4;
    gradientU = mulw(subw(subw(uM, uT), mulw(s.f >> 8, subw(uB, uT) >> 8)) >> 8, scale) >> 8;
    gradientV = mulw(subw(subw(vM, vT), mulw(s.f >> 8, subw(vB, vT) >> 8)) >> 8, scale) >> 8;

    // Short edges: U, V per row with the reciprocal at 8 bits, I at 6.
    auto shortStep = [](int64_t slope, int64_t r, int64_t u0, int64_t u1, int64_t v0, int64_t v1,
                        int64_t r0, int64_t r1) {
        return SpanEdge{slope, mulw(r, subw(u1, u0) >> 10) >> 8, mulw(r, subw(v1, v0) >> 10) >> 8,
                        mulw(r1 - r0, r) >> 6};
    };
    RasterEdge lng, tm, mb;
    lng.at = {t.x * 65536, uT, vT, iT};
    tm.at = lng.at;
    mb.at = {m.x * 65536, uM, vM, iM};
    if (s.rLong >= 65536) {
        const int64_t r4 = s.rLong >> 2;
        lng.step = {s.slopeLong, mulw(r4, subw(uB, uT) >> 10) >> 6,
                    mulw(r4, subw(vB, vT) >> 10) >> 6, mulw(d - a, r4) >> 4};
    } else {
        lng.step = shortStep(s.slopeLong, s.rLong, uT, uB, vT, vB, a, d);
    }
    tm.step = shortStep(s.slopeTM, s.rTM, uT, uM, vT, vM, a, rb);
    mb.step = shortStep(s.slopeMB, s.rMB, uM, uB, vM, vB, rb, d);
    if (!useReferenceSpans) {
        walkRowsFast<true>(*this, c, s.w > 0, true, lng, tm, mb, width_, height_,
                           perspectiveRowSpan());
        return;
    }
    walkRows(c, s.w > 0, true, lng, tm, mb, width_, height_,
             [this](int row, const SpanEdge& left, int64_t end) {
                 if (useReferenceSpans) {
                     spanPerspectiveReference(row, left, end);
                 } else {
                     spanPerspective(row, left, end);
                 }
             });
}
