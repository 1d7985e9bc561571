#pragma once
// Layout of the help and about documents, shared by the game's reader
// (frontend/HelpText.cpp) and the data builder's writer (tools/gen/HelpTexts.cpp):
// "game\help" or "game\about" + the language code + ".txt", 8-bit (Windows-1252)
// text cut into records, each ending with a NUL (the end of the data also ends
// one). A record may start with a marker that applies to all of its lines; its
// lines are separated by line feeds, and a line feed at a record's very end starts
// one more, empty line. Markers count only at the start of a record.
namespace helpformat {

constexpr const char* kHelpBase = "game\\help";
constexpr const char* kAboutBase = "game\\about";
constexpr const char* kSuffix = ".txt";

constexpr char kRecordEnd = '\0';
constexpr char kLineEnd = '\n';

constexpr const char* kTitle = "*";        // the record's lines are titles
constexpr const char* kPage = "%%";        // titles; help: a new page, every orientation
constexpr const char* kPortrait = "%P%";   // help: a new page shown in portrait
constexpr const char* kLandscape = "%L%";  // help: a new page shown only in landscape
constexpr const char* kGap = "%N";         // a gap; the rest of the record is ignored
constexpr const char* kVersion = "%V";     // about: the version line; the rest is ignored

}  // namespace helpformat
