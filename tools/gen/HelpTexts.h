#pragma once
// The help and about documents of the data set (layout in frontend/HelpTextFormat.h),
// made from readable sources: tools/texts/help/<code>.txt and
// tools/texts/about/<code>.txt for each shipped language.
//
// A source is UTF-8. Lines starting with '#' are comments. One record a paragraph:
// its lines are the record's lines, and an empty line ends it. A record's marker is
// written at the start of its first line ("%P%Controls", "%N"). Every character must
// be one the game's fonts draw; it is stored as its Windows-1252 byte.
#include <cstdint>
#include <string>
#include <vector>

using DocumentRecords = std::vector<std::string>;  // 8-bit records, without their NULs

// Parses a source; every problem is appended to errors as "line N: why".
DocumentRecords parseDocumentSource(const std::string& utf8, std::vector<std::string>& errors);
// The file: each record followed by its NUL.
std::vector<uint8_t> writeDocument(const DocumentRecords& records);
// What a translation does not share with the reference (English): the number of
// records, and each record's marker and key placeholders ([K0] .. [K8], in order).
std::vector<std::string> compareDocuments(const DocumentRecords& reference,
                                          const DocumentRecords& translation);

struct DocumentFile {
    std::string path;  // "game\help" or "game\about" + code + ".txt"
    std::vector<uint8_t> bytes;
};
// Reads and checks both documents of every shipped language from folder (the
// folder of the text sources); false with the problems in errors.
bool buildDocuments(const std::string& folder, std::vector<DocumentFile>& files,
                    std::vector<std::string>& errors);
