#pragma once
// The player's persistent state: options, language, key bindings, career and
// the garage's car set-ups. It lives inside the Game and is kept in "user.dat"
// (one 4096-byte block and its CRC-32, see ProfileFormat.h) with the backup
// "user.bak", which holds the state of the last start with a good "user.dat".
#include <cstdint>
#include <vector>

#include "app/CarSetup.h"
#include "app/ProfileFormat.h"

// The Game's car catalogue as the career reset reads it (Game::carNames and
// Game::carCount): 64-byte name slots.
struct CarCatalogue {
    const char (*names)[64] = nullptr;
    int count = 0;
};

// The Game's race-choice values that travel in the save block; the career reset
// sets the first two words to -1 and the data word to 0.
struct SavedRaceChoice {
    int32_t words[3] = {};
    int32_t data = 0;
    int32_t racerSlots[8] = {};
    int32_t lists[2][8] = {};
    uint8_t records[4][5] = {};
};

// What reading a save file found. Only a file read whole that fails its size, CRC or
// set-up count checks is damaged; one that could not be opened or read is unreadable
// and is never written over, renamed or deleted.
enum class SaveFileState : uint8_t { Good, Missing, Unreadable, Damaged };

class Profile {
  public:
    static constexpr int kLanguageCount = 7;
    static constexpr int kAiRecordCount = 10;
    static constexpr int kMaxCareerLevel = 26;
    static constexpr int kCityCount = 6;
    static constexpr int kEventCount = 4;
    static constexpr int kMaxCars = 128;
    static constexpr int kBindingTables = 3;
    static constexpr int kActions = 16;
    // Bits of the game keys 1..23: a binding never names anything else.
    static constexpr uint32_t kBindableKeys = 0x00FFFFFEu;

    Profile();
    // partStates refers into the object itself.
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // A new profile: default options and bindings, and a new career.
    void initDefaults(const CarCatalogue& cars);
    void setDefaultBindings();
    // A new career: one default set-up per catalogue car (its description's look)
    // and the part states of level 0 from "game\tuning.cfg".
    void resetCareer(const CarCatalogue& cars);

    uint32_t computeCrc() const;
    bool crcMatches(uint32_t crc) const { return computeCrc() == crc; }

    // Loads "user.dat", else (when allowed) "user.bak", else a new profile (false).
    // A good "user.dat" is copied to "user.bak"; a good backup is written back as
    // "user.dat". Loaded values are kept inside their ranges. When a file that may
    // hold the career cannot be read, the run goes on with a new profile and saves
    // nothing (said on standard error); a damaged file that is replaced is first
    // renamed aside ("user.dat.bad", "user.bak.bad").
    bool load(const CarCatalogue& cars, bool allowBackup);
    // Writes the profile as "user.dat" without ever leaving a broken one behind;
    // false when it could not be written (the old file then stays), when the
    // set-ups do not fit the block (nothing is written), or while saving is blocked.
    bool save();
    // A save file of the last load could not be read: nothing is written this run.
    bool savingBlocked() const { return savingBlocked_; }

    // The block image of the current state; false (block unchanged) when the lists
    // hold more set-ups than fit. The bytes after the written part keep what the
    // block held before.
    bool writeBlock();
    // Copies the fields back from the block; the block must have passed checkBlock.
    void parseBlock(const CarCatalogue& cars);
    // Whether a block's set-up counts fit inside it.
    static bool checkBlock(const uint8_t* block);

    // The plain file's first 4100 bytes into the block and the CRC, when the file
    // is long enough, its CRC matches and its block is well formed (Good); else the
    // block is unchanged.
    SaveFileState readFileState(const char* name);
    bool readFile(const char* name) { return readFileState(name) == SaveFileState::Good; }
    // The checks of readFileState over a file's bytes: Good or Damaged.
    static SaveFileState checkFile(const uint8_t* bytes, size_t size);
    // Stores the CRC after the block and writes the 4100 bytes as name, through a
    // temporary file that replaces name only once it is complete; with keepOldAside
    // the old name is first renamed to name + ".bad" (replacing an older one).
    bool writeFile(const char* name, bool keepOldAside = false);

    // --- options
    int32_t language = 0;
    uint8_t volume = 100;
    uint8_t optionByte1 = 80;
    uint8_t optionByte2 = 100;
    uint8_t useMph = 0;
    uint8_t crashCamera = 1;
    int32_t orientation = 1;
    uint8_t optionByte3 = 0;
    int32_t aiEntry = 4;

    // --- career
    uint8_t careerBytes[7] = {};
    int32_t cash = 0;
    int32_t careerWord1 = 0;
    int32_t careerWord2 = 0;
    int32_t careerLevel = 0;
    int32_t bestPrize[kCityCount][kEventCount] = {};
    uint8_t bestPlace[kCityCount][kEventCount] = {};
    uint8_t raceSeen[kCityCount][kEventCount] = {};
    uint8_t cityBytes[2] = {1, 1};
    int32_t careerCounters[62] = {1};
    int32_t careerFlagWords[3] = {1, 1, 1};
    uint8_t careerFlagBytes[32] = {};
    uint8_t careerFlagTail[9] = {};

    // --- garage
    std::vector<CarSetup> ownedSetups;
    std::vector<CarSetup> modelSetups;  // entry i for model i
    CarSetup currentSetup;
    int32_t (&partStates)[kTuningPartCount];  // the career-wide part states

    int32_t lastCar = 7;
    int32_t lastPaint = 2;
    int32_t lastCity = 0;
    int32_t lastEvent = 0;
    int32_t companion = -1;
    int32_t companionNew = 0;

    // --- keys and race options
    uint8_t keyMap[32] = {};
    uint8_t autoThrottle = 1;  // option byte 4
    uint8_t nitroBlur = 1;
    uint8_t minimap = 1;
    uint32_t keyBindings[kBindingTables][kActions] = {};

    SavedRaceChoice raceChoice;

    // --- the file image
    uint8_t block[profile_format::kBlockSize] = {};
    uint32_t blockCrc = 0;

  private:
    void clampLoaded(const CarCatalogue& cars);
    void blockSaving(const char* unreadableName);

    bool savingBlocked_ = false;
    bool saveDamaged_ = false;  // "user.dat" on disk is damaged: set aside when replaced
};
