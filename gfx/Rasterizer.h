#pragma once
// The software triangle rasteriser of the 3D view: its colour buffer, the
// reciprocal tables that stand in for division, the edge walkers and the span
// fillers. There is no depth buffer; later triangles overwrite earlier ones.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Platform.h"
#include "gfx/SpanFill.h"
#include "gfx/Vertex.h"

class Texture;

class Rasterizer {
  public:
    static constexpr int kGuardPixels = 1024;
    static constexpr int kRecip18Size = 32768;
    static constexpr int kRecip22Size = 32800;
    static constexpr int kReflectionRowOffset = 30;  // rows the reflection colours are moved down

    // A corner after sorting, widened so the set-up arithmetic cannot overflow.
    // No initialisers: sortTriangle writes every field of the corners it keeps.
    struct Corner {
        int64_t x;
        int64_t y;
        int64_t u;  // 1/16 texel
        int64_t v;
        int64_t depth;
    };

    explicit Rasterizer(int width = kScreenWidth, int height = kScreenHeight);
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    void clear(uint16_t colour);
    // One projected face; flags are the face's flags.
    void drawTriangle(const Face& face, uint32_t flags);
    // RenderQueue::drawCulled's work for a face whose three corners are set: the
    // corners projected unless they are already, the triangle drawn when its screen
    // winding is negative (faces the viewer).
    void drawCulled(const Face& face, uint32_t flags, int32_t focal);
    // RenderQueue::drawNoCull's work: drawCulled without the winding test.
    void drawProjected(const Face& face, uint32_t flags, int32_t focal);
    // Face::draw's work for a face the queue kept by its screen tests (Face::keptFrame)
    // whose flags have no shade bit but kReflection and take neither clipping nor
    // perspective: its corners projected, facing the eye where the flags cull, not empty
    // on this rasteriser's screen. Shade mode 1 for kReflection, as Face::draw sets it.
    void drawKept(const Face& face, uint32_t flags);
    // Shadow marks hold for one frame: clear them before each 3D pass.
    void clearShadowMarks();

    // Perspective projection of a camera-space point into screen x, y and depth,
    // the precision form chosen by depth (gfx/Projection.cpp).
    void projectPoint(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal) const;
    void projectPointShifted(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal,
                             int shift) const;
    void projectPointFar(int32_t x, int32_t y, int32_t z, Vertex& out, int32_t focal) const;
    // Billboard sprites centred on (x, y) and scaled by focal / depth, in sprite
    // mode 0 (keyed), 16 (dithered) or 32 (additive) (gfx/BillboardSprite.cpp).
    void drawSprite(int32_t x, int32_t y, int32_t depth, const Texture* texture, int32_t size,
                    int32_t focal, int mode);
    void drawSpriteStretched(int32_t x, int32_t y, int32_t depth, const Texture* texture,
                             int32_t width, int32_t height, int32_t focal, int mode, int32_t u0,
                             int32_t u1);

    // Table reads with the index clamped into the table.
    int32_t recip18At(int64_t i) const {
        return recip18[i < 0 ? 0 : (i >= kRecip18Size ? kRecip18Size - 1 : i)];
    }
    int32_t recip22At(int64_t i) const {
        return recip22[i <= 0 ? 0 : (i >= kRecip22Size ? kRecip22Size - 1 : i)];
    }

    // Sorts the face's corners top, middle, bottom; false when the triangle is
    // wholly off one side of the screen, has zero height or a missing corner.
    bool sortTriangle(const Face& face, Corner sorted[3]) const;

    void walkFlat(const Corner c[3]);
    void walkAffine(const Corner c[3]);
    void walkAdditive(const Corner c[3]);
    void walkShadow(const Corner c[3]);
    void walkPerspective(const Corner c[3]);

    // Span fillers: one row from the left edge record to the exclusive end x.
    void spanFlat(int row, const SpanEdge& left, int64_t end);
    void spanAffine(int row, const SpanEdge& left, int64_t end);
    void spanPerspective(int row, const SpanEdge& left, int64_t end);
    void spanAdditive(int row, const SpanEdge& left, int64_t end);
    void spanShadow(int row, const SpanEdge& left, int64_t end);
    // The fast span filler for the bound texture and shade state, chosen once per
    // triangle; each is what the member of the same kind would call.
    using RowSpan = void (*)(Rasterizer&, int row, const SpanEdge& left, int64_t end);
    RowSpan affineRowSpan() const;
    RowSpan perspectiveRowSpan() const;
    RowSpan additiveRowSpan() const;
    RowSpan shadowRowSpan() const;
    // The same fillers over a run of rows (SpanRows): the pixels of RowSpan's form
    // called for each row the run draws, without a call per row.
    using RowsSpan = void (*)(Rasterizer&, SpanRows& rows);
    RowsSpan affineRowsSpan() const;
    // affineRowsSpan's plain forms of square textures 32 to 256 wide, by log2 - 5:
    // the instruction set's forms, chosen once at start (useSpanIsa).
    static RowsSpan kPlainAffineRows[4];
    RowsSpan perspectiveRowsSpan() const;
    RowsSpan additiveRowsSpan() const;
    RowsSpan shadowRowsSpan() const;
    // Plain per-pixel forms of the same spans; the fast forms must match them.
    void spanFlatReference(int row, const SpanEdge& left, int64_t end);
    void spanAffineReference(int row, const SpanEdge& left, int64_t end);
    void spanPerspectiveReference(int row, const SpanEdge& left, int64_t end);
    void spanAdditiveReference(int row, const SpanEdge& left, int64_t end);
    void spanShadowReference(int row, const SpanEdge& left, int64_t end);

    // Binds a texture for the spans; false (nothing bound) when it has no
    // pixels or its sides are not powers of two.
    static bool bindTexture(const Texture* texture, TexelSource& out);
    // Binds raw texels directly (tests and benchmarks); same checks.
    bool bindTexels(const uint16_t* texels, int width, int height);

    int32_t div256[16] = {};
    uint16_t* colourBuffer = nullptr;  // first visible pixel
    uint16_t* target = nullptr;        // what the spans write: the colour buffer
    // The texture and colour of the triangle the walkers draw (the lean walks read neither).
    const Texture* current = nullptr;
    uint16_t currentColour = 0;  // of a flat triangle
    const Texture* envTexture = nullptr;
    const uint16_t* reflectionMap = nullptr;  // shade mode 1, one entry per texel index
    size_t reflectionMapSize = 0;
    const uint16_t* reflectionColours = nullptr;  // normally the colour buffer
    size_t reflectionColourCount = 0;
    int32_t shadeMode = 0;          // 0 plain, 1 reflection, 2 environment, 3 colour add, 4 plain
    int32_t envOffset[2] = {0, 0};  // column, row
    int32_t addColour = 0;
    // Per-pixel steps of the current triangle: inverse depth, u, v.
    int64_t gradientI = 0;
    int64_t gradientU = 0;
    int64_t gradientV = 0;
    std::unique_ptr<int32_t[]> recip18;
    std::unique_ptr<int32_t[]> recip22;
    bool useReferenceSpans = false;

    // The bound texels of the current triangle (and of the environment texture).
    TexelSource texels;
    TexelSource envTexels;

  private:
    enum class TexturedSpan { Affine, Additive, Shadow };
    void walkTextured(const Corner c[3], TexturedSpan span);
    // walkTextured's pixels straight from the face: corners ordered by index, the
    // set-up in locals, only the edges the spans read stepped in full. False when a
    // corner lies outside the range its arithmetic is proved for (nothing drawn).
    // kKept: a face of drawKept (its screen rejections already passed).
    template <bool kKept = false>
    inline __attribute__((always_inline)) bool drawTexturedLean(const Face& face, TexturedSpan span, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2);
    template <bool Cull>
    void drawProjectedFace(const Face& face, uint32_t flags, int32_t focal);
    // walkPerspective's pixels the same way (corners within the same range).
    bool drawPerspectiveLean(const Face& face, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2);
    // drawTriangle after the lean set-up: the corners sorted and walked.
    void drawSorted(const Face& face, uint32_t flags);
    void spanTextured(TexturedSpan span, int row, const SpanEdge& left, int64_t end);

    // affineRowsSpan for shade mode 1 on a 256 square (the reflective car bodies): the
    // choice kept with everything it was made from, the instruction set's forms by
    // their plain 256 form (useSpanIsa sets both).
    RowsSpan reflectiveRows();
    RowsSpan chooseReflectiveRows();
    struct ReflectiveChoice {
        const uint16_t* map = nullptr;
        size_t mapSize = 0;
        const uint16_t* colours = nullptr;
        size_t colourCount = 0;
        uint32_t texelMask = 0;
        RowsSpan forms = nullptr;
        RowsSpan rows = nullptr;
    } reflective_;

    int width_;
    int height_;
    std::unique_ptr<uint16_t[]> storage_;
    std::unique_ptr<uint8_t[]> shadowMarks_;
    bool shadowMarksUsed_ = false;  // a mark was set since the last clear
};
