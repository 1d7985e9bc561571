// Writes the default data set into a folder (default: "data" next to this program) and
// checks that every file the game asks for is in it.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/HostFiles.h"
#include "tools/DataBuilder.h"
#include "tools/RequiredFiles.h"

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : host::executableDir() + "/data";
    try {
        if (!writeDataSet(out)) {
            std::fprintf(stderr, "korvane_databuilder: could not write the data set to %s\n",
                         out.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane_databuilder: %s\n", e.what());
        return 1;
    }
    std::vector<std::string> missing = missingRequiredFiles(out, requiredFiles());
    for (const std::string& name : missing)
        std::fprintf(stderr, "korvane_databuilder: the data set lacks %s\n", name.c_str());
    return missing.empty() ? 0 : 1;
}
