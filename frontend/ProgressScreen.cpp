/*
 * Shows what a finished race earned and unlocked. buildRewardRows() turns the score into table
 * rows and raceCash, and applyRaceResult() then books that cash, the place and the new level in
 * the profile and gathers the unlocks. Phase 0 counts the table up, phase 1 shows the level panel
 * and phase 2 the milestone panel; update() changes phases and returns 1 at the end. draw()
 * advances the frame counter that the table's timing rests on, so both must be called regularly.
 */
#include "frontend/ProgressScreen.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/ChampionData.h"
#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/KeyState.h"
#include "core/Platform.h"
#include "gfx/Random.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/RaceEvents.h"
#include "world/TuningConfig.h"

namespace {

constexpr int32_t kTextPlacePrize = 1142, kTextRaceBonus = 65, kTextLosses = 1145,
                  kTextOtherEarnings = 1144, kTextTitle = 890, kTextCareer = 1456,
                  kTextCompanion = 1590, kTextRaceWon = 1469, kTextLevelUp = 1468,
                  kTextNewRaces = 1472, kTextNewParts = 1473, kTextEarnings = 1474,
                  kTextAllPlaced = 1600, kTextAllGold = 1601;
// The labels of the event rows: the player's message of each event.
int32_t eventLabel(int event) {
    switch (event) {
        case 0:
            return 668;
        case 2:
            return 667;
        case 12:
            return 650;
        case 16:
            return 665;
        case 24:
            return 658;
        case 25:
            return 656;
        default:
            return 0;
    }
}
constexpr int kPoliceTakedownEvent = 36;
constexpr uint32_t kSelectKeys = 0x400000u | 0x80000u | 0x40u;  // game keys 22, 19, 6
constexpr int kHeaderSprite = 24, kRaceIconFrameSprite = 12;
constexpr int kRaceIcons[ProgressScreen::kRaceTypes] = {19, 16, 32, 18, 17};  // types 20..24
constexpr int kFirstCategoryIcon = 17;
constexpr int kShadowPalette = 1, kMoneyPalette = 7;
constexpr int kCompanionLevels[3] = {1, 10, 17};
constexpr int kLastCategoryGroup = 15;  // groups past it have no flag of their own

int32_t saturate(int64_t v) {
    // Amounts are added in 64 bits and limited here, so 3,000,000,000 becomes 2,147,483,647
    // instead of wrapping to a negative sum.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

ProgressScreen::ProgressScreen(Game& g) : game(g) {}

ProgressScreen::~ProgressScreen() = default;

void ProgressScreen::addRow(const char* text, int32_t count, int64_t amount) {
    // Rows beyond the room are dropped silently. A count of -1 means that the table draws no
    // count, and the text is kept as a pointer, so it must stay valid while rows are drawn.
    if (rowCount >= kRowRoom) return;
    rows[rowCount++] = {text ? text : "", count, saturate(amount)};
}

void ProgressScreen::buildRewardRows() {
    phase = frameCounter = rowCount = 0;
    const Car* player = game.raceScene ? game.raceScene->playerCar() : nullptr;
    // Without a race or a player car the score is a default one and the place is first.
    const RaceScore score = player ? player->score : RaceScore();
    const int32_t place = player ? player->racePosition : 1;
    auto money = [&](int e) -> int64_t {
        return game.raceEvents ? game.raceEvents->rows[e].money : 0;
    };
    auto count = [&](int e) -> int64_t { return score.eventCounts[e]; };

    // The place prize, read with the place clamped into the table; a duel without a
    // stake earns no bonus.
    const int64_t prize = game.placePrizes[std::clamp(place - 1, 0, kPlacePrizeCount - 1)];
    const int64_t stake = std::max(game.raceStake, 0);
    int64_t cash = score.money;
    int64_t bonus = 0;
    // Adds up the money of the rows shown so far, apart from the losses, for the closing row to
    // balance.
    int64_t sum = 0;
    switch (game.raceType) {
        case kRaceCircuit:
            bonus = prize;
            addRow(getText(kTextPlacePrize), -1, prize);
            sum = prize;
            break;
        case kRaceDuel:
            bonus = stake;
            addRow(getText(kTextRaceBonus), -1, stake);
            sum = stake;
            break;
        case kRacePolice:
            // The takedown money goes into the sum but not into the bonus, so raceCash does not
            // gain it on top of the score's money.
            addRow(getText(kTextRaceBonus), -1, money(kPoliceTakedownEvent));
            sum = money(kPoliceTakedownEvent);
            break;
        default:
            break;
    }
    cash += bonus;
    // The amount applyRaceResult() pays out, so this method has to run first.
    raceCash = saturate(cash);

    static constexpr int kPoliceRows[] = {16, 2, 0};
    static constexpr int kOtherRows[] = {12, 25, 24, 16, 2, 0};
    const bool police = game.raceType == kRacePolice;
    const int* events = police ? kPoliceRows : kOtherRows;
    const int n = police ? 3 : 6;
    for (int k = 0; k < n; ++k) {
        const int e = events[k];
        int64_t c = count(e), amount = c * money(e);
        // Events 12 and 13 share one row, each valued at its own price.
        if (e == 12) {
            c += count(13);
            amount += count(13) * money(13);
        }
        // Event 2 is listed without a count, though its amount still uses it.
        addRow(getText(eventLabel(e)), e == 2 ? -1 : saturate(c), amount);
        sum += amount;
    }
    addRow(getText(kTextLosses), -1, score.moneyLost);
    // The closing row makes the rows add up to what the race earned.
    const int64_t total = score.money + (game.raceSetupPending ? bonus : 0);
    // With 5000 in the score, a pending bonus of 1000, a sum of 5200 and losses of -300, the total
    // is 6000 and this row shows 6000 - 4900 = 1100. If the setup is not pending, the bonus is
    // left out of the total and the row shows 100.
    addRow(getText(kTextOtherEarnings), -1, total - (sum + score.moneyLost));
}

void ProgressScreen::applyRaceResult() {
    Profile& p = game.profile;
    const int city = std::clamp(game.raceCity, 0, kEventCities - 1);
    const int event = std::clamp(game.raceEvent, 0, kEventsPerCity - 1);
    // Kept before the cash changes, because the unlocks below compare the old level with the new
    // one.
    const int32_t old = p.careerLevel;

    // Adds the cash on each call, so it must run once per race.
    p.cash = saturate(int64_t{p.cash} + raceCash);
    p.bestPrize[city][event] = std::max(p.bestPrize[city][event], raceCash);

    int32_t d = game.raceScene ? game.raceScene->finalStanding : 1;
    if (d < 1 || d > 3) d = 1;  // a won police race or duel counts as first place
    careerMilestone = 0;
    const int b = p.bestPlace[city][event];
    // 0 means that the event has no place yet, and a smaller place is better: a 2 replaces a 3 but
    // not a 1.
    if (b == 0 || d < b) {
        p.bestPlace[city][event] = static_cast<uint8_t>(d);
        bool allPlaced = true, allGold = true;
        for (const auto& row : p.bestPlace)
            for (uint8_t place : row) {
                allPlaced &= place != 0;
                allGold &= place == 1;
            }
        // Reached only when this race improved its entry. All gold therefore comes up once, with
        // the last entry to become 1, and all placed only when this race filled the last empty
        // entry.
        careerMilestone = allGold || (b == 0 && allPlaced);
    }

    // Cleared before the early return below, so that a race without a new level shows no unlocks
    // from an earlier one.
    companionsUnlocked = raceTypeCount = raceCount = partCategoryCount = partCount = 0;
    std::fill(std::begin(raceTypeFlags), std::end(raceTypeFlags), 0);
    std::fill(std::begin(partCategoryFlags), std::end(partCategoryFlags), 0);
    levelUp = 0;

    const int32_t level = game.careerLevelForCash(p.cash);
    if (level <= old) return;
    // Stored before the locks are refreshed, so the Game already holds the new level during that
    // call.
    p.careerLevel = level;
    game.refreshUpgradeLocks();
    levelUp = 1;
    // True for thresholds above the old level up to and including the new one: going from 9 to 11
    // crosses 10 and 11 but not 9, even when several levels are gained at once.
    auto crossed = [&](int32_t t) { return old < t && t <= level; };

    for (int k = 0; k < 3; ++k) {
        if (!crossed(kCompanionLevels[k])) continue;
        ++companionsUnlocked;
        // Set bit by bit, so marks from earlier levels remain; crossing level 10 sets bit 1.
        p.companionNew |= 1 << k;
    }

    if (game.championData) {
        for (uint8_t entry : game.championData->classList(game.classListIndex)) {
            const int model = entry - 1;
            // List entries are model numbers plus one, and 0 is an empty entry. Models beyond the
            // Game's car count are passed over.
            if (entry == 0 || model >= game.carCount) continue;
            if (!crossed(game.carUnlockLevels[model])) continue;
            // Only the car that brings the count to 1 is stored; further ones just raise the
            // count.
            if (++game.wonCarCount == 1) game.wonCar = model;
        }
    }

    for (const EventTableEntry& row : EventTable) {
        if (!crossed(row.requiredLevel)) continue;
        ++raceCount;
        const int k = row.raceType - kRaceCircuit;
        // A race of another type still counts in raceCount but gets no icon.
        if (k < 0 || k >= kRaceTypes) continue;
        // Tested before the flag is set, so each type is counted once however many races it gains.
        // The panel centres its icons by this number.
        if (!raceTypeFlags[k]) ++raceTypeCount;
        raceTypeFlags[k] = 1;
    }

    if (std::unique_ptr<TuningConfig> table = loadTuningConfig()) {
        for (int i = 0; i < kTuningPartCount; ++i) {
            if (!crossed(table->requiredLevel(i))) continue;
            const int g = table->groupOf(i);
            // Group 3 uses flag 4, for example, and groups outside 0 to 15 share flag 0.
            const int flag = g >= 0 && g <= kLastCategoryGroup ? g + 1 : 0;
            if (!partCategoryFlags[flag]) ++partCategoryCount;
            partCategoryFlags[flag] = 1;
            ++partCount;
        }
    }
}

int ProgressScreen::update(KeyState& keys) {
    // The soft-key sheet stands for all the art: while it is null, whichever of update() and
    // draw() runs first loads everything.
    if (!softKeySheet) {
        loadArt();
        game.loadFrontEndArt();
    }
    // Only a key that went down since the previous state counts, so holding one does not skip
    // through the phases.
    const bool select = (keys.down & ~keys.prevDown & kSelectKeys) != 0;
    bool changed = false;
    if (select) {
        if (phase == 0) {
            // The first press completes a table that is still counting, and the next one moves on.
            if (frameCounter >= rowCount * kRowFrames) {
                phase = 1;
                frameCounter = 0;
                changed = true;
            } else {
                frameCounter = rowCount * kRowFrames;  // every row at its full amount
            }
        } else if (phase == 1 && careerMilestone) {
            phase = 2;
            frameCounter = 0;
            changed = true;
        } else {
            // Frees the art before reporting the end; a later draw() or update() would load it all
            // again.
            freeArt();
            return 1;
        }
    }
    // With no key pressed, the finished table stays for two more row times and then gives way by
    // itself.
    if (!changed && phase == 0 && frameCounter >= (rowCount + 2) * kRowFrames) {
        phase = 1;
        frameCounter = 0;
    }
    stepCoinRain();
    // Both states are emptied so that a press handled here is not seen again; on the way out they
    // are left as they are.
    keys.down = keys.prevDown = 0;
    return 0;
}

void ProgressScreen::drawShadowed(Surface& surface, int x, int y, const char* text, int flags,
                                  int palette) {
    SpriteBank& font = *rowFont->bank;
    // The shadow goes first, one pixel to the right and down, so the text covers it. The bank
    // keeps the last palette set, which is why each caller passes its own.
    font.currentPalette = kShadowPalette;
    font.drawText(surface, x + 1, y + 1, text, flags);
    font.currentPalette = static_cast<int16_t>(palette);
    font.drawText(surface, x, y, text, flags);
}

void ProgressScreen::draw(Surface& surface) {
    if (!softKeySheet) {
        loadArt();
        game.loadFrontEndArt();
    }
    // Time is counted in draws, not updates: the first draw after a phase change sees 1.
    ++frameCounter;
    const int w = game.width, h = game.height;
    // The milestone panel goes without the background, the title bar, the cash line and the coins.
    if (phase != 2) {
        game.drawFrontEndBackground(false);
        surface.fillRectBlend(0, 0, w, h, 0, 8);
        surface.drawRect(0, h - 30, w, 30, 0, kNoColour);
        iconSheet->drawSprite(surface, 0, 0, kHeaderSprite);
        titleFont->bank->currentPalette = 0;
        titleFont->bank->drawText(surface, w / 2, -1, getText(kTextTitle), kSpriteCentreX);
    }
    if (phase == 0)
        drawRewardTable(surface);
    else if (phase == 1)
        drawLevelPanel(surface);
    else
        drawBonusPanel(surface);
    if (phase != 2) {
        SpriteBank& info = *infoFont->bank;
        info.drawText(surface, 2, h - 33, game.formatMoney(game.profile.cash).c_str(), 0);
        const std::string career = std::string(getText(kTextCareer)) + " " +
                                   std::to_string(game.completionPercent()) + "%";
        info.drawText(surface, w - 2, h - 33, career.c_str(), kSpriteRight);
        drawCoinRain(surface);
    }
    drawSoftKeys(surface, true, false);
}

void ProgressScreen::drawRewardTable(Surface& surface) {
    // Guards the division below.
    if (rowCount <= 0) return;
    const int w = game.width;
    // The rows share 230 pixels: a circuit race has nine, 25 pixels apart, from y 40 to 240.
    const int step = 230 / rowCount;
    SpriteBank& font = *rowFont->bank;
    // Row i appears once i row times have passed, so the table grows from the top.
    for (int i = 0; i < rowCount && frameCounter >= kRowFrames * i; ++i) {
        const RewardRow& row = rows[i];
        const int y = 40 + i * step;
        drawShadowed(surface, 3, y, row.text, 0, 0);
        if (row.count != -1) {
            // The text's width tells where the count starts, just behind the label.
            font.measureText(row.text, nullptr);
            const int n = font.measuredWidth;
            drawShadowed(surface, n + 4, y, ("x" + std::to_string(row.count)).c_str(), 0,
                         kMoneyPalette);
        }
        // The row appearing now counts its money up over 16 frames.
        const int factor =
            i == frameCounter / kRowFrames ? std::min(16 * (frameCounter % kRowFrames), 256) : 256;
        // A factor of 256 is the full amount: four frames into its row, 1000 is shown as 1000 x 64
        // >> 8 = 250. The product is taken in 64 bits because a large amount times 256 would not
        // fit in 32.
        const int32_t shown = static_cast<int32_t>((int64_t{row.amount} * factor) >> 8);
        drawShadowed(surface, w - 3, y, game.formatMoney(shown).c_str(), kSpriteRight,
                     kMoneyPalette);
    }
}

void ProgressScreen::drawLevelPanel(Surface& surface) {
    const int w = game.width, h = game.height, cx = w / 2;
    int y = 30;
    if (companionsUnlocked > 0) {
        drawShadowed(surface, cx, y, getText(kTextCompanion), kSpriteCentreX, 0);
        y += 25;
    }
    if (!levelUp) {
        // The one text whose shadow lies to the right only.
        SpriteBank& font = *rowFont->bank;
        font.currentPalette = kShadowPalette;
        font.drawText(surface, cx + 1, h / 3, getText(kTextRaceWon), kSpriteCentreX);
        font.currentPalette = 0;
        font.drawText(surface, cx, h / 3, getText(kTextRaceWon), kSpriteCentreX);
    } else {
        drawShadowed(surface, cx, y, getText(kTextLevelUp), kSpriteCentreX, 0);
        const int y2 = y + 30;
        // Without new races the parts line moves up into their place.
        int y4 = y2;
        if (raceCount > 0) {
            const std::string line = std::to_string(raceCount) + " " + getText(kTextNewRaces);
            drawShadowed(surface, cx, y2, line.c_str(), kSpriteCentreX, 0);
            const int y3 = y2 + 25;
            int j = 0;
            for (int k = 0; k < kRaceTypes; ++k) {
                if (!raceTypeFlags[k]) continue;
                // Each icon has a slot of 60 pixels and the group is centred: two types on a width
                // of 240 stand at x 63 and 123.
                const int x = j * 60 + (w - 60 * raceTypeCount) / 2 + 3;
                iconSheet->drawSprite(surface, x, y3, kRaceIcons[k]);
                iconSheet->drawSprite(surface, x, y3, kRaceIconFrameSprite);
                ++j;
            }
            y4 = y3 + 60;
        }
        if (partCount > 0) {
            const std::string line = std::to_string(partCount) + " " + getText(kTextNewParts);
            drawShadowed(surface, cx, y4, line.c_str(), kSpriteCentreX, 0);
            const int n = partCategoryCount;
            // On a width of 240, seven icons need 210 pixels and stay in one row, while eight need
            // 240 and are split.
            const bool twoRows = 30 * n >= w - 10;
            const int firstRow = twoRows ? (n + 1) / 2 : n;
            int j = 0;
            for (int k = 0; k < kPartFlags; ++k) {
                if (!partCategoryFlags[k]) continue;
                const bool second = j >= firstRow;
                // The first row takes the odd icon: nine are split into five and four.
                const int m = second ? n / 2 : firstRow;
                const int at = second ? j - firstRow : j;
                // Each row is centred by its own number: five icons on a width of 240 start at x
                // 60 and end at 180, four run from 75 to 165.
                const int x = at * 30 + (w - 30 * (m - 1)) / 2;
                tuningIconSheet->drawSprite(surface, x, y4 + (second ? 65 : 35),
                                            k + kFirstCategoryIcon);
                ++j;
            }
        }
    }
    const std::string earned =
        std::string(getText(kTextEarnings)) + " " + game.formatMoney(raceCash);
    drawShadowed(surface, cx, h - 60, earned.c_str(), kSpriteCentreX, kMoneyPalette);
    rowFont->bank->currentPalette = 0;
}

void ProgressScreen::drawBonusPanel(Surface& surface) {
    const int w = game.width, h = game.height;
    menuSheet->drawSprite(surface, 120, 15, 0);
    // The milestone decides only whether this panel comes up; the text follows the completion
    // percentage.
    const char* text = getText(game.completionPercent() == 100 ? kTextAllGold : kTextAllPlaced);
    SpriteBank& info = *infoFont->bank;
    std::string wrapped;
    info.wrapText(text, wrapped, w - 4, true);
    // Measured after wrapping, since the box takes its height from the wrapped lines.
    info.measureText(wrapped.c_str(), nullptr);
    const int boxH = info.measuredHeight + 6;
    // The box ends 20 pixels above the bottom: a text 40 pixels high on a 320-pixel screen gives a
    // box from 254 to 300.
    const int boxY = h - 20 - boxH;
    surface.fillRectBlend(0, boxY, w, boxH, 0, 8);
    info.drawText(surface, w / 2, boxY + 3, wrapped.c_str(), kSpriteCentreX);
}

void ProgressScreen::drawSoftKeys(Surface& surface, bool showLeft, bool showRight) {
    const bool show[2] = {showLeft, showRight};
    SpriteBank& keys = *softKeySheet;
    for (int i = 0; i < 2; ++i) {
        // The sheet may hold fewer sprites than there are keys.
        if (!show[i] || i >= static_cast<int>(keys.sprites.size())) continue;
        const SpriteDef& sprite = keys.sprites[i];
        // The first part's frame gives the size; a sprite without one counts as 0 x 0 and is
        // placed right at the margin.
        const SpriteFrame* f = sprite.parts.empty() ? nullptr : keys.frameOf(sprite.parts[0]);
        const int sw = f ? f->width : 0, sh = f ? f->height : 0;
        const int c = game.platform->softKeyPlacement[i];
        int x = 0, y = 0;
        // Bits 1, 2, 4 and 8 mean left, right, top and bottom, with a margin of two pixels. A code
        // of 10 puts a 40 x 20 sprite on a 240 x 320 screen at (198, 298).
        if (c & 1) x = 2;
        if (c & 2) x = game.width - sw - 2;
        if (c & 4) y = 2;
        if (c & 8) y = game.height - sh - 2;
        keys.currentPalette = 0;
        keys.drawSprite(surface, x, y, i);
    }
}

// --- the coin rain

bool ProgressScreen::coinParked(int i) const {
    // Positions carry eight fraction bits. A coin at or below the floor is at rest: it is neither
    // moved nor drawn, and its slot is free for a new one.
    return (coinY[i] >> 8) >= floorY;
}

void ProgressScreen::startCoinRain() {
    spawnTimer = 0;
    nextCoin = 0;
    // Enough for 240 updates at 256 each.
    rainTime = 240 * 256;
    spawnY = 0;
    floorY = 320;
    fallSpeed = 1024;
    if (!coinY) return;
    // Every coin starts at rest, so the whole set is free to be dropped.
    for (int i = 0; i < kCoins; ++i) coinY[i] = floorY << 8;
}

void ProgressScreen::stepCoinRain() {
    if (!coinX || !coinY || !coinAge) return;
    if (rainTime > 0) {
        rainTime -= 256;
        spawnTimer -= 256;
        // Slots are reused in a ring, and a drop waits until the next slot's coin has landed.
        if (spawnTimer <= 0 && coinParked(nextCoin)) {
            Lcg lcg(game.rngSeed);
            coinX[nextCoin] = static_cast<int32_t>(lcg.nextBelow(320) << 8);
            // The seed is written back so that the Game's random sequence goes on from here;
            // otherwise each coin would fall in the same column.
            game.rngSeed = lcg.seed;
            coinY[nextCoin] = spawnY << 8;
            coinAge[nextCoin] = 0;
            // Falls to 0 or below on the fourth update after this one, so a coin drops every four
            // updates.
            spawnTimer = 819;
            nextCoin = (nextCoin + 1) % kCoins;
        }
    }
    // Runs after the rain time is over too, letting the coins in the air finish their fall. At
    // 1024 a step a coin falls four pixels per update.
    for (int i = 0; i < kCoins; ++i) {
        if (coinParked(i)) continue;
        coinAge[i] += 256;
        coinY[i] += fallSpeed;
    }
}

void ProgressScreen::drawCoinRain(Surface& surface) {
    if (!coinX || !coinY || !coinAge || !coinSheet) return;
    const int w = game.width, h = game.height;
    surface.spriteClip = {0, 21, static_cast<int16_t>(w), static_cast<int16_t>(h - 55)};
    for (int i = 0; i < kCoins; ++i) {
        if (coinParked(i)) continue;
        // The age grows by 256 per update, so a frame lasts two updates. Frame 0 gives a shift of
        // +18 and frame 12 one of -18.
        const int frame = (coinAge[i] >> 9) % kCoinFrames;
        // The coin sways 18 pixels to each side as it spins.
        const int x = (coinX[i] >> 8) + 3 * std::abs(frame - 12) - 18;
        coinSheet->drawSprite(surface, x, coinY[i] >> 8, frame);
    }
    // The clip belongs to the surface, so without this line the coins' area would still be set
    // when the soft keys are drawn next.
    surface.spriteClip.x = -1;
}

// --- art

void ProgressScreen::loadArt() {
    if (!softKeySheet) softKeySheet = std::make_unique<SpriteBank>("textures\\softkeys.bsp");
    if (!titleFont) {
        titleFont = std::make_unique<SpriteFont>("textures\\font_big_gradient.bsp");
        titleFont->bank->currentPalette = 0;
    }
    if (!rowFont) {
        rowFont = std::make_unique<SpriteFont>("textures\\font20pt_title1.bsp");
        rowFont->bank->letterSpacing = -3;
    }
    if (!infoFont) {
        infoFont = std::make_unique<SpriteFont>("textures\\font_arial_12pt_outline_bold.bsp");
        infoFont->bank->currentPalette = 2;
    }
    if (!iconSheet) iconSheet = std::make_unique<SpriteBank>("textures\\menu_items.bsp");
    if (!tuningIconSheet)
        tuningIconSheet = std::make_unique<SpriteBank>("textures\\tuning_icons.bsp");
    if (!coinSheet) coinSheet = std::make_unique<SpriteBank>("textures\\dollar.bsp");
    if (!menuSheet) menuSheet = std::make_unique<SpriteBank>("textures\\menu.bsp");
    // Unlike the sheets, these are made anew on each call, which also restarts the rain.
    coinX = std::make_unique<int32_t[]>(kCoins);
    coinY = std::make_unique<int32_t[]>(kCoins);
    coinAge = std::make_unique<int32_t[]>(kCoins);
    // Must follow the allocation, because it parks the coins in the new arrays.
    startCoinRain();
}

void ProgressScreen::freeArt() {
    // Emptying this sheet is what makes the next update() or draw() load the art again.
    softKeySheet.reset();
    coinX.reset();
    coinY.reset();
    coinAge.reset();
    titleFont.reset();
    rowFont.reset();
    infoFont.reset();
    iconSheet.reset();
    tuningIconSheet.reset();
    coinSheet.reset();
    menuSheet.reset();
    // The counterpart of the loadFrontEndArt() call that goes with loadArt().
    game.unloadFrontEndArt();
}
