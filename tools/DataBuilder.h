#pragma once
#include <string>

#include "tools/DataRegistry.h"

// The archive (index into kArchiveNames) a file of the data set goes into: cars in the
// car archives, each track folder in one of the track archives, sounds in "sounds.bar",
// everything else in "main.bar".
int archiveFor(const std::string& path);

// Runs every generator and writes the data set into folder; false on any failure.
bool writeDataSet(const std::string& folder);
// Writes the files of sink: the twelve archives (all of them, empty ones too) and the
// Placement::Plain files beside them. False, with a message on stderr, for a name that is
// empty, unsafe or given twice (any case), or on any I/O failure.
bool writeDataSet(const std::string& folder, DataSink& sink);
