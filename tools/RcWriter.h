#pragma once
// Writer of car description files "Cars\<model>.rc" (layout in world/CarPropertiesFormat.h).
#include <cstdint>
#include <vector>

#include "world/CarPropertiesFormat.h"

// The file of the entries: header, integer entries, text entries, then the
// strings in entry order. Empty when there are more than 127 entries of a kind.
std::vector<uint8_t> writeCarDescription(const RcEntries& entries);
