// Fuzzes the save block reader: the set-up count checks and the parse of every
// field. A block that passes the checks must parse, clamp and write back intact.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace profile_format;
    static Profile profile;
    std::memset(profile.block, 0, kBlockSize);
    std::memcpy(profile.block, data, size < kBlockSize ? size : kBlockSize);
    if (!Profile::checkBlock(profile.block)) return 0;
    profile.parseBlock(CarCatalogue{});
    if (profile.ownedSetups.size() + profile.modelSetups.size() > kMaxListedSetups) std::abort();
    if (profile.language < 0 || profile.language >= Profile::kLanguageCount) std::abort();
    uint8_t before[kBlockSize];
    std::memcpy(before, profile.block, kBlockSize);
    if (!profile.writeBlock()) std::abort();
    // The bytes after the written part are kept.
    size_t end = writtenSize(profile.ownedSetups.size(), profile.modelSetups.size());
    if (std::memcmp(before + end, profile.block + end, kBlockSize - end) != 0) std::abort();
    return 0;
}
