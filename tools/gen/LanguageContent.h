#pragma once
// The language files of the data set, made from the readable sources
// tools/texts/<code>.txt (English, French, German, Spanish and Italian; the two
// Chinese languages are never offered and fall back to English).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/LanguageWriter.h"

struct LanguageFileOut {
    std::string path;  // "Game\lang" + code + ".txt"
    std::vector<uint8_t> bytes;
};

// The languages that ship, by code.
const std::vector<std::string>& shippedLanguageCodes();

// Reads the sources from folder and checks them: each must parse, and each
// translation must hold exactly the texts that English holds. False (with the
// problems in errors) when anything is wrong.
bool buildLanguageFiles(const std::string& folder, std::vector<LanguageFileOut>& files,
                        std::vector<std::string>& errors);

// The folder of the sources in this build.
std::string textSourceFolder();
