/*
 * Builds the help and about documents from UTF-8 text sources and stops the whole run if any
 * language fails its checks. The generator calls buildDocuments, which reads each source, parses
 * it into records, compares them with the English ones and serialises the result. Problems are
 * gathered as strings in lists the callers own, so one run reports as many as it can.
 * shippedLanguageCodes() has to yield "en" before the other languages, since its records are their
 * reference.
 */
#include "tools/gen/HelpTexts.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frontend/HelpTextFormat.h"
#include "tools/DataRegistry.h"
#include "tools/LanguageWriter.h"
#include "tools/gen/LanguageContent.h"

namespace {

// The marker a record starts with ("" for none), longest first.
std::string markerOf(const std::string& record) {
    for (const char* m : {helpformat::kPortrait, helpformat::kLandscape, helpformat::kPage,
                          helpformat::kGap, helpformat::kVersion, helpformat::kTitle}) {
        const std::string marker = m;
        // compare() cuts its range to the record's length, so a record shorter than the marker,
        // even an empty one, just fails to match.
        if (record.compare(0, marker.size(), marker) == 0) return marker;
    }
    return "";
}

// The key placeholders of a record, in order.
std::vector<std::string> placeholdersOf(const std::string& record) {
    std::vector<std::string> found;
    for (size_t at = record.find("[K"); at != std::string::npos; at = record.find("[K", at + 1))
        if (at + 3 < record.size() && record[at + 2] >= '0' && record[at + 2] <= '8' &&
            record[at + 3] == ']')
            found.push_back(record.substr(at, 4));
    return found;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    // An empty file inserts nothing here but still counts as read, giving a document without
    // records.
    content << in.rdbuf();
    out = content.str();
    return true;
}

}  // namespace

DocumentRecords parseDocumentSource(const std::string& utf8, std::vector<std::string>& errors) {
    DocumentRecords records;
    std::string record;
    bool open = false;
    int line = 0;
    auto close = [&] {
        // Without the open flag, several blank lines in a row would each add an empty record.
        if (open) records.push_back(record);
        record.clear();
        open = false;
    };
    for (size_t start = 0; start < utf8.size();) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos) end = utf8.size();
        std::string text = utf8.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Skipped before the blank-line test, so a comment inside a paragraph does not split the
        // record; it still counts in the line numbers.
        if (!text.empty() && text[0] == '#') continue;
        if (text.empty()) {
            close();
            continue;
        }
        std::string bytes, why;
        if (!fontBytesOf(text, bytes, why)) {
            // The bad line is left out and parsing goes on, so later lines are checked too.
            errors.push_back("line " + std::to_string(line) + ": " + why);
            continue;
        }
        if (open) record += helpformat::kLineEnd;
        record += bytes;
        open = true;
    }
    // The last paragraph may end at the end of the file, with no blank line after it.
    close();
    return records;
}

std::vector<uint8_t> writeDocument(const DocumentRecords& records) {
    std::vector<uint8_t> bytes;
    for (const std::string& r : records) {
        bytes.insert(bytes.end(), r.begin(), r.end());
        bytes.push_back(static_cast<uint8_t>(helpformat::kRecordEnd));
    }
    return bytes;
}

std::vector<std::string> compareDocuments(const DocumentRecords& reference,
                                          const DocumentRecords& translation) {
    std::vector<std::string> problems;
    if (reference.size() != translation.size())
        problems.push_back(std::to_string(translation.size()) + " records where English has " +
                           std::to_string(reference.size()));
    // Records are paired by position, so one dropped early can also cause mismatches in those
    // after it.
    const size_t n = std::min(reference.size(), translation.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string where = "record " + std::to_string(i + 1);
        if (markerOf(reference[i]) != markerOf(translation[i]))
            problems.push_back(where + ": marker \"" + markerOf(translation[i]) +
                               "\" where English has \"" + markerOf(reference[i]) + "\"");
        if (placeholdersOf(reference[i]) != placeholdersOf(translation[i]))
            problems.push_back(where + ": its key placeholders differ from English");
    }
    return problems;
}

bool buildDocuments(const std::string& folder, std::vector<DocumentFile>& files,
                    std::vector<std::string>& errors) {
    files.clear();
    // errors may already hold entries from the caller; only those added here make the result
    // false.
    const size_t errorsBefore = errors.size();
    struct Kind {
        const char* folder;
        const char* base;
    } kinds[] = {{"help", helpformat::kHelpBase}, {"about", helpformat::kAboutBase}};
    for (const Kind& kind : kinds) {
        // Starts empty for each kind. If the English source cannot be read, each translation that
        // has records reports a count mismatch.
        DocumentRecords english;
        for (const std::string& code : shippedLanguageCodes()) {
            const std::string path = folder + "/" + kind.folder + "/" + code + ".txt";
            std::string source;
            if (!readFile(path, source)) {
                errors.push_back(path + ": cannot be read");
                continue;
            }
            std::vector<std::string> problems;
            DocumentRecords records = parseDocumentSource(source, problems);
            if (code == "en")
                english = records;
            else
                for (const std::string& p : compareDocuments(english, records))
                    problems.push_back(p);
            for (const std::string& p : problems) errors.push_back(path + ": " + p);
            // Added even when problems were found, so files is fit for use only after a true
            // result.
            files.push_back(
                {std::string(kind.base) + code + helpformat::kSuffix, writeDocument(records)});
        }
    }
    return errors.size() == errorsBefore;
}

KORVANE_GENERATOR(helpDocuments) {
    std::vector<DocumentFile> files;
    std::vector<std::string> errors;
    if (!buildDocuments(textSourceFolder(), files, errors)) {
        // A translation that has lost a page would show the player another text: refuse.
        for (const std::string& e : errors) std::fprintf(stderr, "data builder: %s\n", e.c_str());
        std::exit(1);
    }
    for (DocumentFile& f : files) out.add(f.path, std::move(f.bytes));
}
