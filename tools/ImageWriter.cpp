/*
 * Turns a Canvas into one of two picture forms and serialises them. The paletted path cuts each
 * opaque pixel to 12 bits, counts the colours, reduces them by median cut and maps each pixel to
 * the nearest entry; the run path keeps alpha and stores one span of pixels per row. The writers
 * check the picture before emitting bytes and return an empty vector on a bad one, so callers must
 * test for that.
 */
#include "tools/ImageWriter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Rounds to the nearest of 16 levels and clamps: 0.5 gives 7.5, so 8, and 1.2 gives 18, so 15.
int nibble(float v) {
    return std::clamp(static_cast<int>(std::lround(v * 15.0f)), 0, 15);
}

uint16_t rgb444(const Rgba& c) {
    return static_cast<uint16_t>(nibble(c.r) << 8 | nibble(c.g) << 4 | nibble(c.b));
}

// Median cut of 12-bit colours (with their pixel counts) down to n entries.
std::vector<uint16_t> reduceColours(const std::map<uint16_t, int>& counts, size_t n) {
    std::vector<uint16_t> palette;
    if (counts.size() <= n) {
        for (auto& [c, k] : counts) palette.push_back(c);
        return palette;
    }
    struct Entry {
        int ch[3];
        int count;
    };
    // The colours start in one box, which is split until there are n; each box then becomes one
    // palette entry.
    std::vector<std::vector<Entry>> boxes(1);
    for (auto& [c, k] : counts) boxes[0].push_back({{c >> 8 & 15, c >> 4 & 15, c & 15}, k});
    // Returns the widest spread of a box over the three channels and passes that channel back; on
    // a tie the earlier channel stays.
    auto range = [](const std::vector<Entry>& box, int& channel) {
        int best = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 15, hi = 0;
            for (const Entry& e : box) lo = std::min(lo, e.ch[ch]), hi = std::max(hi, e.ch[ch]);
            if (hi - lo > best) best = hi - lo, channel = ch;
        }
        return best;
    };
    while (boxes.size() < n) {
        size_t pick = 0;
        int pickRange = -1, pickChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int ch = 0;
            // A box of one colour cannot be split, so it ranks below the others.
            int r = boxes[i].size() > 1 ? range(boxes[i], ch) : -1;
            if (r > pickRange) pickRange = r, pick = i, pickChannel = ch;
        }
        if (pickRange <= 0) break;
        std::vector<Entry>& box = boxes[pick];
        std::stable_sort(box.begin(), box.end(), [pickChannel](const Entry& a, const Entry& b) {
            return a.ch[pickChannel] < b.ch[pickChannel];
        });
        long total = 0, half = 0;
        for (const Entry& e : box) total += e.count;
        size_t cut = 1;
        // Finds the first cut where the lower part holds at least half the pixels: counts 5, 1, 1,
        // 1 cut after the first. Counts 1, 1, 1, 5 run to cut = 4, and the clamp brings it back to
        // 3 so that the upper box is not empty.
        for (; cut < box.size(); ++cut) {
            half += box[cut - 1].count;
            if (half * 2 >= total) break;
        }
        cut = std::clamp<size_t>(cut, 1, box.size() - 1);
        // The upper part is copied out and box shortened before push_back, which may move the
        // boxes and leave the reference dangling.
        std::vector<Entry> upper(box.begin() + static_cast<long>(cut), box.end());
        box.resize(cut);
        boxes.push_back(std::move(upper));
    }
    for (const auto& box : boxes) {
        // The average is weighted by pixel count, so common colours pull the entry towards them.
        double sum[3] = {}, total = 0;
        for (const Entry& e : box) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += e.ch[ch] * double(e.count);
            total += e.count;
        }
        int ch[3];
        for (int i = 0; i < 3; ++i) ch[i] = static_cast<int>(std::lround(sum[i] / total));
        palette.push_back(static_cast<uint16_t>(ch[0] << 8 | ch[1] << 4 | ch[2]));
    }
    return palette;
}

// Takes the smallest squared distance over the 4-bit channels; the lower index wins a tie. Entries
// before from are not considered, which keeps opaque pixels off the transparent entry.
int nearest(const std::vector<uint16_t>& palette, size_t from, uint16_t c) {
    int best = static_cast<int>(from);
    long bestD = -1;
    for (size_t i = from; i < palette.size(); ++i) {
        long d = 0;
        for (int shift : {8, 4, 0}) {
            long a = c >> shift & 15, b = palette[i] >> shift & 15;
            d += (a - b) * (a - b);
        }
        if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(i);
    }
    return best;
}

}  // namespace

std::vector<uint8_t> writeBmpImage(const BmpImageData& image) {
    bmpimage::BmpImageHeader h;
    h.bits = image.bits;
    h.width = image.width;
    h.height = image.height;
    // This cast may cut a large size, but the full size is checked below before the header is
    // written.
    h.paletteCount = static_cast<uint16_t>(image.palette.size());
    h.transparentIndex = image.transparentIndex;
    const size_t maxColours = image.bits == 8 ? 256 : image.bits == 4 ? 16 : 0;
    if (maxColours == 0 || !h.sizeOk() || image.palette.size() > maxColours ||
        image.indices.size() != static_cast<size_t>(image.width) * image.height)
        return {};
    for (uint8_t i : image.indices)
        if (i >= image.palette.size()) return {};
    ByteWriter out;
    h.write(out);
    for (uint16_t e : image.palette) out.u16(e);
    if (image.bits == 8) {
        for (uint8_t i : image.indices) out.u8(i);
    } else {
        // Two indices go into a byte, the first in the high nibble, with no padding between rows:
        // 3 x 3 pixels take 5 bytes, the last one's low nibble being 0.
        for (size_t p = 0; p < image.indices.size(); p += 2) {
            const uint8_t lo = p + 1 < image.indices.size() ? image.indices[p + 1] : 0;
            out.u8(static_cast<uint8_t>(image.indices[p] << 4 | lo));
        }
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> writeTgaImage(const TgaImageData& image) {
    ImageFileHeader h;
    h.tag = tgaimage::kTag;
    h.width = image.width;
    h.height = image.height;
    // A run's x and length are stored as int16_t, hence the extra width limit.
    if (!h.countsOk() || image.width > INT16_MAX ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return {};
    auto at = [&](int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; };
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (at(x, y)) {
                if (top < 0) top = y;
                bottom = y;
            }
    std::vector<ImageRun> runs;
    std::vector<uint16_t> pixels;
    // On an all-empty picture top and bottom are both -1, so without top >= 0 the loop would read
    // row -1.
    for (int y = top; top >= 0 && y <= bottom; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x)
            if (at(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        // A row 0, A, 0, B, 0 gives x = 1 and length 3, and stores the 0 between A and B. An empty
        // row still adds a run, which keeps run i at row top + i.
        ImageRun r;
        r.firstPixel = static_cast<int32_t>(pixels.size());
        if (first >= 0) {
            r.x = static_cast<int16_t>(first);
            r.length = static_cast<int16_t>(last - first + 1);
            for (int x = first; x <= last; ++x) pixels.push_back(at(x, y));
        }
        runs.push_back(r);
    }
    h.firstRow = top < 0 ? 0 : top;
    h.rowCount = static_cast<int32_t>(runs.size());
    h.pixelCount = static_cast<int32_t>(pixels.size());
    ByteWriter out;
    h.write(out);
    for (const ImageRun& r : runs) r.write(out);
    for (uint16_t p : pixels) out.u16(p);
    return std::move(out.bytes());
}

BmpImageData bmpFromCanvas(const Canvas& canvas, int bits, Rgba matte) {
    BmpImageData image;
    image.bits = static_cast<uint8_t>(bits);
    image.width = canvas.width();
    image.height = canvas.height();
    const size_t n = static_cast<size_t>(image.width) * image.height;
    std::vector<int> colours(n, -1);  // 12-bit colour, -1 transparent
    std::map<uint16_t, int> counts;
    bool anyTransparent = false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = canvas.at(x, y);
            if (p.a < 0.5f) {
                anyTransparent = true;
                continue;
            }
            uint16_t c = rgb444(mix(matte.withAlpha(1), p.withAlpha(1), p.a));
            if (c == bmpimage::kBlackKeyEntry) c = 0x0F0E;  // that entry is drawn as colour 0
            colours[static_cast<size_t>(y) * image.width + x] = c;
            ++counts[c];
        }
    // The transparent entry takes one palette place: at 4 bits, 15 are left for the other colours.
    const size_t maxColours = (bits == 4 ? 16u : 256u) - (anyTransparent ? 1u : 0u);
    const size_t first = anyTransparent ? 1 : 0;
    if (anyTransparent) {
        image.palette.push_back(bmpimage::kBlackKeyEntry);
        image.transparentIndex = 0;
    }
    for (uint16_t c : reduceColours(counts, maxColours)) image.palette.push_back(c);
    // Remembers the result per colour, so the palette search runs once for each distinct colour.
    std::map<uint16_t, uint8_t> lookup;
    image.indices.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (colours[i] < 0) continue;
        const uint16_t c = static_cast<uint16_t>(colours[i]);
        auto it = lookup.find(c);
        if (it == lookup.end())
            it = lookup.emplace(c, static_cast<uint8_t>(nearest(image.palette, first, c))).first;
        image.indices[i] = it->second;
    }
    return image;
}

TgaImageData tgaFromCanvas(const Canvas& canvas) {
    TgaImageData image;
    image.width = canvas.width();
    image.height = canvas.height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = canvas.at(x, y);
            // Alpha is tested after rounding: 0.03 becomes 0 and the pixel stays empty, while
            // opaque black is 0xF000 and so is not taken for empty.
            const int a = nibble(p.a);
            if (a == 0) continue;
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                static_cast<uint16_t>(a << 12 | rgb444(p));
        }
    return image;
}
