#pragma once
// A ".bsp" sprite bank: palettes, frames (RGB565 or palette-indexed, optionally with
// a 4-bit alpha plane) and sprites built from placed, mirrored and rotated frames.
// Draws onto a Surface inside its sprite clip window. One sprite can serve as a font
// whose parts are the glyphs; the bank then draws, measures and wraps text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/SpriteBankFormat.h"

class Surface;

struct SpritePalette {
    int16_t count = 0;
    // RGB565 colours; always at least 256 long (missing entries are black) so an
    // 8-bit index never reads past it.
    std::vector<uint16_t> colours;
    // The same spread for the one-multiply blend (gfx/SurfaceBlend.h), made at load;
    // empty for palettes made by hand.
    std::vector<uint32_t> spreadColours;
};

struct SpriteFrame {
    int16_t width = 0;
    int16_t height = 0;
    uint8_t hasAlpha = 0;
    uint8_t indexed = 0;
    uint8_t fourBit = 0;
    std::vector<uint16_t> pixels;     // width x height RGB565 words, when not indexed
    std::vector<uint8_t> indices;     // one byte or one nibble a pixel, when indexed
    std::vector<uint8_t> alphaPlane;  // one nibble a pixel, when hasAlpha
    // Made at load for the fast blit (gfx/SpriteBlit.h): the alpha nibbles and 4-bit
    // indices one byte a pixel, and the alpha plane as runs where they are long.
    // Frames made by hand are not prepared and draw pixel by pixel.
    uint8_t prepared = 0;
    uint8_t solidAlpha = 0;  // every alpha nibble 0 or 15
    std::vector<uint8_t> alphaBytes;
    std::vector<uint8_t> indexBytes;
    std::vector<uint32_t> alphaRuns;      // kind in the top two bits, length below
    std::vector<uint32_t> alphaRowStart;  // row r's runs start here; one more at the end
    // Per row the first column whose alpha is not 0 and the column past the last
    // (0, 0 for a clear row), when hasAlpha.
    std::vector<uint16_t> alphaRowSpan;
    // For frames of their own colours with alpha (the HUD's), drawn under a bank alpha of
    // 15: each row's columns from its first with alpha as 16-pixel blocks, 64 lanes a
    // block (red, green and blue already times their weight, then 16 minus the weight; a
    // solid block's colours in its first 16), of kind 1 solid or 2 mixed (clear blocks are
    // left out), each from its first column on, with its row.
    std::vector<uint16_t> blockLanes;
    std::vector<uint8_t> blockKind;
    std::vector<uint16_t> blockCol;
    std::vector<uint16_t> blockRow;
    std::vector<uint32_t> blockRowStart;  // row r's blocks start here; one more at the end
    int32_t blockReach = 0;               // the column past the furthest block of any row
    int32_t blockFirst = 0;               // the first column of the nearest block of any row
    uint8_t blocksReady = 0;              // the blocks were made (and fit the frame's sizes)
    // Each block's place, row * blockAtStride + column, for the last surface width the
    // blocks were drawn on (made by the first draw at a width, dropped with the blocks).
    mutable std::vector<int32_t> blockAt;
    mutable int32_t blockAtStride = 0;
};

struct SpritePart {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0;  // bsp::kPartMirrorX, kPartMirrorY, kPartRotate
    int16_t frame = -1;  // index into the bank's frames; -1 when the file named no frame it has
};

struct SpriteDef {
    int16_t partCount = 0;
    std::vector<SpritePart> parts;
};

// Alignment flags of the text and number operations.
enum SpriteTextFlags : int {
    kSpriteCentreX = 0x01,
    kSpriteRight = 0x02,
    kSpriteCentreY = 0x10,
    kSpriteBottom = 0x20,
};

// Colour effects.
enum SpriteEffect : int {
    kEffectNone = 0,
    kEffectGrey = 1,
    kEffectSepia = 2,
    kEffectInverse = 3,
    kEffectFlatGrey = 4,
};

class SpriteBank {
  public:
    // An empty bank.
    SpriteBank() = default;
    // Loads path through the game's streams; a file that cannot be opened or that
    // does not hold what its counts promise gives an empty bank.
    explicit SpriteBank(const char* path);
    virtual ~SpriteBank() = default;
    SpriteBank(const SpriteBank&) = delete;
    SpriteBank& operator=(const SpriteBank&) = delete;

    // Parses a whole bank file; false (and an empty bank) when it is malformed.
    bool loadFromBytes(const uint8_t* data, size_t size);
    bool empty() const { return frames.empty() && sprites.empty() && palettes.empty(); }

    void drawSprite(Surface& surface, int x, int y, int sprite);
    void drawFrame(Surface& surface, int x, int y, int frame, int flags);
    void drawFrame(Surface& surface, int x, int y, const SpriteFrame& frame, int flags);

    // Text with the full character map; the line operation returns its start x after
    // alignment. end null means up to the terminating 0.
    void drawText(Surface& surface, int x, int y, const char* text, int flags);
    int drawTextLine(Surface& surface, int x, int y, const char* text, const char* end, int flags);
    // The same with the digits-and-price map.
    void drawTextAlt(Surface& surface, int x, int y, const char* text, int flags);
    int drawTextLineAlt(Surface& surface, int x, int y, const char* text, const char* end,
                        int flags);
    // A number of zero or more with the digit glyphs 1..10; negative numbers draw nothing.
    void drawNumber(Surface& surface, int x, int y, int number, int flags);

    // Set measuredWidth / measuredHeight; measureText returns lineSpacing.
    int measureText(const char* text, const char* end);
    void measureTextAlt(const char* text, const char* end);
    // Sets numberWidth / numberHeight.
    void measureNumber(int number);
    // Copies text into out and turns chosen separators into line breaks so that each
    // line fits width.
    void wrapText(const char* text, std::string& out, int width, bool newlineToSpace);

    // The frame a part draws, or null.
    const SpriteFrame* frameOf(const SpritePart& part) const;
    // Part `index` of the font sprite, or null.
    const SpritePart* glyph(int index) const;
    // Width and height of part 0 of the font sprite: the space and the line height.
    int spaceWidth() const;
    int lineHeight() const;

    uint8_t prevChar = 0;
    int32_t kerning = 1;
    int16_t paletteCount = 0;
    int16_t frameCount = 0;
    int16_t spriteCount = 0;
    std::vector<SpritePalette> palettes;
    std::vector<SpriteFrame> frames;
    std::vector<SpriteDef> sprites;
    int16_t currentPalette = 0;
    int16_t fontSprite = 0;
    int16_t lineSpacing = 0;
    int16_t letterSpacing = 0;
    int16_t measuredWidth = 0;
    int16_t measuredHeight = 0;
    int16_t numberWidth = 0;
    int16_t numberHeight = 0;
    int32_t colourEffect = kEffectNone;
    int16_t alpha = 15;
    // Draws every frame with the general per-pixel loop (tests compare the fast rows with it).
    bool referenceBlit = false;

  private:
    void clear();
    int glyphWidth(int partIndex) const;
    void drawGlyph(Surface& surface, int x, int y, int partIndex);
    int drawLine(Surface& surface, int x, int y, const char* text, const char* end, int flags,
                 const uint8_t* map);
    void measure(const char* text, const char* end, const uint8_t* map);
    void drawBlock(Surface& surface, int x, int y, const char* text, int flags, bool alt);
};

// The two character maps: code -> part index of the font sprite.
namespace spritefont {
extern const std::array<uint8_t, 256> kMapA;  // text: ASCII and the Latin-1 letters
extern const std::array<uint8_t, 256> kMapB;  // prices and counters: digits . , $ /
}  // namespace spritefont
