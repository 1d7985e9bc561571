// Writes the default data set into a folder (default: "data" next to this program).
#include <cstdio>
#include <string>

#include "platform/HostFiles.h"
#include "tools/DataBuilder.h"

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : host::executableDir() + "/data";
    if (!writeDataSet(out)) {
        std::fprintf(stderr, "korvane_databuilder: could not write the data set to %s\n", out.c_str());
        return 1;
    }
    return 0;
}
