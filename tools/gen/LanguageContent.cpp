/*
 * Turns one text source per language into the language files of the game data. Each source is read
 * whole, parsed, compared with the English texts and written out as a table. Problems are gathered
 * across the languages before the build gives up, and the generator adds its files only when there
 * were none.
 */
#include "tools/gen/LanguageContent.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/LanguageFormat.h"
#include "tools/DataRegistry.h"

#ifndef KORVANE_TEXTS_DIR
#error "KORVANE_TEXTS_DIR names the folder of the text sources"
#endif

const std::vector<std::string>& shippedLanguageCodes() {
    // English must stay first: the loop below compares each later language with the texts parsed
    // in its turn.
    static const std::vector<std::string> codes = {"en", "fr", "de", "sp", "it"};
    return codes;
}

std::string textSourceFolder() { return KORVANE_TEXTS_DIR; }

bool buildLanguageFiles(const std::string& folder, std::vector<LanguageFileOut>& files,
                        std::vector<std::string>& errors) {
    files.clear();
    // The caller's list may already hold entries, so only growth during this call counts as
    // failure.
    size_t errorsBefore = errors.size();
    TextSource english;
    for (const std::string& code : shippedLanguageCodes()) {
        std::string path = folder + "/" + code + ".txt";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errors.push_back(path + ": cannot be read");
            continue;
        }
        std::ostringstream content;
        content << in.rdbuf();
        std::vector<std::string> problems;
        TextSource texts = parseTextSource(content.str(), problems);
        if (code == "en")
            english = texts;
        else
            for (const std::string& p : compareWithReference(english, texts)) problems.push_back(p);
        for (const std::string& p : problems) errors.push_back(path + ": " + p);
        // A language with problems is still added here, so the files are usable only when the
        // result is true.
        files.push_back({std::string(kLanguagePathPrefix) + code + kLanguagePathSuffix,
                         writeLanguageFile(textTable(texts))});
    }
    return errors.size() == errorsBefore;
}

KORVANE_GENERATOR(languageFiles) {
    std::vector<LanguageFileOut> files;
    std::vector<std::string> errors;
    if (!buildLanguageFiles(textSourceFolder(), files, errors)) {
        // A language that lacks a text would show the player empty labels: refuse.
        for (const std::string& e : errors) std::fprintf(stderr, "data builder: %s\n", e.c_str());
        std::exit(1);
    }
    for (LanguageFileOut& f : files) out.add(f.path, std::move(f.bytes));
}
