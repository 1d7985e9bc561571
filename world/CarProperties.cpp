/*
 * Reads a car description into key lists, then derives the sticker, wheel, neon, palette and body
 * kit data that the accessors hand out. Both constructors end in build, which runs once per object
 * and fills the lists before anything is looked up in them; afterwards the accessors only read.
 * Stickers and wheels are kept as pointers into the strings of entries_, so entries_ must not
 * change once build has run. A missing or malformed description still gives a usable object with
 * defaults, and the palette and body kit files are probed all the same.
 */
#include "world/CarProperties.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/LanguageTexts.h"
#include "core/ByteReader.h"
#include "core/DataFiles.h"

namespace {

constexpr size_t kMaxString = 1024;

// Item codes whose display names are the language texts 953 + position.
const char* const kItemCodes[] = {
    "c300_t0", "c300_t1", "bad",    "bca",    "bdu",    "bf1",    "bfo",     "bbu",    "bch",
    "bra",     "c300",    "cam",    "cha",    "cha_t0", "cha_t1", "che",     "che_t0", "che_t1",
    "cl6",     "cls",     "cob",    "cor",    "cor_t0", "cor_t1", "cou",     "dbr",    "dbr_t0",
    "dbr_t1",  "duc",     "ecl",    "ecl_t0", "ecl_t1", "fx4",    "fx45_t0", "g35",    "g35_t0",
    "g35_t1",  "g35_t2",  "g35_t3", "g35_t4", "gal",    "gol",    "gol_t0",  "gol_t1", "gts",
    "gts_t0",  "gts_t1",  "hel",    "her",    "hu1",    "hu1_t0", "hu1_t1",  "hu3",    "hu3_t0",
    "hum",     "hum_t0",  "hum_t1", "lm2",    "min",    "miu",    "mon",     "mur",    "pol",
    "pom",     "pon",     "ram",    "ram_t0", "ram_t1", "rgt",    "s28",     "s28_t0", "s28_t1",
    "sag",     "sag_t0",  "sag_t1", "sal",    "sky",    "sky_t0", "sky_t1",  "sl65",   "slk",
    "slr",     "sm6",     "spe",    "srt",    "srt_t0", "srt_t1", "vn2",     "w01",    "w02",
    "w03",     "w04",     "w05",    "w06",    "w07",    "w08",    "w09",     "w10",    "w11",
    "w12",     "w13",     "w14",    "w15",    "w16",    "w17",    "w18",     "w19",    "w20",
    "w21",     "w22",     "w23",    "w24",    "w25",    "wrx",    "wrx_t0",  "wrx_t1", "xlr",
    "xlr_t0",  "xlr_t1",  "z350",   "z35_t0", "z35_t1", "zx1",    "sal_t0",  "sal_t1", "cob_t0",
    "cob_t1",  "min2",    "s28_t2", "s28_t3", "s28_t4", "sky_t2", "sky_t3",  "sky_t4", "wrx_t2",
    "wrx_t3",  "wrx_t4",  "z35_t2", "z35_t3", "z35_t4",
};
// itemTextId loops to kItemCount and turns a position into a text number, so the table must have
// exactly that many codes. The order matters too: a code inserted in the middle shifts the text of
// each code after it. The last one, "z35_t4", is 953 + 139 = 1092.
static_assert(sizeof kItemCodes / sizeof kItemCodes[0] == CarProperties::kItemCount, "item table");

// The offset counts from the start of the file. It is compared first because size() - offset is
// unsigned and would wrap to a huge length for an offset past the end.
bool stringAt(const ByteReader& file, uint32_t offset, std::string& out) {
    if (offset > file.size()) return false;
    ByteReader r = file.sub(offset, file.size() - offset);
    return r.cString(out, kMaxString);
}

// Returns -1 for a character that is not a digit, which paletteColour tests for; 'c' gives 12.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool dataFileExists(const std::string& path) {
    Stream* s = openStream(path.c_str(), kOpenDataText);
    bool found = s != nullptr;
    closeStream(&s);
    return found;
}

}  // namespace

// On failure out may hold the entries read before the bad one, so a caller must discard it, as
// build does.
bool parseCarDescription(const uint8_t* data, size_t size, RcEntries& out) {
    using namespace rc_format;
    out = RcEntries();
    ByteReader file(data, size);
    int nInt = file.i8();
    file.u8();
    int nText = file.i8();
    if (!file.ok()) return false;
    // A count byte of 0xFF reads as -1. It has to become 0 before the size below is computed,
    // where a negative sum would convert to an enormous size_t.
    if (nInt < 0) nInt = 0;
    if (nText < 0) nText = 0;
    // One reader covers both entry lists, so the integers must be read first to leave it at the
    // first text entry. With 2 integers and 3 texts it spans 5 * 8 = 40 bytes from offset 4.
    ByteReader table = file.sub(kHeaderSize, size_t(nInt + nText) * kEntrySize);
    if (!table.ok()) return false;
    for (int i = 0; i < nInt; ++i) {
        RcIntEntry e;
        uint32_t key = table.u32();
        e.value = table.i32();
        if (!stringAt(file, key, e.key)) return false;
        out.ints.push_back(std::move(e));
    }
    for (int i = 0; i < nText; ++i) {
        RcTextEntry e;
        uint32_t key = table.u32();
        uint32_t text = table.u32();
        if (!stringAt(file, key, e.key) || !stringAt(file, text, e.text)) return false;
        out.texts.push_back(std::move(e));
    }
    return table.ok();
}

CarProperties::CarProperties(const char* model) {
    std::string path = std::string("Cars\\") + (model ? model : "") + ".rc";
    Stream* s = openStream(path.c_str(), kOpenDataWhole);
    ByteReader bytes = s ? s->contentReader() : ByteReader();
    // The stream is closed only after build, which copies the strings it needs into entries_. A
    // failed open passes null, the case of no description.
    build(model, s && bytes.ok() ? bytes.data() : nullptr, bytes.size(), &dataFileExists);
    closeStream(&s);
}

CarProperties::CarProperties(const char* model, const uint8_t* rc, size_t rcSize,
                             const FileProbe& exists) {
    build(model, rc, rcSize, exists);
}

void CarProperties::build(const char* model, const uint8_t* rc, size_t rcSize,
                          const FileProbe& exists) {
    if (!model) model = "";
    // A malformed description reads like a missing one: empty tables.
    if (rc && parseCarDescription(rc, rcSize, entries_)) {
        loaded_ = true;
    } else {
        entries_ = RcEntries();
    }

    char key[32];
    // The slot is the sticker's own number and gaps stay null, while the count is of filled slots:
    // with only sticker1 and sticker3 the count is 2 and stickerAt(2) is null.
    for (int n = 1; n < kMaxStickers; ++n) {
        std::snprintf(key, sizeof key, "sticker%d", n);
        const char* text = getString(key);
        if (*text) {
            stickers_[n] = text;
            ++stickerCount_;
        }
    }
    // Wheels are packed, unlike stickers: wheelfile0 and wheelfile2 alone become wheels 0 and 1.
    for (int n = 0; n < kMaxWheels; ++n) {
        std::snprintf(key, sizeof key, "wheelfile%d", n);
        const char* text = getString(key);
        if (*text) wheels_[wheelCount_++] = text;
    }
    neonAllowed = 1;
    // The key is inverted: absent or 0 allows neon, any other value forbids it.
    if (hasInt("DisableNeon")) neonAllowed = getInt("DisableNeon") == 0 ? 1 : 0;

    char path[300];
    for (int l = 1; l <= kMaxPalettes; ++l) {
        std::snprintf(path, sizeof path, "Cars\\%s.%02d.p", model, l);
        if (!exists(path)) continue;
        // The k-th palette found takes the colour of key k, whatever its file number.
        std::snprintf(key, sizeof key, "palette%d", paletteCount_ + 1);
        paletteColours_[paletteCount_++] = paletteColour(key);
    }
    // Three characters and the terminator fill prefix exactly. Models that share their first three
    // characters share body kits: "c300" probes "Cars\c30_t0.obj" and so on.
    std::snprintf(prefix, sizeof prefix, "%.3s", model);
    for (int l = 0; l < kMaxBodyKits; ++l) {
        std::snprintf(path, sizeof path, "Cars\\%s_t%d.obj", prefix, l);
        if (exists(path)) ++bodyKitCount_;
    }
}

// The returned pointer belongs to entries_ and lives as long as this object.
const char* CarProperties::getString(const char* key) const {
    for (const RcTextEntry& e : entries_.texts)
        if (e.key == key) return e.text.c_str();
    return "";
}

// A stored 0 and a missing key look the same here; hasInt tells them apart.
int32_t CarProperties::getInt(const char* key) const {
    for (const RcIntEntry& e : entries_.ints)
        if (e.key == key) return e.value;
    return 0;
}

bool CarProperties::hasInt(const char* key) const {
    for (const RcIntEntry& e : entries_.ints)
        if (e.key == key) return true;
    return false;
}

std::string CarProperties::getIntText(const char* key) const {
    return std::to_string(getInt(key));
}

uint16_t CarProperties::paletteColourAt(int i) const {
    // Past the palettes found there is no colour of the file: the default one.
    return i >= 0 && i < paletteCount_ ? paletteColours_[i] : kDefaultColour;
}

// "#F80" gives 15, 8, 0 and so 0x0F80. The first character only counts toward the length; it is
// not compared with '#'.
uint16_t CarProperties::paletteColour(const char* key) const {
    const char* text = getString(key);
    if (std::strlen(text) != 4) return kDefaultColour;
    int r = hexDigit(text[1]), g = hexDigit(text[2]), b = hexDigit(text[3]);
    if (r < 0 || g < 0 || b < 0) return kDefaultColour;
    return static_cast<uint16_t>((r << 8) | (g << 4) | b);
}

std::string CarProperties::bodyKitName(int i) const {
    char name[32];
    std::snprintf(name, sizeof name, "%s_t%d", prefix, i);
    return name;
}

const char* CarProperties::stickerAt(int n) const {
    return n >= 0 && n < kMaxStickers ? stickers_[n] : nullptr;
}

// Fields whose key is absent keep what the caller put in them. vBody counts from one in the file,
// so 1 becomes body 0 and 0 becomes -1.
void CarProperties::fillDefaultSetup(CarSetup& setup) const {
    if (hasInt("vPaint")) setup.paint = getInt("vPaint");
    if (hasInt("vVinyl")) setup.vinyl = getInt("vVinyl");
    if (hasInt("vVinylcolor")) setup.vinylColour = getInt("vVinylcolor");
    if (hasInt("vBody")) setup.body = getInt("vBody") - 1;
    if (hasInt("vNeon")) setup.neon = getInt("vNeon");
}

// "bad" is itself an item code at position 2, so itemDisplayName gives language text 955 for an
// index past the list, not its error string.
const char* CarProperties::wheelFile(int i) const {
    return i >= 0 && i < wheelCount_ ? wheels_[i] : "bad";
}

int CarProperties::itemTextId(const std::string& name) {
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF. "CAM" becomes "cam", position 11, text 964.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kItemCount; ++i)
        if (lower == kItemCodes[i]) return kFirstItemText + i;
    return -1;
}

std::string CarProperties::itemText(int id) {
    return getText(id);
}

std::string CarProperties::itemDisplayName(int i) const {
    int id = itemTextId(wheelFile(i));
    if (id < 0) return "@@ BAD NAME @@";
    return itemText(id);
}
