/*
 * Turns game texels into a palette picture and that picture into the bytes of a texture file.
 * toPalette counts the colours in file form, keeps them all when they fit, and otherwise lets
 * medianCut choose a palette and nearest map each colour onto it. writeRle checks the picture,
 * tries the packings through packIndices and writes header, padded palette and packed indices for
 * the smallest. Bad input gives an empty result that carries through: writeRle refuses the empty
 * picture toPalette returns.
 */
#include "tools/TextureWriter.h"

#include <algorithm>
#include <array>
#include <map>

#include "gfx/Texture.h"

namespace {

// The 5-5-5 colour of a file-form entry (green keeps its upper five bits).
std::array<int, 3> channels(uint16_t e) {
    // Each channel is a nibble with its lowest bit held apart, in bits 14, 13 and 12 for red,
    // green and blue. 0x4F00 gives red 15 * 2 + 1 = 31, green 0 and blue 0.
    return {((e >> 8) & 15) << 1 | ((e >> 14) & 1), ((e >> 4) & 15) << 1 | ((e >> 13) & 1),
            (e & 15) << 1 | ((e >> 12) & 1)};
}

// Green goes to bits 6 to 10, which leaves the lowest RGB565 green bit zero.
uint16_t entryOf(int r5, int g5, int b5) {
    return rle::texelToPaletteEntry(static_cast<uint16_t>(r5 << 11 | g5 << 6 | b5));
}

struct Colour {
    uint16_t entry;
    size_t count;
};

// Median cut of the colours into at most k boxes; returns one entry per box.
std::vector<uint16_t> medianCut(std::vector<Colour> colours, size_t k) {
    // The caller passes at least one colour and a k of at least 1, so no box is ever empty and the
    // averages below never divide by zero.
    std::vector<std::vector<Colour>> boxes{std::move(colours)};
    auto range = [](const std::vector<Colour>& box, int c) {
        int lo = 31, hi = 0;
        for (const Colour& col : box) {
            lo = std::min(lo, channels(col.entry)[c]);
            hi = std::max(hi, channels(col.entry)[c]);
        }
        return hi - lo;
    };
    while (boxes.size() < k) {
        // Split the box with the widest channel range (weighted by its texel count).
        size_t best = boxes.size();
        // Only a larger score replaces this, so a box whose colours differ in no channel is never
        // picked, and ties keep the earlier box and channel.
        long bestScore = 0;
        int bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2) continue;
            size_t pixels = 0;
            for (const Colour& col : boxes[i]) pixels += col.count;
            for (int c = 0; c < 3; ++c) {
                const long score =
                    static_cast<long>(range(boxes[i], c)) * static_cast<long>(pixels);
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestChannel = c;
                }
            }
        }
        // Nothing is left to split, so fewer than k entries come back.
        if (best == boxes.size()) break;
        std::vector<Colour>& box = boxes[best];
        std::stable_sort(box.begin(), box.end(), [&](const Colour& a, const Colour& b) {
            return channels(a.entry)[bestChannel] < channels(b.entry)[bestChannel];
        });
        size_t total = 0;
        for (const Colour& col : box) total += col.count;
        size_t acc = 0, cut = 1;
        // Cuts where half the texels are reached, but stops short of the last colour so that both
        // parts keep at least one. Counts 1, 1, 6 give cut 2, though only 2 of the 8 texels lie
        // below it.
        for (size_t i = 0; i + 1 < box.size(); ++i) {
            acc += box[i].count;
            cut = i + 1;
            if (acc * 2 >= total) break;
        }
        // The upper part is copied out before the resize drops it, and box is not used after
        // push_back, which may move the boxes.
        std::vector<Colour> upper(box.begin() + static_cast<long>(cut), box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    std::vector<uint16_t> out;
    for (const auto& box : boxes) {
        double sum[3] = {0, 0, 0};
        double n = 0;
        for (const Colour& col : box) {
            const auto ch = channels(col.entry);
            for (int c = 0; c < 3; ++c) sum[c] += ch[c] * static_cast<double>(col.count);
            n += static_cast<double>(col.count);
        }
        // The mean is weighted by texels and rounded: red 10 on three texels and 20 on one gives
        // 50 / 4 + 0.5 = 13.
        out.push_back(entryOf(static_cast<int>(sum[0] / n + 0.5),
                              static_cast<int>(sum[1] / n + 0.5),
                              static_cast<int>(sum[2] / n + 0.5)));
    }
    return out;
}

size_t nearest(const std::vector<uint16_t>& palette, uint16_t entry) {
    const auto a = channels(entry);
    size_t best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        // An opaque colour must not land on the transparent key, however close it is.
        if (palette[i] == rle::kTransparentEntry) continue;
        const auto b = channels(palette[i]);
        // Green counts most, red next, as the eye sees them.
        const int d = 3 * (a[0] - b[0]) * (a[0] - b[0]) + 4 * (a[1] - b[1]) * (a[1] - b[1]) +
                      2 * (a[2] - b[2]) * (a[2] - b[2]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

IndexedImage toPalette(const std::vector<uint16_t>& texels, int width, int height, int maxColours) {
    IndexedImage out;
    if (width <= 0 || height <= 0 || texels.size() != static_cast<size_t>(width) * height)
        return out;
    // At most 256 so that an index fits a byte, at least 2 so that a colour has room beside the
    // key.
    maxColours = std::clamp(maxColours, 2, 256);
    out.width = width;
    out.height = height;
    std::map<uint16_t, size_t> counts;  // ordered, so the palette does not depend on hashing
    bool transparent = false;
    for (uint16_t t : texels) {
        if (t == 0) {
            transparent = true;
        } else {
            ++counts[rle::texelToPaletteEntry(t)];
        }
    }
    // Pushed first so that the key has index 0, which the last loop writes for texel 0.
    if (transparent) out.palette.push_back(rle::kTransparentEntry);
    const size_t room = static_cast<size_t>(maxColours) - out.palette.size();
    std::map<uint16_t, uint8_t> index;
    if (counts.size() <= room) {
        for (const auto& [entry, n] : counts) {
            index[entry] = static_cast<uint8_t>(out.palette.size());
            out.palette.push_back(entry);
        }
    } else {
        std::vector<Colour> colours;
        for (const auto& [entry, n] : counts) colours.push_back({entry, n});
        for (uint16_t e : medianCut(std::move(colours), room)) out.palette.push_back(e);
        // Searches the finished palette, so a colour may go to the mean of a box other than its
        // own.
        for (const auto& [entry, n] : counts)
            index[entry] = static_cast<uint8_t>(nearest(out.palette, entry));
    }
    out.indices.reserve(texels.size());
    for (uint16_t t : texels)
        out.indices.push_back(t == 0 ? 0 : index[rle::texelToPaletteEntry(t)]);
    return out;
}

std::vector<uint8_t> packIndices(const std::vector<uint8_t>& indices, size_t paletteEntries,
                                 uint32_t packing) {
    std::vector<uint8_t> out;
    if (paletteEntries > static_cast<size_t>(rle::paletteSize(packing))) return out;
    auto runs = [&](int maxRun, int shift) {
        for (size_t i = 0; i < indices.size();) {
            size_t n = 1;
            while (i + n < indices.size() && indices[i + n] == indices[i] &&
                   n < static_cast<size_t>(maxRun))
                ++n;
            // The run length less one sits above the index: twenty 5s with runs(16, 4) give 0xF5
            // and 0x35, for 16 and 4 texels. Runs carry on across row ends.
            out.push_back(static_cast<uint8_t>((n - 1) << shift | indices[i]));
            i += n;
        }
    };
    switch (packing) {
        case rle::kNibblePairs:
            if (indices.size() % 2) return out;
            for (size_t i = 0; i < indices.size(); i += 2) {
                // The first texel takes the low nibble: 3 then 10 gives 0xA3.
                out.push_back(static_cast<uint8_t>(indices[i] | indices[i + 1] << 4));
            }
            break;
        case rle::kNibbleRuns:
            runs(16, 4);
            break;
        case rle::kSixBitRuns:
            runs(4, 6);
            break;
        case rle::kByteIndices:
            out = indices;
            break;
    }
    return out;
}

std::vector<uint8_t> writeRle(const IndexedImage& image, bool mirroredSquare) {
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0 || w > Texture::kMaxSide || h > Texture::kMaxSide) return {};
    if (image.indices.size() != static_cast<size_t>(w) * h) return {};
    if (image.palette.empty() || image.palette.size() > 256) return {};
    for (uint8_t i : image.indices) {
        if (i >= image.palette.size()) return {};
    }
    int storedRows = h;
    if (mirroredSquare) {
        // The loader rebuilds rows w/2.. as the mirror image of the rows above them.
        if (w != h || w < 2) return {};
        // Compares outwards from the middle: with w = 4, row 1 against row 2, then row 0 against
        // row 3.
        for (int i = 0; i < w / 2; ++i) {
            if (!std::equal(image.indices.begin() + static_cast<long>((w - 1) / 2 - i) * w,
                            image.indices.begin() + static_cast<long>((w - 1) / 2 - i + 1) * w,
                            image.indices.begin() + static_cast<long>(w / 2 + i) * w)) {
                return {};
            }
        }
        storedRows = w / 2;
    }
    const std::vector<uint8_t> stored(image.indices.begin(),
                                      image.indices.begin() + static_cast<long>(storedRows) * w);
    std::vector<uint8_t> bestPacked;
    uint32_t bestPacking = rle::kPackingCount;
    size_t bestSize = SIZE_MAX;
    for (uint32_t p = 0; p < rle::kPackingCount; ++p) {
        std::vector<uint8_t> packed = packIndices(stored, image.palette.size(), p);
        // An empty result from non-empty input means the packing was refused.
        if (packed.empty() && !stored.empty()) continue;
        // The palette counts at its full size for the packing, unused places included, so fewer
        // index bytes do not always win. On a tie the lower packing number stays.
        const size_t size = 2 * static_cast<size_t>(rle::paletteSize(p)) + packed.size();
        if (size < bestSize) {
            bestSize = size;
            bestPacking = p;
            bestPacked = std::move(packed);
        }
    }
    if (bestPacking == rle::kPackingCount) return {};

    ByteWriter out;
    rle::RleHeader header;
    header.type =
        static_cast<uint16_t>(bestPacking | (mirroredSquare ? rle::kMirroredSquareFlag : 0));
    header.width = static_cast<uint16_t>(w);
    header.height = static_cast<uint16_t>(storedRows);
    header.packedLength = static_cast<int32_t>(bestPacked.size());
    header.write(out);
    // Places past the picture's own palette are filled with 0 to reach the packing's fixed size.
    for (int i = 0; i < rle::paletteSize(bestPacking); ++i) {
        out.u16(i < static_cast<int>(image.palette.size()) ? image.palette[i] : 0);
    }
    out.bytes(bestPacked);
    return std::move(out.bytes());
}

std::vector<uint8_t> writeRleTexels(const std::vector<uint16_t>& texels, int width, int height,
                                    bool mirroredSquare, int maxColours) {
    return writeRle(toPalette(texels, width, height, maxColours), mirroredSquare);
}

std::vector<uint8_t> writePaletteFile(const std::vector<uint16_t>& entries) {
    ByteWriter out;
    for (uint16_t e : entries) out.u16(e);
    return std::move(out.bytes());
}
