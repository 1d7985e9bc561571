// The fast rows, the small frames' blit and their stamps against the general per-pixel
// loop: every frame kind, alpha plane, bank alpha, clip and part flag draws the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "gfx/Random.h"
#include "gfx/SpanFillCommon.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteBlit.h"
#include "gfx/Surface.h"
#include "tools/BspWriter.h"

namespace {

// Two banks are loaded from the same bytes, one of them switched to the general pixel loop, and
// both draw the same frame onto surfaces with equal noise; the whole surfaces must then match.
// Frame contents are pseudo-random but repeatable, and the runs cover storage kinds, sizes around
// the small-frame limit, bank alphas, placements and flags. Small frames are also drawn through a
// stamp made directly from the frame. The whole comparison is repeated for each instruction set
// the machine accepts, with the earlier choice restored at the end.
struct Kind {
    const char* name;
    // Holds the storage kind only; randomBank adds the alpha flag when alphaStyle is not 0.
    uint8_t flags;
    int alphaStyle;  // 0 none, 1 solid (0 or 15), 2 any nibble, 3 long runs with edges
};

// The same arguments give the same bank, so a failure can be repeated. All values come from one
// generator in sequence, and adding or moving a call changes everything after it.
BspBank randomBank(const Kind& k, uint32_t seed, int w, int h) {
    Lcg rng{seed};
    BspBank b;
    // Two different palettes are made and the draws use the second, so a fast path that picked the
    // first would show up.
    for (int p = 0; p < 2; ++p) {
        BspPalette pal;
        for (int i = 0; i < 256; ++i)
            pal.entries.push_back({static_cast<uint8_t>(rng.nextBelow(32)),
                                   static_cast<uint8_t>(rng.nextBelow(32)),
                                   static_cast<uint8_t>(rng.nextBelow(32))});
        b.palettes.push_back(pal);
    }
    BspFrame f;
    f.width = static_cast<uint16_t>(w);
    f.height = static_cast<uint16_t>(h);
    f.flags = k.flags | (k.alphaStyle ? bsp::kFrameAlpha : 0);
    for (int i = 0; i < w * h; ++i) {
        // Indices of a 4-bit frame stay below 16, since writeBsp refuses larger ones and returns
        // no bytes.
        if (k.flags & bsp::kFrameIndexed)
            f.indices.push_back(
                static_cast<uint8_t>(rng.nextBelow((k.flags & bsp::kFrameFourBit) ? 16 : 256)));
        else
            f.pixels.push_back(static_cast<uint16_t>(rng.nextBelow(65536)));
        const int x = i % w;
        switch (k.alphaStyle) {
            case 1:
                f.alpha.push_back(rng.nextBelow(3) ? 15 : 0);
                break;
            case 2:
                f.alpha.push_back(static_cast<uint8_t>(rng.nextBelow(16)));
                break;
            case 3:
                // For a width of 37, columns 0 to 11 are clear, 12 and 13 hold any value, and 14
                // to 36 are solid. This gives the row loops long stretches to skip or copy, with a
                // mixed edge between them.
                f.alpha.push_back(x < w / 3       ? 0
                                  : x < w / 3 + 2 ? static_cast<uint8_t>(rng.nextBelow(16))
                                                  : 15);
                break;
            default:
                break;
        }
    }
    b.frames.push_back(f);
    b.sprites.push_back({{{0, 0, 0, 0}}});
    return b;
}

void expectFastRowsDrawWhatThePixelLoopDraws() {
    const Kind kinds[] = {
        {"RGB565", 0, 0},
        {"RGB565, solid alpha", 0, 1},
        {"RGB565, any alpha", 0, 2},
        {"RGB565, long runs", 0, 3},
        {"8-bit", bsp::kFrameIndexed, 2},
        {"4-bit", bsp::kFrameIndexed | bsp::kFrameFourBit, 0},
        {"4-bit, solid alpha", bsp::kFrameIndexed | bsp::kFrameFourBit, 1},
        {"4-bit, any alpha", bsp::kFrameIndexed | bsp::kFrameFourBit, 2},
        {"4-bit, long runs", bsp::kFrameIndexed | bsp::kFrameFourBit, 3},
    };
    // These are drawn in a window covering columns 2 to 59 and rows 1 to 44. (-7, -3) cuts left
    // and top, (1, 0) cuts exactly one column and one row, and at (57, 42) a frame 3 wide and 3
    // high just fits, while larger ones are cut right or bottom.
    struct Place {
        int x, y, flags;
    } places[] = {{10, 12, 0},
                  {-7, -3, 0},
                  {50, 40, 0},
                  {20, 5, bsp::kPartMirrorY},
                  {5, 5, bsp::kPartMirrorX},
                  {1, 0, 0},
                  {57, 42, 0},
                  {58, 40, bsp::kPartMirrorY}};
    for (const Kind& k : kinds) {
        // Up to 7 x 7: the small frames' pixel loop and stamps; larger: the row loops.
        const int sizes[][2] = {{1, 3},  {3, 4},  {7, 6},   {7, 8},  {8, 7},
                                {13, 9}, {16, 3}, {37, 21}, {50, 9}, {33, 40}};
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << k.name << " " << size[0] << " x " << size[1]);
            const std::vector<uint8_t> file =
                writeBsp(randomBank(k, 0x51A7u + size[0] * 7 + size[1], size[0], size[1]));
            // Both banks live through all alphas, positions and surface widths of one size, so
            // whatever the fast one keeps between draws is tested for reuse too.
            SpriteBank fast, reference;
            ASSERT_TRUE(fast.loadFromBytes(file.data(), file.size()));
            ASSERT_TRUE(reference.loadFromBytes(file.data(), file.size()));
            reference.referenceBlit = true;
            // 15 is full opacity; at 1 even a solid pixel scales to 15 * 1 >> 4 = 0, and 0 is the
            // lower limit.
            for (int bankAlpha : {15, 11, 4, 1, 0}) {
                // Then, with the whole surface as the window, against its last pixel and
                // its right edge (the wide rows' reach past a row), and whole inside.
                std::vector<Place> all(std::begin(places), std::end(places));
                // Entries from this index on use the whole surface as window, so they have to stay
                // behind the shared places.
                const int wholeFrom = static_cast<int>(all.size());
                // A 37 x 21 frame goes to (27, 27) and ends exactly on column 63, row 47, the last
                // pixel of the buffer. A wide step that wrote past the row's end would leave the
                // buffer here.
                all.push_back({64 - size[0], 48 - size[1], 0});
                all.push_back({64 - size[0], 48 - size[1], bsp::kPartMirrorY});
                all.push_back({64 - size[0], 3, 0});
                all.push_back({0, 0, 0});
                all.push_back({-9, 0, 0});  // cut on the left in the first row
                all.push_back({20, 48 - size[1], 0});
                all.push_back({64 - size[0], 48 - size[1], bsp::kPartMirrorX});
                all.push_back({-3, 48 - size[1], bsp::kPartMirrorX | bsp::kPartMirrorY});
                all.push_back({0, 0, bsp::kPartMirrorX});
                for (size_t pi = 0; pi < all.size(); ++pi) {
                    const Place& p = all[pi];
                    std::vector<uint16_t> a(64 * 48), b(64 * 48);
                    // Both surfaces get the same noise, so a wrongly skipped, written or blended
                    // pixel is likely to show, which a flat background could hide.
                    Lcg fill{static_cast<uint32_t>(bankAlpha * 977 + p.x)};
                    for (size_t i = 0; i < a.size(); ++i)
                        a[i] = b[i] = static_cast<uint16_t>(fill.nextBelow(65536));
                    Surface sa(a.data(), 64, 48), sb(b.data(), 64, 48);
                    sa.spriteClip = sb.spriteClip = {2, 1, 58, 44};
                    if (static_cast<int>(pi) >= wholeFrom)
                        sa.spriteClip = sb.spriteClip = {0, 0, 64, 48};
                    for (SpriteBank* bank : {&fast, &reference}) {
                        bank->alpha = static_cast<int16_t>(bankAlpha);
                        bank->currentPalette = 1;
                    }
                    fast.drawFrame(sa, p.x, p.y, 0, p.flags);
                    reference.drawFrame(sb, p.x, p.y, 0, p.flags);
                    // The full buffers are compared, so writes outside the window or the frame
                    // fail as well.
                    ASSERT_EQ(a, b) << "alpha " << bankAlpha << " at " << p.x << "," << p.y;
                }
                // Drawn whole on a wider surface, then on the first again: the blocks'
                // places made for one width are made anew for the other.
                for (int surfaceW : {100, 64}) {
                    std::vector<uint16_t> a(surfaceW * 48), b(surfaceW * 48);
                    for (size_t i = 0; i < a.size(); ++i)
                        a[i] = b[i] = static_cast<uint16_t>(i * 2654435761u >> 9);
                    Surface sa(a.data(), surfaceW, 48), sb(b.data(), surfaceW, 48);
                    // The largest width, 50, and the largest height, 40, still fit at (3, 2), so
                    // nothing is clipped on either surface. Alpha and palette 1 remain set from
                    // the loop above.
                    fast.drawFrame(sa, 3, 2, 0, 0);
                    reference.drawFrame(sb, 3, 2, 0, 0);
                    ASSERT_EQ(a, b) << "alpha " << bankAlpha << " on " << surfaceW << " wide";
                }
                // A stamp drawn whole where the frame lies inside the window.
                std::vector<uint16_t> a(64 * 48), b(64 * 48);
                Lcg fill{static_cast<uint32_t>(bankAlpha * 31 + size[0])};
                for (size_t i = 0; i < a.size(); ++i)
                    a[i] = b[i] = static_cast<uint16_t>(fill.nextBelow(65536));
                Surface sb(b.data(), 64, 48);
                reference.drawFrame(sb, 9, 11, 0, 0);
                spriteblit::Stamp stamp;
                // The stamp is made for one palette and one row width. Both must match the
                // reference draw: palette 1 and 64 pixels.
                const bool made = spriteblit::makeStamp(fast.frames[0],
                                                        fast.palettes[1].colours.data(), 64, stamp);
                // makeStamp has to succeed exactly for the sizes small() accepts; for the others
                // there is nothing to blit.
                ASSERT_EQ(made, spriteblit::small(size[0], size[1]));
                if (made) {
                    // The pointer addresses the frame's top left pixel, (9, 11). The call receives
                    // no window and cannot clip, so the caller must make sure the frame fits. Bank
                    // alpha is passed here, so one stamp serves every alpha.
                    spriteblit::blitStamp(stamp, a.data() + 11 * 64 + 9, bankAlpha);
                    ASSERT_EQ(a, b) << "stamp, alpha " << bankAlpha;
                }
            }
        }
    }
}

}  // namespace

// The rows go sixteen pixels a step with the AVX2 forms, where the machine has them.
TEST(SpriteBlit, FastRowsDrawWhatThePixelLoopDraws) {
    const SpanIsa before = spanIsaInUse();
    for (SpanIsa isa : {SpanIsa::Sse2, SpanIsa::Avx2}) {
        // A false result means this instruction set cannot be used here, and its round is skipped
        // without failing.
        if (!useSpanIsa(isa)) continue;
        SCOPED_TRACE(isa == SpanIsa::Avx2 ? "AVX2" : "SSE2");
        expectFastRowsDrawWhatThePixelLoopDraws();
    }
    // The choice is shared by the whole process. A failed ASSERT in the helper only leaves the
    // helper, so this line still runs and later tests keep their setting.
    useSpanIsa(before);
}
