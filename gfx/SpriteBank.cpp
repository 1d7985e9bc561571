/*
 * Parses a sprite bank from bytes into palettes, frames and sprites, then draws its frames onto a
 * surface. Loading is all or nothing: a read that fails anywhere empties the bank. A sprite is
 * drawn part by part, each part leading to a frame, and the frame is clipped to a window before
 * one of several pixel loops is picked. The palette, alpha and colour effect are state of the
 * bank, so callers set them before drawing.
 */
#include "gfx/SpriteBank.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ByteReader.h"
#include "core/DataFiles.h"
#include "gfx/SpriteBlit.h"
#include "gfx/Surface.h"
#include "gfx/SurfaceBlend.h"

namespace {

// Reads a count: signed 16-bit, 0 or less means none.
int readCount(ByteReader& r) {
    // Negative counts become 0 here, so the casts to size_t in the callers cannot turn them into
    // huge sizes.
    int16_t n = r.i16();
    return n > 0 ? n : 0;
}

bool readPalette(ByteReader& r, SpritePalette& pal) {
    const int n = readCount(r);
    // The entries must fit in what is left of the file before the table is filled, so the loop
    // below needs no test of its own.
    if (!r.fits(r.pos(), static_cast<size_t>(n) * bsp::kPaletteEntryBytes)) return r.fail();
    pal.count = static_cast<int16_t>(n);
    pal.colours.assign(std::max(n, 256), 0);
    for (int i = 0; i < n; ++i) {
        uint8_t red = r.u8(), green = r.u8(), blue = r.u8();
        pal.colours[i] = bsp::entryColour(red, green, blue);
    }
    pal.spreadColours.resize(pal.colours.size());
    for (size_t i = 0; i < pal.colours.size(); ++i)
        pal.spreadColours[i] = blend565::spread(pal.colours[i]);
    return r.ok();
}

bool readFrame(ByteReader& r, SpriteFrame& f) {
    const uint16_t w = r.u16();
    const uint16_t h = r.u16();
    const uint8_t flags = r.u8();
    // The sides are checked as unsigned values, before they are narrowed to int16_t and
    // multiplied.
    if (!r.ok() || w > bsp::kMaxFrameSide || h > bsp::kMaxFrameSide) return r.fail();
    f.width = static_cast<int16_t>(w);
    f.height = static_cast<int16_t>(h);
    f.indexed = (flags & bsp::kFrameIndexed) ? 1 : 0;
    // The four-bit flag counts just for indexed frames; on an RGB565 frame it is dropped, and the
    // drawing loop relies on that.
    f.fourBit = (f.indexed && (flags & bsp::kFrameFourBit)) ? 1 : 0;
    f.hasAlpha = (flags & bsp::kFrameAlpha) ? 1 : 0;
    const size_t n = size_t{w} * h;
    // Pixels that run past the file refuse the frame before anything is allocated.
    const size_t dataBytes =
        bsp::pixelBytes(w, h, flags & (bsp::kFrameIndexed | bsp::kFrameFourBit));
    const size_t alphaBytes = f.hasAlpha ? bsp::nibbleBytes(n) : 0;
    // Compares in two steps: the subtraction cannot wrap once the first test has passed, and no
    // sum of the two sizes is needed.
    if (r.remaining() < dataBytes || r.remaining() - dataBytes < alphaBytes) return r.fail();
    const uint8_t* data = r.view(dataBytes);
    if (f.indexed) {
        f.indices.assign(data, data + dataBytes);
    } else {
        f.pixels.resize(n);
        // The words are stored low byte first and are put together by hand, so the result does not
        // depend on the machine's byte order.
        for (size_t i = 0; i < n; ++i)
            f.pixels[i] = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    if (f.hasAlpha) {
        const uint8_t* a = r.view(alphaBytes);
        f.alphaPlane.assign(a, a + alphaBytes);
    }
    // Runs last because it works from the finished sizes, flags and planes.
    if (r.ok()) spriteblit::prepareFrame(f);
    return r.ok();
}

bool readSprite(ByteReader& r, SpriteDef& s, int frameCount) {
    const int n = readCount(r);
    if (!r.fits(r.pos(), static_cast<size_t>(n) * bsp::kPartBytes)) return r.fail();
    s.partCount = static_cast<int16_t>(n);
    s.parts.resize(n);
    for (SpritePart& p : s.parts) {
        const uint16_t frame = r.u16();
        p.x = r.i16();
        p.y = r.i16();
        p.flags = r.u16();
        // A part naming a frame the bank does not have stays, and draws nothing.
        p.frame = frame < frameCount ? static_cast<int16_t>(frame) : int16_t{-1};
    }
    return r.ok();
}

}  // namespace

// The result of the load needs no test, since a failed load clears the bank itself; a file that
// does not open leaves it empty as constructed.
SpriteBank::SpriteBank(const char* path) {
    std::unique_ptr<Stream> s(openStream(path, kOpenDataFile));
    if (!s || !s->loadIntoMemory()) return;
    ByteReader r = s->contentReader();
    if (r.ok()) loadFromBytes(r.data(), r.size());
}

void SpriteBank::clear() {
    palettes.clear();
    frames.clear();
    sprites.clear();
    paletteCount = frameCount = spriteCount = 0;
}

// Reads the palettes, then both remaining counts, then the frames and the sprites. Whatever the
// bank held before is dropped first, even if the new data turns out to be malformed.
bool SpriteBank::loadFromBytes(const uint8_t* data, size_t size) {
    clear();
    ByteReader r(data, size);
    const int nPalettes = readCount(r);
    // Every palette, frame and sprite takes at least two bytes: a count that the file
    // cannot hold fails before anything is reserved.
    if (!r.fits(r.pos(), static_cast<size_t>(nPalettes) * 2)) return false;
    palettes.resize(nPalettes);
    // Stopping here is enough: the failure stays in the reader, and r.ok() is tested before the
    // next two counts are used.
    for (SpritePalette& p : palettes)
        if (!readPalette(r, p)) break;
    const int nFrames = readCount(r);
    const int nSprites = readCount(r);
    if (r.ok() && r.fits(r.pos(), static_cast<size_t>(nFrames) * bsp::kFrameHeaderBytes +
                                      static_cast<size_t>(nSprites) * 2)) {
        frames.resize(nFrames);
        for (SpriteFrame& f : frames)
            if (!readFrame(r, f)) break;
        if (r.ok()) {
            sprites.resize(nSprites);
            for (SpriteDef& s : sprites)
                if (!readSprite(r, s, nFrames)) break;
        }
    } else {
        r.fail();
    }
    // The one exit for failures after the palette count; it throws away the palettes and frames
    // already read, so no half-loaded bank remains.
    if (!r.ok()) {
        clear();
        return false;
    }
    paletteCount = static_cast<int16_t>(nPalettes);
    frameCount = static_cast<int16_t>(nFrames);
    spriteCount = static_cast<int16_t>(nSprites);
    return true;
}

// A part whose frame was set to -1 at load gets null here, which drawSprite skips.
const SpriteFrame* SpriteBank::frameOf(const SpritePart& part) const {
    if (part.frame < 0 || part.frame >= static_cast<int>(frames.size())) return nullptr;
    return &frames[part.frame];
}

// Parts are drawn in file order, so later ones cover earlier ones. An index out of range draws
// nothing.
void SpriteBank::drawSprite(Surface& surface, int x, int y, int sprite) {
    if (sprite < 0 || sprite >= static_cast<int>(sprites.size())) return;
    for (const SpritePart& p : sprites[sprite].parts)
        if (const SpriteFrame* f = frameOf(p)) drawFrame(surface, x + p.x, y + p.y, *f, p.flags);
}

void SpriteBank::drawFrame(Surface& surface, int x, int y, int frame, int flags) {
    if (frame < 0 || frame >= static_cast<int>(frames.size())) return;
    drawFrame(surface, x, y, frames[frame], flags);
}

namespace {

// Works on five bits a channel, dropping green's lowest bit so that the three share the range
// 0..31.
uint16_t applyEffect(uint16_t c, int effect) {
    int r = (c >> 11) & 31, g = (c >> 6) & 31, b = c & 31;
    switch (effect) {
        case kEffectGrey: {
            // The weights add up to 128, but each product is cut separately, so white (31, 31, 31)
            // gives 9 + 3 + 18 = 30.
            int v = ((38 * r) >> 7) + ((14 * b) >> 7) + ((76 * g) >> 7);
            r = g = b = v;
            break;
        }
        case kEffectSepia: {
            // The new values go into their own variables because all three sums need the old ones.
            // The first two divisors equal the sum of their weights, so white keeps 31 there,
            // while blue falls to 937 * 31 / 2140 = 13.
            int nr = (393 * r + 769 * g + 189 * b) / 1351;
            int ng = (349 * r + 686 * g + 168 * b) / 1203;
            int nb = (272 * r + 534 * g + 131 * b) / 2140;
            r = nr, g = ng, b = nb;
            break;
        }
        case kEffectInverse:
            r = 31 - r, g = 31 - g, b = 31 - b;
            break;
        case kEffectFlatGrey:
            return 0x39C7;
        default:
            return c;
    }
    return static_cast<uint16_t>(((r & 31) << 11) | ((g & 31) << 6) | (b & 31));
}

}  // namespace

// Clips the frame to the window, turns mirroring and rotation into an origin and two steps, and
// takes the first pixel loop whose conditions hold. The per-pixel loop at the end handles every
// remaining case, so the conditions above it must let through just what their loops can draw.
void SpriteBank::drawFrame(Surface& surface, int x, int y, const SpriteFrame& f, int flags) {
    SpriteClip& clip = surface.spriteClip;
    // An x of -1 marks a clip that was not set. clip is a reference, so the full-surface window is
    // stored in the surface and stays for later draws.
    if (clip.x == -1) {
        clip = {0, 0, static_cast<int16_t>(surface.width), static_cast<int16_t>(surface.height)};
    }
    if (!surface.pixels || f.width <= 0 || f.height <= 0) return;
    const uint16_t* lut = nullptr;
    const uint32_t* spreadLut = nullptr;
    if (f.indexed) {
        // An indexed frame without a valid current palette has no colours and is not drawn.
        if (currentPalette < 0 || currentPalette >= static_cast<int>(palettes.size())) return;
        const SpritePalette& pal = palettes[currentPalette];
        lut = pal.colours.data();
        if (pal.spreadColours.size() == pal.colours.size()) spreadLut = pal.spreadColours.data();
    }
    // The window, kept inside the surface's buffer and its clip rectangle.
    const ClipRect& cr = surface.clipRect();
    // The window is half-open, from (wx0, wy0) up to but not including (wx1, wy1): a clip from x
    // 10 with width 50 on a surface 40 wide ends at 40.
    const int wx0 = std::max({int{clip.x}, 0, int{cr.x0}});
    const int wy0 = std::max({int{clip.y}, 0, int{cr.y0}});
    const int wx1 = std::min({clip.x + clip.w, int{surface.width}, int{cr.x1}});
    const int wy1 = std::min({clip.y + clip.h, int{surface.height}, int{cr.y1}});

    if (flags == 0 && f.blocksReady && alpha == 15 && colourEffect == kEffectNone &&
        !referenceBlit) {
        // The HUD's usual frame, straight to its blocks: the way the general path below
        // takes, without its set-up.
        const int dx0 = std::max(x, wx0), dy0 = std::max(y, wy0);
        const int dx1 = std::min(x + f.width, wx1), dy1 = std::min(y + f.height, wy1);
        if (dx1 <= dx0 || dy1 <= dy0) return;
        uint16_t* out = surface.pixels + static_cast<ptrdiff_t>(dy0) * surface.width + dx0;
        // When this returns false, drawing falls through to the general path, which works out the
        // same window again.
        if (spriteblit::blitBlocks(
                f, dy0 - y, dy1 - dy0, dx0 - x, dx1 - dx0, out, surface.width, surface.pixels,
                surface.pixels + static_cast<ptrdiff_t>(surface.width) * surface.height))
            return;
    }

    const bool rotate = flags & bsp::kPartRotate;
    const bool mirrorX = flags & bsp::kPartMirrorX;
    const bool rowsUp = flags & (bsp::kPartMirrorY | bsp::kPartRotate);
    // A rotated frame covers height columns and width rows, and is clipped as such.
    const int dw = rotate ? f.height : f.width;
    const int dh = rotate ? f.width : f.height;
    const int dx0 = std::max(x, wx0), dy0 = std::max(y, wy0);
    const int dx1 = std::min(x + dw, wx1), dy1 = std::min(y + dh, wy1);
    if (dx1 <= dx0 || dy1 <= dy0) return;
    const int skipX = dx0 - x, skipY = dy0 - y;

    // Source position of a destination pixel: origin + column * colStep + row * rowStep.
    const ptrdiff_t w = f.width;
    ptrdiff_t origin, colStep, rowStep;
    if (!rotate) {
        // For a frame 3 wide and 2 high mirrored both ways, origin is 5 and the steps are -1 and
        // -3, so the rows read 5 4 3 and 2 1 0.
        origin = (rowsUp ? (f.height - 1) * w : 0) + (mirrorX ? w - 1 : 0);
        colStep = mirrorX ? -1 : 1;
        rowStep = rowsUp ? -w : w;
    } else {
        // Source rows, from the bottom up, become the columns; a row runs downwards.
        origin = (f.height - 1) * w + (mirrorX ? w - 1 : 0);
        // A frame 3 wide and 2 high starts at 3 with steps -3 and 1: its rows read 3 0, then 4 1,
        // then 5 2, a quarter turn clockwise.
        colStep = -w;
        rowStep = mirrorX ? -1 : 1;
    }
    // Skips the clipped columns and rows: an unmirrored frame 8 wide with skipX 2 and skipY 1
    // starts at 2 + 8 = 10.
    ptrdiff_t rowStart = origin + skipX * colStep + skipY * rowStep;

    const int bankAlpha = alpha;
    const int effect = colourEffect;
    const uint16_t* rgb = f.pixels.data();
    // Opaque RGB565 rows in source order (the splash, most pictures) are plain copies.
    if (!lut && !f.hasAlpha && bankAlpha == 15 && effect == kEffectNone && colStep == 1) {
        const size_t n = static_cast<size_t>(dx1 - dx0);
        // rowStep may be negative, which copies a vertically mirrored frame from its last row up.
        for (int dy = dy0; dy < dy1; ++dy, rowStart += rowStep)
            std::memcpy(surface.pixels + static_cast<ptrdiff_t>(dy) * surface.width + dx0,
                        rgb + rowStart, n * sizeof(uint16_t));
        return;
    }
    if (colStep == 1 && effect == kEffectNone && !referenceBlit && spriteblit::prepared(f)) {
        // Rows in source order: the prepared frame's row loops, or its pixels when small.
        if (spriteblit::small(f.width, f.height)) {
            // With colStep 1, rowStart is row * w + skipX, so taking skipX off and dividing by w
            // gives the source row: (10 - 2) / 8 = 1.
            spriteblit::blitSmall(
                f, static_cast<int>((rowStart - skipX) / w), rowsUp ? -1 : 1, dy1 - dy0, skipX,
                dx1 - dx0, surface.pixels + static_cast<ptrdiff_t>(dy0) * surface.width + dx0,
                surface.width, lut, bankAlpha);
            return;
        }
        spriteblit::blitFrame(
            f, static_cast<int>((rowStart - skipX) / w), rowsUp ? -1 : 1, dy1 - dy0, skipX,
            dx1 - dx0, surface.pixels + static_cast<ptrdiff_t>(dy0) * surface.width + dx0,
            surface.width, lut, spreadLut, bankAlpha,
            surface.pixels + static_cast<ptrdiff_t>(surface.width) * surface.height,
            surface.pixels);
        return;
    }
    // A rotated frame one pixel wide also has colStep -1, hence the test of rotate. Here rowStart
    // / w is the source row and rowStart % w the rightmost column to draw.
    if (!rotate && colStep == -1 && effect == kEffectNone && !referenceBlit &&
        spriteblit::prepared(f)) {
        // Mirrored rows (the soft-key marker): the prepared frame's pixels right to left.
        spriteblit::blitMirrored(
            f, static_cast<int>(rowStart / w), rowsUp ? -1 : 1, dy1 - dy0,
            static_cast<int>(rowStart % w), dx1 - dx0,
            surface.pixels + static_cast<ptrdiff_t>(dy0) * surface.width + dx0, surface.width, lut,
            bankAlpha, surface.pixels + static_cast<ptrdiff_t>(surface.width) * surface.height);
        return;
    }
    const uint8_t* idx = f.indices.data();
    const uint8_t* ap = f.hasAlpha ? f.alphaPlane.data() : nullptr;
    // Walks source positions by the two steps, so one loop serves each orientation, and the pixel,
    // index and alpha planes share the same pos.
    for (int dy = dy0; dy < dy1; ++dy, rowStart += rowStep) {
        uint16_t* out = surface.pixels + static_cast<ptrdiff_t>(dy) * surface.width;
        ptrdiff_t pos = rowStart;
        for (int dx = dx0; dx < dx1; ++dx, pos += colStep) {
            int opacity = ap ? bsp::nibbleAt(ap, static_cast<size_t>(pos)) : 15;
            // Skipped at 15 because (15 * 15) >> 4 is 14, which would turn opaque pixels slightly
            // translucent.
            if (bankAlpha != 15) opacity = (opacity * bankAlpha) >> 4;
            if (opacity <= 0) continue;
            // A bank alpha above 15 can pass the limit: (15 * 20) >> 4 is 18, held to 15.
            if (opacity > 15) opacity = 15;
            uint16_t c;
            if (!lut) {
                c = rgb[pos];
            } else if (f.fourBit) {
                c = lut[bsp::nibbleAt(idx, static_cast<size_t>(pos))];
            } else {
                c = lut[idx[pos]];
            }
            // Applied before the blend, so it changes the frame's colour and not what is already
            // on the surface.
            if (effect != kEffectNone) c = applyEffect(c, effect);
            out[dx] = opacity == 15 ? c : blend565::blend(c, out[dx], blend565::weightOf(opacity));
        }
    }
}
