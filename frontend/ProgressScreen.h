#pragma once
// The results screen after a won race. At creation it itemises what the race
// earned into reward rows and books the result into the career (cash, best prize
// and place, the level with what it unlocks); then, one frame per tick, it shows
// the rows counting up, the level panel and, when the race completed a set of the
// career, the closing panel, with a rain of spinning coins over the first two.
// Immediate mode: it reads the key masks itself and draws the whole screen.
#include <cstdint>
#include <memory>

class Game;
class SpriteBank;
class SpriteFont;
class Surface;
struct KeyState;

struct RewardRow {
    const char* text = "";  // the label, looked up when the row is built
    int32_t count = -1;     // shown as "x<count>"; -1 shows no count
    int32_t amount = 0;     // may be negative
};

class ProgressScreen {
  public:
    static constexpr int kRowRoom = 12;
    static constexpr int kRowFrames = 32;  // frames between two rows appearing
    static constexpr int kCoins = 26;
    static constexpr int kCoinFrames = 25;
    static constexpr int kRaceTypes = 5;
    static constexpr int kPartFlags = 17;

    explicit ProgressScreen(Game& game);
    ~ProgressScreen();
    ProgressScreen(const ProgressScreen&) = delete;
    ProgressScreen& operator=(const ProgressScreen&) = delete;

    // The rows and raceCash from the player's car of the Game's race.
    void buildRewardRows();
    // Books the race into the profile and fills the unlock fields.
    void applyRaceResult();
    // Once per tick after the key drain: 0 go on (draw follows), 1 done (art freed).
    int update(KeyState& keys);
    void draw(Surface& surface);

    void loadArt();
    void freeArt();
    void drawRewardTable(Surface& surface);
    void drawLevelPanel(Surface& surface);
    void drawBonusPanel(Surface& surface);
    void drawSoftKeys(Surface& surface, bool showLeft, bool showRight);
    void startCoinRain();
    void stepCoinRain();
    void drawCoinRain(Surface& surface);

    Game& game;
    int32_t frameCounter = 0;
    int32_t phase = 0;  // 0 rows, 1 level panel, 2 closing panel
    int32_t raceCash = 0;
    uint8_t levelUp = 0;
    std::unique_ptr<SpriteBank> softKeySheet;
    std::unique_ptr<SpriteFont> titleFont;
    std::unique_ptr<SpriteFont> rowFont;
    std::unique_ptr<SpriteFont> infoFont;
    std::unique_ptr<SpriteBank> iconSheet;        // header picture, race-type icons
    std::unique_ptr<SpriteBank> tuningIconSheet;  // part category icons
    std::unique_ptr<SpriteBank> coinSheet;        // the spinning coin's frames
    std::unique_ptr<SpriteBank> menuSheet;        // the closing panel's picture
    RewardRow rows[kRowRoom];
    int32_t rowCount = 0;
    // The coin rain: times in 1/256 step, positions with 8 fractional bits.
    int32_t spawnTimer = 0;
    int32_t nextCoin = 0;
    int32_t rainTime = 0;
    std::unique_ptr<int32_t[]> coinX, coinY, coinAge;
    int32_t spawnY = 0;
    int32_t floorY = 320;  // a coin at or below this row is parked: not falling, not drawn
    int32_t fallSpeed = 1024;
    int32_t companionsUnlocked = 0;
    int32_t raceTypeFlags[kRaceTypes] = {};  // a race of type 20 + k opened
    int32_t raceTypeCount = 0;
    int32_t raceCount = 0;
    // Entry 0: a part outside every category; entry g + 1: a part of category g.
    int32_t partCategoryFlags[kPartFlags] = {};
    int32_t partCategoryCount = 0;
    int32_t partCount = 0;
    uint8_t careerMilestone = 0;

  private:
    void addRow(const char* text, int32_t count, int64_t amount);
    bool coinParked(int i) const;
    // Text drawn first one pixel down and right in the shadow palette.
    void drawShadowed(Surface& surface, int x, int y, const char* text, int flags, int palette);
};
