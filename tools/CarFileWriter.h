#pragma once
// Writer of the car file "cars\<name>.cfg" (layout in world/CarFileFormat.h).
#include <cstdint>
#include <vector>

#include "world/CarFileFormat.h"

// The file's bytes, field by field as parseCarFile reads them. Empty when the
// record cannot be stored: a gear count outside 2..10, more than 16 names of a
// kind, or a name too long for a 64-byte path.
std::vector<uint8_t> writeCarFile(const CarFile& f);
