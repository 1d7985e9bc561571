/*
 * Continues a CRC-32 through zlib; empty input returns the running value unchanged, without
 * touching the pointer.
 */
#include "core/Crc32.h"

#include <zlib.h>

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    if (size == 0) return crc;
    return static_cast<uint32_t>(crc32_z(crc, data, size));
}
