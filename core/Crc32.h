#pragma once
// The common CRC-32 (reflected polynomial 0xEDB88320, initial and final value
// 0xFFFFFFFF), as zlib computes it: the checksum that guards the save file.
#include <cstddef>
#include <cstdint>

// The CRC of data, continued from the CRC of the bytes before it (0 for none).
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
