// Fuzzes the reader of "game\champion.cfg": counts and offsets of any value must
// give a file that parses inside its bytes or none; the class lists of a file that
// parsed write back and read again the same.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/ChampionData.h"
#include "tools/ChampionWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChampionData d;
    if (!d.parse(std::vector<uint8_t>(data, data + size))) {
        for (int i = 0; i < champion::kClassListCount; ++i)
            if (!d.classList(i).empty()) std::abort();  // a refused file leaves nothing
        return 0;
    }
    if (!d.classList(-1).empty() || !d.classList(champion::kClassListCount).empty()) std::abort();
    std::array<std::vector<uint8_t>, champion::kClassListCount> lists;
    for (int i = 0; i < champion::kClassListCount; ++i) lists[i] = d.classList(i);
    ChampionData back;
    if (!back.parse(writeChampionConfig(lists))) std::abort();
    for (int i = 0; i < champion::kClassListCount; ++i)
        if (back.classList(i) != lists[i]) std::abort();
    return 0;
}
