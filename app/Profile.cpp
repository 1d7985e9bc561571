/*
 * Keeps the player's profile and moves it between its fields, a fixed-size block and the save
 * file, which is that block followed by its CRC. Loading goes from file to block to fields:
 * readFileState accepts only an image that passes checkFile, parseBlock spreads it over the fields
 * and clampLoaded brings them into range. Saving goes the other way through writeBlock and
 * writeFile. load must run first, since it decides whether the save, the backup or defaults are
 * used and sets the two flags that save obeys. Files are replaced through a temporary copy, and a
 * damaged save is renamed rather than overwritten.
 */
#include "app/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Crc32.h"
#include "core/DataFiles.h"
#include "core/Platform.h"
#include "world/CarProperties.h"
#include "world/TuningConfig.h"

namespace {

using namespace profile_format;

template <typename T>
T clampTo(T v, T lo, T hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters.
uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The whole content of a plain file of the data folder.
bool readPlainFile(const char* name, std::vector<uint8_t>& out) {
    return readDataFile(name, kOpenPlainWhole, out);
}

// The first bytes of a save file (at most its size): Good when they were read, else
// Missing or Unreadable.
SaveFileState readSaveImage(const char* name, std::vector<uint8_t>& out) {
    out.clear();
    Stream* s = openStream(name, kStreamPlainOnly | kStreamRead | kStreamBinary);
    // The distinction decides what load may do: a missing save may be created, while one that
    // exists but cannot be opened must not be replaced.
    if (!s) return dataFileMissing(name) ? SaveFileState::Missing : SaveFileState::Unreadable;
    const int32_t size = s->size();
    bool ok = size >= 0;
    if (ok) {
        out.resize(std::min<size_t>(static_cast<size_t>(size), kFileSize));
        // An empty file counts as Good with no bytes here; checkFile then calls it Damaged because
        // it is too short.
        ok = out.empty() || s->readBytes(out.data(), out.size());
    }
    closeStream(&s);
    if (!ok) out.clear();
    return ok ? SaveFileState::Good : SaveFileState::Unreadable;
}

// Writes the bytes as name so that name is at every moment either its old content
// or the new one: a temporary file is written, flushed, read back and only then
// renamed over name. A failure leaves name as it was. With aside, the old name is
// renamed to aside just before (a damaged save is kept, never deleted).
bool writePlainFileSafely(const char* name, const uint8_t* bytes, size_t size,
                          const char* aside = nullptr) {
    std::string temp = std::string(name) + ".tmp";
    Stream* s = openStream(temp.c_str(), kOpenPlainWrite);
    if (!s) return false;
    bool ok = s->writeBytes(bytes, size);
    s->flush();
    // The file must be closed before it is opened again for the read-back.
    closeStream(&s);
    // A full disk may only show when the buffered bytes reach it: check what landed.
    std::vector<uint8_t> back;
    ok = ok && readPlainFile(temp.c_str(), back) && back.size() == size &&
         std::memcmp(back.data(), bytes, size) == 0;
    // If the rename fails because there is no old file, there is nothing to keep and the write may
    // go on.
    if (ok && aside) ok = renameDataFile(name, aside) || dataFileMissing(name);
    if (ok) ok = renameDataFile(temp.c_str(), name);
    // Every failure after the temporary file was opened ends here, so no partial copy is left to
    // be taken for a save.
    if (!ok) deleteDataFile(temp.c_str());
    return ok;
}

// The scan stops at the end of the slot, so a name that fills it without a NUL is still read
// within bounds.
std::string catalogueName(const CarCatalogue& cars, int i) {
    const char* slot = cars.names[i];
    size_t n = 0;
    while (n < sizeof cars.names[i] && slot[n]) ++n;
    return std::string(slot, n);
}

// A catalogue without names counts as empty whatever its count says, so callers can index names up
// to the result.
int catalogueCount(const CarCatalogue& cars) {
    return cars.names ? clampTo(cars.count, 0, Profile::kMaxCars) : 0;
}

}  // namespace

// partStates is bound to the parts of currentSetup, so changes made through it in resetCareer
// belong to the current set-up and are saved with it.
Profile::Profile() : partStates(currentSetup.parts) {
    setDefaultBindings();
}

// Everything resetCareer leaves alone is set here, such as language, volume and the display
// options. Calling resetCareer by itself therefore restarts the career without losing the player's
// settings or key bindings.
void Profile::initDefaults(const CarCatalogue& cars) {
    language = 0;
    aiEntry = 4;
    volume = 100;
    optionByte1 = 80;
    optionByte2 = 100;
    useMph = 0;
    resetCareer(cars);
    setDefaultBindings();
    optionByte3 = 0;
    autoThrottle = 1;
    nitroBlur = 1;
    minimap = 1;
}

void Profile::setDefaultBindings() {
    for (int i = 0; i < 32; ++i) keyMap[i] = static_cast<uint8_t>(i);
    // Restoring the bindings also switches the automatic throttle back on.
    autoThrottle = 1;
    std::memset(keyBindings, 0, sizeof keyBindings);
    // Actions 0..9 of the portrait table (the one in use) and the two others.
    static const uint32_t kDefaults[10][kBindingTables] = {
        {0x200, 0x200, 0x200}, {0x48, 0x2040, 0x4040}, {0x20, 0x20, 0x20},
        {0x80, 0x80, 0x80},    {0x104, 0x104, 0x104},  {0x410, 0x410, 0x410},
        {0, 0x4000, 0x2000},   {0x800, 0x800, 0x800},  {0x1000, 0x1000, 0x1000},
        {0x80040, 0x40, 0x40},
    };
    for (int a = 0; a < 10; ++a)
        for (int t = 0; t < kBindingTables; ++t) keyBindings[t][a] = kDefaults[a][t];
}

void Profile::resetCareer(const CarCatalogue& cars) {
    cash = careerWord1 = careerWord2 = careerLevel = 0;
    crashCamera = 1;
    orientation = gPlatform.orientation;
    std::memset(bestPrize, 0, sizeof bestPrize);
    std::memset(bestPlace, 0, sizeof bestPlace);
    std::memset(raceSeen, 0, sizeof raceSeen);
    std::memset(careerCounters, 0, sizeof careerCounters);
    careerCounters[0] = 1;
    for (int32_t& w : careerFlagWords) w = 1;
    std::memset(careerFlagBytes, 0, sizeof careerFlagBytes);
    std::memset(careerFlagTail, 0, sizeof careerFlagTail);
    cityBytes[0] = cityBytes[1] = 1;
    std::memset(careerBytes, 0, sizeof careerBytes);

    ownedSetups.clear();
    modelSetups.clear();
    // One set-up is added per catalogue car in order, so that entry i belongs to model i.
    for (int i = 0; i < catalogueCount(cars); ++i) {
        CarSetup setup;
        setup.model = i;
        CarProperties(catalogueName(cars, i).c_str()).fillDefaultSetup(setup);
        modelSetups.push_back(setup);
    }
    // Has to come before the loop below, which looks only at the parts that are locked after the
    // clear.
    currentSetup.clear();
    // Without a tuning configuration the parts stay as the clear left them.
    if (std::unique_ptr<TuningConfig> tuning = loadTuningConfig()) {
        for (int i = 0; i < kTuningPartCount; ++i) {
            if (partStates[i] != kPartLocked) continue;
            // careerLevel was zeroed at the top, so a part that needs level 0 opens as kPartOwned,
            // while one that needs level 1 stays locked.
            if (careerLevel < tuning->requiredLevel(i))
                partStates[i] = kPartLocked;
            else
                partStates[i] = careerLevel != 0 ? kPartNew : kPartOwned;
        }
    }
    lastCar = 7;
    lastPaint = 2;
    lastCity = 0;
    lastEvent = 0;
    companion = -1;
    companionNew = 0;
    raceChoice.words[0] = raceChoice.words[1] = -1;
    raceChoice.data = 0;
}

// Covers the block only; the stored CRC lies directly behind it in the file and is not part of the
// sum.
uint32_t Profile::computeCrc() const {
    return crc32(block, kBlockSize);
}

// Turns the fields into the block, in exactly the order parseBlock reads them. There are no tags
// or field lengths, so inserting, removing or resizing a field in one method alone shifts
// everything after it. checkBlock depends on the place of the owned count as well.
bool Profile::writeBlock() {
    // Refused before anything is written, so block still holds its previous content when this
    // fails.
    if (ownedSetups.size() + modelSetups.size() > kMaxListedSetups) return false;
    ByteWriter w;
    w.bytes(kHeader, sizeof kHeader);
    w.i32(language);
    w.u8(volume);
    w.u8(optionByte1);
    w.u8(optionByte2);
    w.u8(useMph);
    w.u8(crashCamera);
    w.i32(orientation);
    w.i32(aiEntry);
    w.i32(careerWord1);
    w.i32(cash);
    w.i32(careerWord2);
    w.i32(careerLevel);
    for (auto& row : bestPrize)
        for (int32_t v : row) w.i32(v);
    w.bytes(bestPlace, sizeof bestPlace);
    w.bytes(raceSeen, sizeof raceSeen);
    for (int32_t v : careerCounters) w.i32(v);
    w.bytes(careerBytes, sizeof careerBytes);
    for (int32_t v : careerFlagWords) w.i32(v);
    w.bytes(careerFlagBytes, sizeof careerFlagBytes);
    w.bytes(careerFlagTail, sizeof careerFlagTail);
    // Each list is stored as a count and then its set-ups, without padding. One more owned car
    // therefore moves all the following fields by kStoredSetupSize bytes, and they have no fixed
    // offsets.
    w.i32(static_cast<int32_t>(ownedSetups.size()));
    for (const CarSetup& s : ownedSetups) s.write(w);
    w.i32(static_cast<int32_t>(modelSetups.size()));
    for (const CarSetup& s : modelSetups) s.write(w);
    currentSetup.write(w);
    for (int32_t v : {lastCar, lastPaint, lastCity, lastEvent, companion, companionNew}) w.i32(v);
    for (auto& table : keyBindings)
        for (uint32_t v : table) w.u32(v);
    for (int32_t v : raceChoice.words) w.i32(v);
    w.i32(raceChoice.data);
    for (int32_t v : raceChoice.racerSlots) w.i32(v);
    for (auto& list : raceChoice.lists)
        for (int32_t v : list) w.i32(v);
    w.bytes(raceChoice.records, sizeof raceChoice.records);
    w.bytes(cityBytes, sizeof cityBytes);
    w.u8(optionByte3);
    w.u8(autoThrottle);
    w.u8(nitroBlur);
    w.u8(minimap);
    // The rest of the block keeps what it held.
    std::memcpy(block, w.bytes().data(), w.size());
    return true;
}

// Checks only the two list counts, because they alone decide where the later fields lie. Field
// values are not judged here; clampLoaded corrects those after parsing.
bool Profile::checkBlock(const uint8_t* data) {
    ByteReader r(data, kBlockSize);
    r.seek(kOwnedCountOffset);
    int32_t owned = r.i32();
    // The first count is bounded before it is used to skip ahead to the second; a negative one
    // must be caught before the cast, which would turn it into a huge size.
    if (owned < 0 || static_cast<size_t>(owned) > kMaxListedSetups) return false;
    r.skip(size_t(owned) * kStoredSetupSize);
    int32_t models = r.i32();
    return r.ok() && models >= 0 && static_cast<size_t>(owned + models) <= kMaxListedSetups;
}

// Expects a block that readFileState has accepted, and starts behind the header.
void Profile::parseBlock(const CarCatalogue& cars) {
    ByteReader r(block, kBlockSize);
    r.seek(kLanguageOffset);
    language = r.i32();
    volume = r.u8();
    optionByte1 = r.u8();
    optionByte2 = r.u8();
    useMph = r.u8();
    crashCamera = r.u8();
    orientation = r.i32();
    aiEntry = r.i32();
    careerWord1 = r.i32();
    cash = r.i32();
    careerWord2 = r.i32();
    careerLevel = r.i32();
    for (auto& row : bestPrize)
        for (int32_t& v : row) v = r.i32();
    r.bytes(bestPlace, sizeof bestPlace);
    r.bytes(raceSeen, sizeof raceSeen);
    for (int32_t& v : careerCounters) v = r.i32();
    r.bytes(careerBytes, sizeof careerBytes);
    for (int32_t& v : careerFlagWords) v = r.i32();
    r.bytes(careerFlagBytes, sizeof careerFlagBytes);
    r.bytes(careerFlagTail, sizeof careerFlagTail);
    for (std::vector<CarSetup>* list : {&ownedSetups, &modelSetups}) {
        int32_t n = clampTo<int32_t>(r.i32(), 0, kMaxListedSetups);
        // Entries from an earlier load are replaced by fresh ones, so nothing of an old set-up
        // survives.
        list->assign(static_cast<size_t>(n), CarSetup());
        for (CarSetup& s : *list) s.read(r);
    }
    currentSetup.read(r);
    for (int32_t* v : {&lastCar, &lastPaint, &lastCity, &lastEvent, &companion, &companionNew})
        *v = r.i32();
    for (auto& table : keyBindings)
        for (uint32_t& v : table) v = r.u32();
    for (int32_t& v : raceChoice.words) v = r.i32();
    raceChoice.data = r.i32();
    for (int32_t& v : raceChoice.racerSlots) v = r.i32();
    for (auto& list : raceChoice.lists)
        for (int32_t& v : list) v = r.i32();
    r.bytes(raceChoice.records, sizeof raceChoice.records);
    r.bytes(cityBytes, sizeof cityBytes);
    optionByte3 = r.u8();
    autoThrottle = r.u8();
    nitroBlur = r.u8();
    minimap = r.u8();
    // Runs last because it works on the complete lists and may append to modelSetups.
    clampLoaded(cars);
}

// A matching CRC shows that the bytes are the ones written, not that they suit the present
// catalogue. Several of these fields serve as indices, such as language into kLanguageCodes, so
// they are forced into range before anyone uses them.
void Profile::clampLoaded(const CarCatalogue& cars) {
    int count = catalogueCount(cars);
    // With 20 cars the highest model is 19. With an empty catalogue the limit is kMaxCars - 1
    // instead, since a limit taken from a count of 0 would be -1.
    int lastModel = (count > 0 ? count : kMaxCars) - 1;
    language = clampTo(language, 0, kLanguageCount - 1);
    volume = std::min<uint8_t>(volume, 100);
    aiEntry = clampTo(aiEntry, 0, kAiRecordCount - 1);
    careerLevel = clampTo(careerLevel, 0, kMaxCareerLevel);
    lastCity = clampTo(lastCity, 0, kCityCount - 1);
    lastEvent = clampTo(lastEvent, 0, kEventCount - 1);
    // -1 is kept as a valid value; resetCareer starts with it.
    companion = clampTo(companion, -1, 2);
    lastCar = clampTo(lastCar, 0, lastModel);
    for (std::vector<CarSetup>* list : {&ownedSetups, &modelSetups})
        for (CarSetup& s : *list) s.model = clampTo(s.model, 0, lastModel);
    currentSetup.model = clampTo(currentSetup.model, 0, lastModel);
    for (auto& table : keyBindings)
        for (uint32_t& v : table) v &= kBindableKeys;
    // The garage reads the set-up of model i as entry i: a catalogue that has grown
    // since the save gets default set-ups for its new cars.
    for (int i = static_cast<int>(modelSetups.size()); i < count; ++i) {
        CarSetup setup;
        setup.model = i;
        CarProperties(catalogueName(cars, i).c_str()).fillDefaultSetup(setup);
        modelSetups.push_back(setup);
    }
}

// The size test comes first because the CRC is read from behind the block. Bytes beyond kFileSize
// are ignored.
SaveFileState Profile::checkFile(const uint8_t* bytes, size_t size) {
    if (!bytes || size < kFileSize) return SaveFileState::Damaged;
    const uint32_t crc = readLe32(bytes + kBlockSize);
    if (crc32(bytes, kBlockSize) != crc || !checkBlock(bytes)) return SaveFileState::Damaged;
    return SaveFileState::Good;
}

// The block and its CRC change only when the file is Good; any other state leaves both as they
// were. The fields are untouched until parseBlock is called.
SaveFileState Profile::readFileState(const char* name) {
    std::vector<uint8_t> bytes;
    SaveFileState state = readSaveImage(name, bytes);
    if (state != SaveFileState::Good) return state;
    state = checkFile(bytes.data(), bytes.size());
    if (state != SaveFileState::Good) return state;
    std::memcpy(block, bytes.data(), kBlockSize);
    blockCrc = readLe32(bytes.data() + kBlockSize);
    return SaveFileState::Good;
}

// Writes the block as it stands, not the fields. save therefore calls writeBlock first, while load
// passes on the bytes just read, so the backup gets the save's own content without the corrections
// made by clampLoaded.
bool Profile::writeFile(const char* name, bool keepOldAside) {
    blockCrc = computeCrc();
    uint8_t image[kFileSize];
    std::memcpy(image, block, kBlockSize);
    // The CRC is stored lowest byte first, as readLe32 expects: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) image[kBlockSize + i] = static_cast<uint8_t>(blockCrc >> (8 * i));
    const std::string aside = std::string(name) + ".bad";
    return writePlainFileSafely(name, image, sizeof image, keepOldAside ? aside.c_str() : nullptr);
}

// Sets the flag that makes save return false until load runs again. It does not fill the profile;
// the caller has to do that with initDefaults.
void Profile::blockSaving(const char* unreadableName) {
    savingBlocked_ = true;
    std::fprintf(stderr,
                 "Korvane 3: the save file %s could not be read; it is left as it is, this run "
                 "starts from a new profile and saves nothing.\n",
                 dataFileHostPath(unreadableName).c_str());
}

// Always leaves a usable profile. True means it came from the save or the backup, false that it
// holds defaults. A false result does not by itself stop later saves; only an unreadable file
// does.
bool Profile::load(const CarCatalogue& cars, bool allowBackup) {
    savingBlocked_ = saveDamaged_ = false;
    const SaveFileState save = readFileState(kSaveName);
    if (save == SaveFileState::Good) {
        parseBlock(cars);
        // The backup is the last good save seen at start-up; a failed copy keeps the old
        // one, and one that cannot be read is not written over.
        std::vector<uint8_t> old;
        SaveFileState backup = readSaveImage(kBackupName, old);
        if (backup == SaveFileState::Good) backup = checkFile(old.data(), old.size());
        // A missing backup is created, a good one is replaced, and a damaged one is renamed aside
        // first. The result is ignored because the profile itself is already loaded.
        if (backup != SaveFileState::Unreadable)
            writeFile(kBackupName, backup == SaveFileState::Damaged);
        return true;
    }
    if (save == SaveFileState::Unreadable) {
        // It may hold the career: never written over, whatever the backup holds.
        blockSaving(kSaveName);
        initDefaults(cars);
        return false;
    }
    // Remembered so that the next write of the save renames the damaged file instead of replacing
    // it.
    saveDamaged_ = save == SaveFileState::Damaged;
    // With allowBackup false the backup is not even opened and counts as missing, so an unreadable
    // one does not block saving either.
    const SaveFileState backup = allowBackup ? readFileState(kBackupName) : SaveFileState::Missing;
    if (backup == SaveFileState::Good) {
        // The backup is parsed where it lies: it is never put at risk by copying it
        // back first, and a "user.dat" that cannot be written does not cost it.
        parseBlock(cars);
        // If this write fails the flag stays set, and a later save still puts the damaged file
        // aside.
        if (writeFile(kSaveName, saveDamaged_)) saveDamaged_ = false;
        return true;
    }
    // This happens even when the save was merely missing: the unreadable backup may be the only
    // copy of the career.
    if (backup == SaveFileState::Unreadable) blockSaving(kBackupName);
    // A damaged backup stays until a good save replaces it at a later start.
    initDefaults(cars);
    return false;
}

// The fields are packed into the block before writeFile takes its CRC; a list that is too long
// stops the save before any file is touched.
bool Profile::save() {
    if (savingBlocked_ || !writeBlock()) return false;
    if (!writeFile(kSaveName, saveDamaged_)) return false;
    // Cleared only after a successful write. From then on the file is good, and keeping the flag
    // would make the next save rename that good file to the ".bad" name.
    saveDamaged_ = false;
    return true;
}
