/*
 * Decodes by checking the 13-byte header itself and handing the coded data to liblzma's raw LZMA1
 * decoder, with options built from the properties byte and the output size.
 */
#include "core/Lzma.h"

#include <lzma.h>

#include "core/BarFormat.h"

int lzmaDecompress(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize,
                   size_t* produced) {
    if (produced) *produced = 0;
    if (!src || srcSize < static_cast<size_t>(kLzmaHeaderSize) || (!dst && dstSize)) return 1;
    const uint8_t props = src[kLzmaPropertiesOffset];
    if (props >= kLzmaPropertiesLimit) return 1;
    // The high half of the size field must be zero; the low half is not compared with dstSize.
    for (int i = 4; i < 8; ++i)
        if (src[kLzmaUnpackedSizeOffset + i] != 0) return 1;

    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 0)) return 1;
    // The byte is (pb * 5 + lp) * 9 + lc: 93 gives lc 3, lp 0 and pb 2.
    options.lc = props % 9;
    options.lp = (props % 45) / 9;
    options.pb = props / 45;
    if (options.lc + options.lp > LZMA_LCLP_MAX) return 1;
    // No match can reach further back than the bytes produced, so a dictionary of the
    // output size is always enough, whatever the header claims.
    size_t dict = dstSize < LZMA_DICT_SIZE_MIN ? LZMA_DICT_SIZE_MIN : dstSize;
    if (dict > (1u << 30)) return 1;
    options.dict_size = static_cast<uint32_t>(dict);

    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&strm, filters) != LZMA_OK) {
        lzma_end(&strm);
        return 1;
    }
    strm.next_in = src + kLzmaHeaderSize;
    strm.avail_in = srcSize - kLzmaHeaderSize;
    strm.next_out = dst;
    strm.avail_out = dstSize;
    lzma_ret ret = LZMA_OK;
    // A full dst ends the loop, so no end marker is needed. Input that runs out makes lzma_code
    // report LZMA_BUF_ERROR instead of looping.
    while (strm.avail_out > 0) {
        ret = lzma_code(&strm, LZMA_FINISH);
        if (ret != LZMA_OK) break;
    }
    size_t made = dstSize - strm.avail_out;
    lzma_end(&strm);
    if (produced) *produced = made;
    if (made != dstSize) return 1;
    return ret == LZMA_OK || ret == LZMA_STREAM_END ? 0 : 1;
}
