// The results screen: the reward rows of each race type, booking the race into the
// career, the three phases with their keys, the coin rain, the layout of the rows
// and icons, and golden frames over the built art.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ChampionData.h"
#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "frontend/ProgressScreen.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/frontend/WidgetTestSupport.h"
#include "tests/gfx/TestPng.h"
#include "tools/BspWriter.h"
#include "world/Car.h"
#include "world/TuningConfig.h"

namespace {

constexpr uint32_t kSelect = 1u << kKeySoftLeft;

class ProgressScreenTest : public menutest::MenuGameTest {
  protected:
    void SetUp() override {
        MenuGameTest::SetUp();
        game->loadConfiguration();
        ASSERT_NE(game->raceEvents, nullptr);
        race = new RaceScene(*game);
        game->raceScene.reset(race);
        CarFile f;
        f.gears = {{0, 10, 0, 0, 0}, {100, 10, 0, 0, 0}};
        Car::Params p;
        p.modelName = "x";
        p.lowDetail = true;
        race->racers[0] = std::make_unique<Car>(nullptr, p, f);
        race->finalStanding = 1;
        game->raceSetupPending = 1;
        for (int i = 0; i < kCareerLevelCount; ++i) game->careerThresholds[i] = 1000 + 1000 * i;
    }
    Car& player() { return *race->racers[0]; }
    RaceScore& score() { return player().score; }
    int32_t money(int e) { return game->raceEvents->rows[e].money; }

    std::unique_ptr<ProgressScreen> rowsFor(int type) {
        game->raceType = type;
        auto s = std::make_unique<ProgressScreen>(*game);
        s->buildRewardRows();
        return s;
    }
    // A won race of the given earnings booked into the career.
    std::unique_ptr<ProgressScreen> book(int32_t earned) {
        game->raceType = kRaceTakedown;
        score() = RaceScore();
        score().money = earned;
        auto s = rowsFor(kRaceTakedown);
        s->applyRaceResult();
        return s;
    }
    static int64_t sumOf(const ProgressScreen& s) {
        int64_t sum = 0;
        for (int i = 0; i < s.rowCount; ++i) sum += s.rows[i].amount;
        return sum;
    }
    // One tick of the results state: a press of the select key or none.
    int tick(ProgressScreen& s, bool select) {
        KeyState& k = gPlatform.keys;
        k.prevDown = 0;
        k.down = select ? kSelect : 0;
        const int r = s.update(k);
        if (r == 0) s.draw(*game->surface);
        return r;
    }

    RaceScene* race = nullptr;
};

TEST_F(ProgressScreenTest, RewardRowsByRaceTypeAddUpToWhatTheRaceEarned) {
    score().money = 5000;
    score().moneyLost = -700;
    score().eventCounts[12] = 2;
    score().eventCounts[13] = 1;
    score().eventCounts[2] = 3;
    score().eventCounts[16] = 0;
    score().eventCounts[0] = 4;
    player().racePosition = 3;
    game->raceStake = 10000;
    const int64_t takedowns = 2 * money(12) + money(13);
    const struct {
        int type;
        int rows;
        int firstText;  // -1: no first row
        int64_t first;  // its amount
        int64_t bonus;  // added to the score's money
    } cases[] = {
        {kRaceCircuit, 9, 1142, game->placePrizes[2], game->placePrizes[2]},
        {kRaceTakedown, 8, -1, 0, 0},
        {kRacePolice, 6, 65, money(36), 0},
        {kRaceDuel, 9, 65, 10000, 10000},
        {kRaceMoney, 8, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto s = rowsFor(c.type);
        ASSERT_EQ(s->rowCount, c.rows);
        EXPECT_EQ(s->raceCash, 5000 + c.bonus);
        EXPECT_EQ(sumOf(*s), s->raceCash);
        int r = 0;
        if (c.firstText != -1) {
            EXPECT_STREQ(s->rows[0].text, getText(c.firstText));
            EXPECT_EQ(s->rows[0].count, -1);
            EXPECT_EQ(s->rows[0].amount, c.first);
            r = 1;
        }
        // The event rows in order, with their counts and amounts.
        struct Expect {
            int text, count;
            int64_t amount;
        };
        const std::vector<Expect> police = {
            {665, 0, 0}, {667, -1, 3 * money(2)}, {668, 4, 4 * money(0)}};
        const std::vector<Expect> others = {
            {650, 3, takedowns},     {656, 0, 0},           {658, 0, 0}, {665, 0, 0},
            {667, -1, 3 * money(2)}, {668, 4, 4 * money(0)}};
        const std::vector<Expect>& events = c.type == kRacePolice ? police : others;
        for (const Expect& e : events) {
            EXPECT_STREQ(s->rows[r].text, getText(e.text)) << r;
            EXPECT_EQ(s->rows[r].count, e.count) << r;
            EXPECT_EQ(s->rows[r].amount, e.amount) << r;
            ++r;
        }
        EXPECT_STREQ(s->rows[r].text, getText(1145));
        EXPECT_EQ(s->rows[r].amount, -700);
        EXPECT_STREQ(s->rows[r + 1].text, getText(1144));
    }
}

TEST_F(ProgressScreenTest, ClosingRowCanBeNegativeAndSumsStayInRange) {
    // A police race's bonus row is not paid: the closing row takes it back.
    score().money = 0;
    auto police = rowsFor(kRacePolice);
    EXPECT_EQ(police->raceCash, 0);
    EXPECT_EQ(police->rows[police->rowCount - 1].amount, -money(36));
    EXPECT_EQ(sumOf(*police), 0);

    // A place beyond the eight prizes reads the last one; a huge score saturates.
    const struct {
        int32_t place, money;
        int64_t cash;
    } cases[] = {{0, 100, 100 + game->placePrizes[0]},
                 {12, 100, 100 + game->placePrizes[7]},
                 {1, INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        player().racePosition = c.place;
        score().money = c.money;
        EXPECT_EQ(rowsFor(kRaceCircuit)->raceCash, c.cash);
    }
    // A duel without a stake earns no bonus (and never a bonus of -1).
    score().money = 300;
    game->raceStake = -1;
    auto duel = rowsFor(kRaceDuel);
    EXPECT_EQ(duel->rows[0].amount, 0);
    EXPECT_EQ(duel->raceCash, 300);
    EXPECT_EQ(sumOf(*duel), 300);
}

TEST_F(ProgressScreenTest, LevelRiseUnlocksCompanionsRacesAndCars) {
    Profile& p = game->profile;
    const struct {
        const char* name;
        int32_t level, cash, earned;
        int32_t newLevel;
        int companions, companionBits, races, raceTypes;
        int typeBits;  // bit k: a race of type 20 + k opened
    } cases[] = {
        {"below the first threshold", 0, 0, 500, 0, 0, 0, 0, 0, 0},
        {"not above the stored level", 5, 0, 3000, 5, 0, 0, 0, 0, 0},
        {"0 to 1", 0, 1000, 1000, 1, 1, 1, 1, 1, 0b10},
        {"4 to 7", 4, 5000, 3000, 7, 0, 0, 3, 2, 0b101},
        {"9 to 17", 9, 10000, 8000, 17, 2, 6, 6, 3, 0b10101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.careerLevel = c.level;
        p.cash = c.cash;
        p.companionNew = 0;
        auto s = book(c.earned);
        EXPECT_EQ(p.cash, c.cash + c.earned);
        EXPECT_EQ(p.careerLevel, c.newLevel);
        EXPECT_EQ(s->levelUp, c.newLevel > c.level);
        EXPECT_EQ(s->companionsUnlocked, c.companions);
        EXPECT_EQ(p.companionNew, c.companionBits);
        EXPECT_EQ(s->raceCount, c.races);
        EXPECT_EQ(s->raceTypeCount, c.raceTypes);
        for (int k = 0; k < ProgressScreen::kRaceTypes; ++k)
            EXPECT_EQ(s->raceTypeFlags[k] != 0, ((c.typeBits >> k) & 1) != 0) << k;
    }

    // Cars: only the first won becomes the garage's, the count adds up over screens;
    // class-list entries of 0 or past the catalogue are skipped.
    auto champion = std::make_unique<ChampionData>();
    champion->classLists[champion::kMainClassList] = {1, 2, 0, 3, 4, 5, 99};
    game->championData = std::move(champion);
    game->classListIndex = champion::kMainClassList;
    game->carCount = 5;
    const int32_t unlock[5] = {0, 3, 5, 12, 30};
    for (int m = 0; m < 5; ++m) game->carUnlockLevels[m] = unlock[m];
    game->wonCarCount = 0;
    game->wonCar = -1;
    p.careerLevel = 0;
    p.cash = 1000;
    book(6000);  // level 6: models 1 and 2
    EXPECT_EQ(game->wonCarCount, 2);
    EXPECT_EQ(game->wonCar, 1);
    book(9000);  // level 15: model 3
    EXPECT_EQ(game->wonCarCount, 3);
    EXPECT_EQ(game->wonCar, 1);
}

TEST_F(ProgressScreenTest, LevelRiseCountsTheTuningPartsByCategory) {
    std::unique_ptr<TuningConfig> table = loadTuningConfig();
    ASSERT_NE(table, nullptr);
    Profile& p = game->profile;
    for (const auto& [from, to] : {std::pair{0, 3}, {3, 26}}) {
        SCOPED_TRACE(to);
        p.careerLevel = from;
        p.cash = game->careerThresholds[from];
        auto s = book(game->careerThresholds[to] - p.cash);
        ASSERT_EQ(p.careerLevel, to);
        int parts = 0;
        std::vector<int> flags(ProgressScreen::kPartFlags, 0);
        for (int i = 0; i < kTuningPartCount; ++i) {
            const int level = table->requiredLevel(i);
            if (level <= from || level > to) continue;
            ++parts;
            const int g = table->groupOf(i);
            flags[g >= 0 && g <= 15 ? g + 1 : 0] = 1;
            // Booked parts are on offer as new ones.
            EXPECT_EQ(p.partStates[i], 1) << i;
        }
        EXPECT_GT(parts, 0);
        EXPECT_EQ(s->partCount, parts);
        EXPECT_EQ(s->partCategoryCount, std::count(flags.begin(), flags.end(), 1));
        for (int k = 0; k < ProgressScreen::kPartFlags; ++k)
            EXPECT_EQ(s->partCategoryFlags[k], flags[k]) << k;
    }
}

TEST_F(ProgressScreenTest, BestPlaceAndPrizeAndTheCareerMilestones) {
    Profile& p = game->profile;
    game->raceCity = 2;
    game->raceEvent = 1;
    const struct {
        const char* name;
        int fillOthers;  // best place of the 23 other races
        int before, standing, after;
        bool milestone;
    } cases[] = {
        {"first place anywhere", 0, 0, 2, 2, false},
        {"the last race placed", 3, 0, 3, 3, true},
        {"placed again, no better", 3, 2, 3, 2, false},
        {"gold everywhere", 1, 2, 1, 1, true},
        {"a won duel counts as first", 2, 3, 0, 1, false},
        {"standing past the podium counts as first", 1, 0, 5, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& row : p.bestPlace)
            for (uint8_t& b : row) b = static_cast<uint8_t>(c.fillOthers);
        p.bestPlace[2][1] = static_cast<uint8_t>(c.before);
        p.bestPrize[2][1] = 4000;
        race->finalStanding = c.standing;
        auto s = book(2500);
        EXPECT_EQ(p.bestPlace[2][1], c.after);
        EXPECT_EQ(p.bestPrize[2][1], 4000);
        EXPECT_EQ(s->careerMilestone, c.milestone);
        s = book(6000);
        EXPECT_EQ(p.bestPrize[2][1], 6000);
    }
    // A city and race outside the table book into the clamped race; cash saturates.
    game->raceCity = 9;
    game->raceEvent = -3;
    p.cash = INT32_MAX - 10;
    p.bestPrize[5][0] = 0;
    book(1000);
    EXPECT_EQ(p.cash, INT32_MAX);
    EXPECT_EQ(p.bestPrize[5][0], 1000);
}

TEST_F(ProgressScreenTest, PhasesFollowSelectAndTime) {
    auto s = book(2000);
    ASSERT_EQ(s->rowCount, 8);
    // A select while rows still appear shows them all; a second opens the level panel.
    EXPECT_EQ(tick(*s, false), 0);
    EXPECT_EQ(s->softKeySheet != nullptr, true);
    EXPECT_EQ(tick(*s, true), 0);
    EXPECT_EQ(s->phase, 0);
    EXPECT_EQ(s->frameCounter, 8 * 32 + 1);
    EXPECT_EQ(tick(*s, true), 0);
    EXPECT_EQ(s->phase, 1);
    EXPECT_EQ(s->frameCounter, 1);
    // Without a milestone the next select ends the screen with its art freed.
    EXPECT_EQ(tick(*s, true), 1);
    EXPECT_EQ(s->softKeySheet, nullptr);
    EXPECT_EQ(s->coinSheet, nullptr);
    EXPECT_EQ(s->coinX, nullptr);
    EXPECT_EQ(game->menuBank, nullptr);

    // Without a key the level panel opens (rowCount + 2) x 32 frames after the start.
    auto idle = book(2000);
    int frames = 0;
    while (idle->phase == 0 && frames < 1000) {
        tick(*idle, false);
        ++frames;
    }
    EXPECT_EQ(frames, (8 + 2) * 32 + 1);

    // With a milestone the closing panel follows, and its select ends the screen.
    for (auto& row : game->profile.bestPlace)
        for (uint8_t& b : row) b = 1;
    game->profile.bestPlace[0][0] = 2;
    game->raceCity = game->raceEvent = 0;
    auto last = book(2000);
    ASSERT_EQ(last->careerMilestone, 1);
    tick(*last, true);
    tick(*last, true);
    ASSERT_EQ(last->phase, 1);
    EXPECT_EQ(tick(*last, true), 0);
    EXPECT_EQ(last->phase, 2);
    // Keys are used up while the screen goes on.
    EXPECT_EQ(gPlatform.keys.down, 0u);
    EXPECT_EQ(tick(*last, true), 1);
}

TEST_F(ProgressScreenTest, CoinRainDropsSixtyCoinsAndWaitsForABusySlot) {
    auto s = book(2000);
    s->loadArt();
    int drops = 0;
    for (int step = 0; step < 300; ++step) {
        const int before = s->nextCoin;
        s->stepCoinRain();
        if (s->nextCoin != before) ++drops;
        if (step >= 240) {
            EXPECT_EQ(s->nextCoin, before);
        }
    }
    EXPECT_EQ(drops, 60);

    // A coin still falling keeps its ring slot: the drop waits for the step it parks.
    s->startCoinRain();
    s->fallSpeed = 785;  // slot 0's coin parks one step after the ring comes round to it
    std::vector<int> dropSteps;
    for (int step = 0; step < 108; ++step) {
        const int before = s->nextCoin;
        s->stepCoinRain();
        if (s->nextCoin != before) dropSteps.push_back(step);
    }
    ASSERT_EQ(dropSteps.size(), 27u);
    EXPECT_EQ(dropSteps[25], 100);
    EXPECT_EQ(dropSteps[26], 105);  // not 104

    // A parked coin is not drawn; a falling one is.
    widgettest::Screen screen;
    s->startCoinRain();
    s->drawCoinRain(screen.surface);
    EXPECT_TRUE(
        std::all_of(screen.pixels.begin(), screen.pixels.end(), [](uint16_t p) { return p == 0; }));
    s->coinX[3] = 120 << 8;
    s->coinY[3] = 100 << 8;
    s->coinAge[3] = 12 << 9;  // frame 12: drawn from x 102
    s->drawCoinRain(screen.surface);
    EXPECT_FALSE(
        std::all_of(screen.pixels.begin(), screen.pixels.end(), [](uint16_t p) { return p == 0; }));
    EXPECT_EQ(screen.surface.spriteClip.x, -1);
}

}  // namespace

TEST_F(ProgressScreenTest, TextsFitTheirPlacesInEveryLanguage) {
    auto s = book(0);
    s->loadArt();
    SpriteBank& row = *s->rowFont->bank;
    SpriteBank& info = *s->infoFont->bank;
    auto width = [](SpriteBank& b, const std::string& t) {
        b.measureText(t.c_str(), nullptr);
        return static_cast<int>(b.measuredWidth);
    };
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(loadLanguage(language, game->texts));
        const std::string bigMoney = game->formatMoney(99999);
        // A row: the label, its count, a gap and the money right-aligned on x 237, with
        // two-digit counts (a police car is taken down for money three times at most)
        // and five-digit sums (a prize or a stake: at most 15,000).
        for (int type : {kRaceCircuit, kRaceTakedown, kRacePolice, kRaceDuel, kRaceMoney}) {
            auto r = rowsFor(type);
            for (int i = 0; i < r->rowCount; ++i) {
                const RewardRow& rr = r->rows[i];
                const bool copTakedowns = std::string(rr.text) == getText(656);
                const int count = rr.count == -1 ? 0 : 1 + width(row, copTakedowns ? "x3" : "x99");
                const bool bonus = i == 0 && (type == kRaceCircuit || type == kRaceDuel);
                const std::string money = bonus ? game->formatMoney(15000) : bigMoney;
                EXPECT_LE(3 + width(row, rr.text) + count + 6 + width(row, money), 237) << rr.text;
            }
        }
        // The level panel's centred lines.
        const std::string lines[] = {getText(1590),
                                     getText(1468),
                                     getText(1469),
                                     "26 " + std::string(getText(1472)),
                                     "122 " + std::string(getText(1473)),
                                     std::string(getText(1474)) + " " + game->formatMoney(999999)};
        for (const std::string& l : lines) EXPECT_LE(width(row, l), 238) << l;
        // The money and the career share the bottom line; the header fits its bar.
        const std::string career = std::string(getText(1456)) + " 100%";
        EXPECT_LE(2 + width(info, game->formatMoney(9999999)) + 8 + width(info, career), 238);
        EXPECT_LE(width(*s->titleFont->bank, getText(890)), 236);
        // The closing text wraps into a box that leaves the picture above it.
        for (int id : {1600, 1601}) {
            std::string wrapped;
            info.wrapText(getText(id), wrapped, 236, true);
            info.measureText(wrapped.c_str(), nullptr);
            EXPECT_LE(info.measuredWidth, 236) << id;
            EXPECT_LE(info.measuredHeight + 6, 100) << id;
        }
    }
}

namespace {

// Banks whose pictures are plain blocks, so a test can find where things are drawn.
constexpr uint16_t kBlockColour[8] = {0xF800, 0x0841, 0x07E0, 0x001F,
                                      0xFFE0, 0xF81F, 0x07FF, 0xFD20};

std::unique_ptr<SpriteBank> loadBank(const BspBank& bank) {
    auto b = std::make_unique<SpriteBank>();
    const std::vector<uint8_t> bytes = writeBsp(bank);
    EXPECT_TRUE(b->loadFromBytes(bytes.data(), bytes.size()));
    return b;
}

// A font whose every glyph is a 4 x 8 block in its palette's colour.
std::unique_ptr<SpriteFont> blockFont() {
    BspBank bank;
    for (uint16_t c : kBlockColour) {
        BspPalette p;
        p.entries.assign(16, {0, 0, 0});
        p.entries[15] = {static_cast<uint8_t>(c >> 11), static_cast<uint8_t>((c >> 6) & 31),
                         static_cast<uint8_t>(c & 31)};
        bank.palettes.push_back(p);
    }
    for (int w : {3, 4}) {
        BspFrame f;
        f.width = static_cast<uint16_t>(w);
        f.height = 8;
        f.flags = bsp::kFrameIndexed | bsp::kFrameFourBit | bsp::kFrameAlpha;
        f.indices.assign(static_cast<size_t>(w) * 8, 15);
        f.alpha.assign(static_cast<size_t>(w) * 8, w == 3 ? 0 : 15);
        bank.frames.push_back(f);
    }
    BspSprite font;
    for (int part = 0; part < 178; ++part) font.parts.push_back({uint16_t(part ? 1 : 0), 0, 0, 0});
    bank.sprites.push_back(font);
    return std::make_unique<SpriteFont>(loadBank(bank));
}

// Sprite i a 6 x 6 block of colour 0x0100 + i.
std::unique_ptr<SpriteBank> blockIcons(int count) {
    BspBank bank;
    for (int i = 0; i < count; ++i) {
        BspFrame f;
        f.width = f.height = 6;
        f.pixels.assign(36, static_cast<uint16_t>(0x0100 + i));
        bank.frames.push_back(f);
        bank.sprites.push_back({{{static_cast<uint16_t>(i), 0, 0, 0}}});
    }
    return loadBank(bank);
}

// The top-left corners of the blocks of one colour (a block starts where the pixel
// above and the one to the left differ).
std::vector<std::pair<int, int>> blocksOf(const widgettest::Screen& s, uint16_t colour) {
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x)
            if (s.at(x, y) == colour && (y == 0 || s.at(x, y - 1) != colour) &&
                (x == 0 || s.at(x - 1, y) != colour))
                at.push_back({x, y});
    return at;
}

TEST_F(ProgressScreenTest, RowsAndIconsAreWhereTheLayoutPutsThem) {
    player().racePosition = 3;
    score().eventCounts[0] = 0;
    auto s = rowsFor(kRaceCircuit);
    s->loadArt();
    s->rowFont = blockFont();
    s->rowFont->bank->letterSpacing = -3;
    s->frameCounter = s->rowCount * 32;
    widgettest::Screen screen;
    s->drawRewardTable(screen.surface);
    // Nine rows, 25 rows apart from y 40: each label's first block at x 3.
    std::vector<int> tops;
    for (const auto& [x, y] : blocksOf(screen, s->rowFont->bank->palettes[0].colours[15]))
        if (x == 3) tops.push_back(y);
    ASSERT_EQ(tops.size(), 9u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(tops[i], 40 + 25 * i);
    // Counts follow their labels in the money colour, "x0" included; the place
    // prize, the event-2 row and the two closing rows show none.
    int counted = 0;
    for (int i = 0; i < 9; ++i) {
        const int y = 40 + 25 * i;
        s->rowFont->bank->measureText(s->rows[i].text, nullptr);
        const int n = s->rowFont->bank->measuredWidth;
        counted += screen.at(n + 4, y) == s->rowFont->bank->palettes[7].colours[15];
    }
    EXPECT_EQ(counted, 5);

    // Part categories: seven in one row, eight in two rows of four.
    s->tuningIconSheet = blockIcons(34);
    s->levelUp = 1;
    s->raceCount = 0;
    for (int n : {7, 8}) {
        SCOPED_TRACE(n);
        widgettest::Screen panel;
        std::fill(std::begin(s->partCategoryFlags), std::end(s->partCategoryFlags), 0);
        for (int k = 0; k < n; ++k) s->partCategoryFlags[2 * k] = 1;
        s->partCategoryCount = s->partCount = n;
        s->drawLevelPanel(panel.surface);
        for (int k = 0; k < n; ++k) {
            const auto at = blocksOf(panel, static_cast<uint16_t>(0x0100 + 2 * k + 17));
            ASSERT_EQ(at.size(), 1u) << k;
            const int row = n == 8 ? k / 4 : 0, j = n == 8 ? k % 4 : k, m = n == 8 ? 4 : 7;
            EXPECT_EQ(at[0].first, j * 30 + (240 - 30 * (m - 1)) / 2) << k;
            EXPECT_EQ(at[0].second, 60 + 35 + 30 * row) << k;
        }
    }
}

}  // namespace

namespace {

// The screens a player sees, over the built art: written as PNGs and kept as hashes.
class ProgressScreenPictures : public ProgressScreenTest {
  protected:
    void SetUp() override {
        ProgressScreenTest::SetUp();
        game->loadConfiguration();  // the built career thresholds
        game->loadProfileAndTexts();
        loadLanguage(0, game->texts);
        game->rngSeed = 12345;
        game->raceCity = 1;
        game->raceEvent = 0;
        score().money = 6350;
        score().moneyLost = -1200;
        score().eventCounts[12] = 3;
        score().eventCounts[13] = 1;
        score().eventCounts[24] = 1;
        score().eventCounts[16] = 2;
        score().eventCounts[2] = 5;
        score().eventCounts[0] = 7;
        player().racePosition = 3;
        race->finalStanding = 3;
        game->raceType = kRaceCircuit;
    }
    void open() {
        game->openProgressScreen();
        ASSERT_NE(game->progressScreen, nullptr);
    }
    void run(int ticks, bool selectFirst = false) {
        for (int i = 0; i < ticks; ++i) {
            KeyState& k = gPlatform.keys;
            k.prevDown = 0;
            k.down = selectFirst && i == 0 ? kSelect : 0;
            ASSERT_EQ(game->updateProgressScreen(), 0);
            game->drawProgressScreen();
        }
    }
    void finish() {
        KeyState& k = gPlatform.keys;
        k.prevDown = 0;
        k.down = kSelect;
        ASSERT_EQ(game->updateProgressScreen(), 1);
        game->deleteProgressScreen();
    }
    uint64_t shot(const std::string& name) {
        testpng::write565(::testing::TempDir() + "korvane-results-" + name + "-2x.png", backBuffer,
                          240, 320, 2);
        return widgettest::hash565(std::vector<uint16_t>(backBuffer, backBuffer + 240 * 320));
    }
};

TEST_F(ProgressScreenPictures, RowsLevelPanelsAndTheClosingPanel) {
    Profile& p = game->profile;
    std::vector<std::pair<std::string, uint64_t>> shots;
    // A third place that lifts the career from level 2 to 9.
    p.careerLevel = 2;
    p.cash = game->careerThresholds[2];
    score().money = game->careerThresholds[9] - p.cash - game->placePrizes[2];
    open();
    run(4 * 32 + 10);
    shots.push_back({"rows-counting", shot("rows-counting")});
    run(1, true);
    shots.push_back({"all-rows", shot("all-rows")});
    run(1, true);
    run(40);
    shots.push_back({"level-up", shot("level-up")});
    finish();

    // The same race again, by a player already further on: no level up.
    p.careerLevel = 20;
    score().money = 800;
    open();
    run(1, true);
    run(1, true);
    run(20);
    shots.push_back({"no-level-up", shot("no-level-up")});
    finish();

    // The last race of the career to gold: the closing panel at 100 %.
    for (auto& row : p.bestPlace)
        for (uint8_t& b : row) b = 1;
    p.bestPlace[5][3] = 2;
    game->raceCity = 5;
    game->raceEvent = 3;
    race->finalStanding = 1;
    player().racePosition = 1;
    p.careerLevel = 25;
    p.cash = game->careerThresholds[26] - 1000;
    score().money = 5000;
    open();
    ASSERT_EQ(game->progressScreen->careerMilestone, 1);
    run(1, true);
    run(1, true);
    run(5);
    run(1, true);
    run(3);
    EXPECT_EQ(game->completionPercent(), 100);
    shots.push_back({"closing-panel", shot("closing-panel")});

    // The hashes of the frames as they were looked at.
    const std::pair<const char*, uint64_t> golden[] = {
        {"rows-counting", 0x3383ffeb9b45f73cull}, {"all-rows", 0x8318f134ee5d4920ull},
        {"level-up", 0x4794f15a669a24a5ull},      {"no-level-up", 0x914308bb5e0186dfull},
        {"closing-panel", 0x008f97ce25d43177ull},
    };
    ASSERT_EQ(shots.size(), std::size(golden));
    for (size_t i = 0; i < shots.size(); ++i)
        EXPECT_EQ(shots[i].second, golden[i].second)
            << shots[i].first << " 0x" << std::hex << shots[i].second;
}

}  // namespace
