#pragma once
// Decoder of the LZMA-alone streams in compressed archive entries.
#include <cstddef>
#include <cstdint>

// Decodes the LZMA-alone stream src (13-byte header, then range-coded data) until dst holds
// dstSize bytes. 0 when exactly dstSize bytes were produced, 1 on any error: a refused
// header (properties byte 225 or more, a size field above 32 bits, or a literal-context
// setting lc + lp above 4, which the decoder does not support), corrupt data, or data
// that ends before dstSize bytes. produced (if given) receives the number of bytes made.
int lzmaDecompress(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize,
                   size_t* produced = nullptr);
