#pragma once
// The common CRC-32 (reflected polynomial 0xEDB88320, initial and final value
// 0xFFFFFFFF): the checksum that guards the save file.
#include <cstddef>
#include <cstdint>

uint32_t crc32(const uint8_t* data, size_t size);
