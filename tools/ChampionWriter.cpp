#include "tools/ChampionWriter.h"

#include "core/ByteReader.h"

std::vector<uint8_t> writeChampionConfig(
    const std::array<std::vector<uint8_t>, champion::kClassListCount>& classLists) {
    using namespace champion;
    ByteWriter w;
    w.zeros(kHeaderSize);
    for (int i = 0; i < kClassListCount; ++i) {
        if (classLists[i].size() > 255) return {};
        w.patchU32(kClassListOffsets + 4 * i, static_cast<uint32_t>(w.size()));
        w.u8(static_cast<uint8_t>(classLists[i].size()));
        w.bytes(classLists[i]);
    }
    // Tables A, B and C: no records, their offsets at the end of the file.
    const uint32_t end = static_cast<uint32_t>(w.size());
    w.patchU32(kOffsetA, end);
    w.patchU32(kOffsetB, end);
    w.patchU32(kOffsetC, end);
    return w.bytes();
}
