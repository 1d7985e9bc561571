// The default "textures\Fonth5w6.fnt": a 5 x 6 pixel font of our own design.
// Capitals and digits stand on rows 0-4, small letters have their x-height on rows
// 1-4, and row 5 holds descenders and cedillas. Accented letters are composed from
// a body and a one-row mark on row 0.
#include "tools/gen/SmallFont.h"

#include <cstring>
#include <string>

#include "tools/DataRegistry.h"

namespace {

constexpr int kRows = 6;

struct GlyphArt {
    unsigned char code;
    const char* art;  // rows from row 0, separated by '/'; '#' set, anything else clear
};

// Glyphs drawn as they stand. Rows not given are blank.
const GlyphArt kGlyphs[] = {
    {'!', "#/#/#//#"},
    {'"', "#.#/#.#"},
    {'#', ".#.#./#####/.#.#./#####/.#.#."},
    {'$', ".###./#.#../.###./..#.#/.###."},
    {'%', "##..#/##.#./..#../.#.##/#..##"},
    {'&', ".#../#.#./.#../#.#./.#.#"},
    {'\'', "#/#"},
    {'(', ".#/#./#./#./.#"},
    {')', "#./.#/.#/.#/#."},
    {'*', "/#.#/.#./#.#"},
    {'+', "/.#./###/.#."},
    {',', "////.#/#."},
    {'-', "//###"},
    {'.', "////#"},
    {'/', "..#/..#/.#./#../#.."},
    {'0', ".##./#..#/#..#/#..#/.##."},
    {'1', ".#../##../.#../.#../###."},
    {'2', "###./...#/.##./#.../####"},
    {'3', "###./...#/.##./...#/###."},
    {'4', "#..#/#..#/####/...#/...#"},
    {'5', "####/#.../###./...#/###."},
    {'6', ".##./#.../###./#..#/.##."},
    {'7', "####/...#/..#./.#../.#.."},
    {'8', ".##./#..#/.##./#..#/.##."},
    {'9', ".##./#..#/.###/...#/.##."},
    {':', "/#//#"},
    {';', "/.#//.#/#."},
    {'<', "..#/.#./#../.#./..#"},
    {'=', "/###//###"},
    {'>', "#../.#./..#/.#./#.."},
    {'?', ".##./#..#/..#.//..#."},
    {'@', ".###./#...#/#.###/#.#.#/#.##./.###."},
    {'A', ".##./#..#/####/#..#/#..#"},
    {'B', "###./#..#/###./#..#/###."},
    {'C', ".###/#.../#.../#.../.###"},
    {'D', "###./#..#/#..#/#..#/###."},
    {'E', "####/#.../###./#.../####"},
    {'F', "####/#.../###./#.../#..."},
    {'G', ".###/#.../#.##/#..#/.###"},
    {'H', "#..#/#..#/####/#..#/#..#"},
    {'I', "###/.#./.#./.#./###"},
    {'J', "...#/...#/...#/#..#/.##."},
    {'K', "#..#/#.#./##../#.#./#..#"},
    {'L', "#.../#.../#.../#.../####"},
    {'M', "#...#/##.##/#.#.#/#...#/#...#"},
    {'N', "#..#/##.#/#.##/#..#/#..#"},
    {'O', ".###./#...#/#...#/#...#/.###."},
    {'P', "###./#..#/###./#.../#..."},
    {'Q', ".###./#...#/#...#/#..#./.##.#"},
    {'R', "###./#..#/###./#.#./#..#"},
    {'S', ".###/#.../.##./...#/###."},
    {'T', "#####/..#../..#../..#../..#.."},
    {'U', "#..#/#..#/#..#/#..#/.##."},
    {'V', "#...#/#...#/#...#/.#.#./..#.."},
    {'W', "#...#/#...#/#.#.#/##.##/#...#"},
    {'X', "#..#/#..#/.##./#..#/#..#"},
    {'Y', "#...#/.#.#./..#../..#../..#.."},
    {'Z', "####/...#/.##./#.../####"},
    {'[', "##/#./#./#./##"},
    {'\\', "#../#../.#./..#/..#"},
    {']', "##/.#/.#/.#/##"},
    {'^', ".#./#.#"},
    {'_', "/////####"},
    {'`', "#./.#"},
    {'a', "/.###/#..#/#..#/.###"},
    {'b', "#.../###./#..#/#..#/###."},
    {'c', "/.###/#.../#.../.###"},
    {'d', "...#/.###/#..#/#..#/.###"},
    {'e', "/.##./####/#.../.###"},
    {'f', ".##/#../##./#../#.."},
    {'g', "/.###/#..#/#..#/.###/###."},
    {'h', "#.../###./#..#/#..#/#..#"},
    {'i', "#//#/#/#"},
    {'j', ".#//.#/.#/.#/#."},
    {'k', "#.../#..#/#.#./###./#..#"},
    {'l', "#./#./#./#./.#"},
    {'m', "/####./#.#.#/#.#.#/#.#.#"},
    {'n', "/###./#..#/#..#/#..#"},
    {'o', "/.##./#..#/#..#/.##."},
    {'p', "/###./#..#/#..#/###./#..."},
    {'q', "/.###/#..#/#..#/.###/...#"},
    {'r', "/#.##/##../#.../#..."},
    {'s', "/.###/##../..##/###."},
    {'t', ".#./###/.#./.#./..#"},
    {'u', "/#..#/#..#/#..#/.###"},
    {'v', "/#.#/#.#/#.#/.#."},
    {'w', "/#...#/#.#.#/#.#.#/.#.#."},
    {'x', "/#..#/.##./.##./#..#"},
    {'y', "/#..#/#..#/#..#/.###/###."},
    {'z', "/####/..#./.#../####"},
    {'{', ".##/.#./#../.#./.##"},
    {'|', "#/#/#/#/#/#"},
    {'}', "##./.#./..#/.#./##."},
    {'~', "/.#.#/#.#."},
    {0xA1, "#//#/#/#/#"},                     // inverted exclamation
    {0xAA, ".##/#.#/.##//###"},               // feminine ordinal
    {0xAB, "/.#..#/#..#./.#..#"},             // left guillemet
    {0xB0, ".#./#.#/.#."},                    // degree
    {0xBA, ".#./#.#/.#.//###"},               // masculine ordinal
    {0xBB, "/#..#./.#..#/#..#."},             // right guillemet
    {0xBF, "..#.//..#./.#../#..#/.##."},      // inverted question mark
    {0xC7, ".###/#.../#.../#.../.###/..#."},  // C cedilla
    {0xDF, ".##./#..#/#.#./#..#/#.#./#..."},  // sharp s
    {0xE7, "/.###/#.../#.../.###/..#."},      // c cedilla
};

enum Mark { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis };

// One-row marks by body width (3, 4 or 5 pixels).
const char* markRow(Mark m, int width) {
    static const char* const rows[5][3] = {
        {"#..", ".#..", ".#..."},  // grave: left of the middle
        {"..#", "..#.", "...#."},  // acute: right of the middle
        {"###", ".##.", ".###."},  // circumflex: a cap over the middle
        {"###", "####", "#####"},  // tilde: a bar (only n and a few vowels carry one)
        {"#.#", "#..#", ".#.#."},  // diaeresis: two dots
    };
    return rows[m][width - 3];
}

// Bodies that take a mark on row 0: three-row forms on rows 2-4, so that a blank row
// keeps the mark apart from the letter and an accented letter is as tall as a capital
// (the capital E keeps four rows: three full rows would read as a block).
struct Body {
    char letter;
    const char* rows;  // from row 1
};
const Body kBodies[] = {
    {'A', "/.##./####/#..#"},    {'E', "####/###./#.../####"},  {'I', "/###/.#./###"},
    {'N', "/##.#/#.##/#..#"},    {'O', "/.###./#...#/.###."},   {'U', "/#..#/#..#/.##."},
    {'Y', "/#...#/.#.#./..#.."}, {'a', "/.###/#..#/.###"},      {'e', "/###/##./###"},
    {'i', "/.#./.#./.#."},       {'n', "/###./#..#/#..#"},      {'o', "/.##./#..#/.##."},
    {'u', "/#..#/#..#/.###"},    {'y', "/#..#/#..#/.###/###."},
};

struct Composed {
    unsigned char code;
    char letter;
    Mark mark;
};
const Composed kComposed[] = {
    {0xC0, 'A', kGrave},      {0xC1, 'A', kAcute},      {0xC2, 'A', kCircumflex},
    {0xC3, 'A', kTilde},      {0xC4, 'A', kDiaeresis},  {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute},      {0xCA, 'E', kCircumflex}, {0xCB, 'E', kDiaeresis},
    {0xCC, 'I', kGrave},      {0xCD, 'I', kAcute},      {0xCE, 'I', kCircumflex},
    {0xCF, 'I', kDiaeresis},  {0xD1, 'N', kTilde},      {0xD2, 'O', kGrave},
    {0xD3, 'O', kAcute},      {0xD4, 'O', kCircumflex}, {0xD5, 'O', kTilde},
    {0xD6, 'O', kDiaeresis},  {0xD9, 'U', kGrave},      {0xDA, 'U', kAcute},
    {0xDB, 'U', kCircumflex}, {0xDC, 'U', kDiaeresis},  {0xDD, 'Y', kAcute},
    {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},      {0xE2, 'a', kCircumflex},
    {0xE3, 'a', kTilde},      {0xE4, 'a', kDiaeresis},  {0xE8, 'e', kGrave},
    {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex}, {0xEB, 'e', kDiaeresis},
    {0xEC, 'i', kGrave},      {0xED, 'i', kAcute},      {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},  {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute},      {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},
    {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},      {0xFA, 'u', kAcute},
    {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},
};

// Sets the glyph of code from '/'-separated rows; its advance is its width plus one.
void putGlyph(FntFont& font, unsigned char code, const std::string& art) {
    std::vector<uint8_t> rows(kRows, 0);
    int width = 0, row = 0, col = 0;
    for (char ch : art) {
        if (ch == '/') {
            ++row;
            col = 0;
            continue;
        }
        if (row < kRows && col < 8 && ch == '#') rows[row] |= static_cast<uint8_t>(0x80 >> col);
        ++col;
        if (col > width) width = col;
    }
    font.advance[code] = static_cast<uint8_t>(width + 1);
    font.rows[code] = rows;
}

}  // namespace

FntFont makeSmallFont() {
    FntFont font;
    font.rowFactorA = kRows;
    font.rowFactorB = 1;
    for (const GlyphArt& g : kGlyphs) putGlyph(font, g.code, g.art);
    for (const Composed& c : kComposed) {
        for (const Body& b : kBodies) {
            if (b.letter != c.letter) continue;
            const char* firstRow = b.rows[0] == '/' ? b.rows + 1 : b.rows;
            const int width = static_cast<int>(std::strchr(firstRow, '/') - firstRow);
            putGlyph(font, c.code, std::string(markRow(c.mark, width)) + "/" + b.rows);
        }
    }
    // A space is blank; digits share one advance so that numbers line up.
    constexpr int kSpace = ' ';
    font.advance[kSpace] = 3;
    font.rows[kSpace].assign(kRows, 0);
    for (int d = '0'; d <= '9'; ++d) font.advance[d] = 5;
    return font;
}

KORVANE_GENERATOR(smallFont) {
    out.add(fnt::kSmallFontPath, writeFnt(makeSmallFont()));
}
