#pragma once
// The content check of the data builder: every name the game's code asks for must be
// found in the written data set, the way the game looks it up.
#include <string>
#include <vector>

#include "core/DataFiles.h"

struct RequiredFile {
    const char* name;
    int flags = kOpenDataFile;  // as the game opens it
};

// Every name the game's loaders ask for (tools/RequiredFiles.cpp).
const std::vector<RequiredFile>& requiredFiles();

// The names of list that the data set in folder does not hold (empty when all are there).
std::vector<std::string> missingRequiredFiles(const std::string& folder,
                                              const std::vector<RequiredFile>& list);
