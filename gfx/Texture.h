#pragma once
// The one texture type of the renderer and of the 2D users: a block of RGB565
// texels, row by row, in which 0 is the transparent key. Loaded from ".rle" files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteReader.h"
#include "gfx/SpanFill.h"

class Texture {
  public:
    // Largest side a texture may have; the game's files use 2 to 256.
    static constexpr int kMaxSide = 1024;

    uint16_t width = 0;
    uint16_t height = 0;
    int32_t widthMask = 0;   // width - 1: wraps u
    int32_t heightMask = 0;  // height - 1: wraps v
    // width x height texels (owned), or null when nothing was loaded; users skip
    // drawing with a texture whose pixels are null. The block always holds at least
    // max(width, height)^2 texels, so readers that take a texture as square stay inside.
    uint16_t* pixels = nullptr;
    int32_t widthLog2 = 0;
    std::string name;  // the path it was loaded from

    Texture() = default;
    // Loads an ".rle" file. allowMirror honours the mirrored-square flag; palettePath
    // (or null) names a palette file that replaces the file's palette; doubleHeight
    // repeats every decoded row twice. A file that cannot be read or is malformed gives
    // an empty texture (null pixels, sides 0).
    Texture(const char* path, bool allowMirror, const char* palettePath = nullptr,
            bool doubleHeight = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Sets the sides, masks and widthLog2 and allocates the texels (cleared to 0).
    // Sides of 0 or above kMaxSide allocate nothing and return false.
    bool allocate(int w, int h);
    // Frees the texels and clears the name.
    void release();

    // Decodes an ".rle" image from rle; palette, when not null, holds raw palette
    // entries that replace the file's own (ignored when it holds too few). False, with
    // an empty texture, for a malformed image.
    bool decode(ByteReader rle, const ByteReader* palette, bool allowMirror, bool doubleHeight);

    // Texel (u, v), wrapped by the masks; 0 when there are no pixels.
    uint16_t texel(int32_t u, int32_t v) const {
        return pixels ? pixels[((v & heightMask) << widthLog2) + (u & widthMask)] : 0;
    }
    // Texels the block holds.
    size_t capacity() const { return capacity_; }

    // The lit (non-zero) columns of each row, for the sprites that skip the black
    // around a glow: row r's lie in litSpans[2r] .. litSpans[2r + 1] (first past
    // last: none). Square textures of 2 to 256 texels only; the sprites trust the
    // table, so measure again after the texels change. Null until measured.
    void measureLitSpans();
    std::unique_ptr<uint8_t[]> litSpans;
    // Rasterizer::bindTexture's last binding of this texture: it holds while the
    // texels and sides are the ones it was made from (it follows from them alone).
    mutable TexelSource binding;

  private:
    void clear();

    size_t capacity_ = 0;
};
