#pragma once
#include <string>

// Runs every generator and writes the data set into folder; false on any I/O failure.
bool writeDataSet(const std::string& folder);
