#include "tools/RequiredFiles.h"

#include "app/ArchiveIndex.h"
#include "platform/HostFiles.h"

const std::vector<RequiredFile>& requiredFiles() {
    // Each loader adds the names it opens here, as the code spells them.
    static const std::vector<RequiredFile> names = {};
    return names;
}

std::vector<std::string> missingRequiredFiles(const std::string& folder,
                                              const std::vector<RequiredFile>& list) {
    const std::string previous = host::dataRoot();
    host::setDataRoot(folder);
    ArchiveIndex::discard();
    std::vector<std::string> missing;
    for (const RequiredFile& file : list) {
        Stream* s = openStream(file.name, file.flags);
        if (!s) missing.push_back(file.name);
        closeStream(&s);
    }
    ArchiveIndex::discard();
    host::setDataRoot(previous);
    return missing;
}
