#pragma once
// The race's head-up display: the resources of load step 4, the HUD's own
// counters, the minimap and the money pop-ups, and the drawing of one frame's HUD,
// the nitro bar and the two captions that replace the HUD (the news helicopter's
// screen and the letterbox). The race object owns one and fills a HudView from the
// race, its cars and its track for every frame it draws.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/RawImage.h"
#include "gfx/Vec3.h"
#include "race/Minimap.h"
#include "race/MoneyPopupQueue.h"

class Font;
class LanguageTexts;
class RaceEvents;
class Scene;
class SmallFont;
class SpriteBank;
class SpriteFont;
class StripImage;
class Surface;
class Texture;

// The race clock for a number of simulation steps: "mm:ss:hh" with a step shown
// as 0.05 s, "-" first for a negative count.
constexpr size_t kRaceTimeSize = 10;
void formatRaceTime(int32_t steps, char (&out)[kRaceTimeSize]);

// Language texts of the HUD.
namespace hudtext {
constexpr int kWrongWay = 80;
constexpr int kWon = 82;
constexpr int kLost = 83;
constexpr int kGetReady = 289;
constexpr int kDuelGap = 670;  // ": %d" and the gap follow it
constexpr int kLiveFrom = 1430;
constexpr int kCityNames[6] = {1263, 1264, 1265, 1266, 1267, 1269};
}  // namespace hudtext

// Car flags the HUD reads.
namespace hudflag {
constexpr uint32_t kWrongWay = 0x20;
constexpr uint32_t kCrashed = 0x40;
constexpr uint32_t kBackwards = 0x2000;  // driving backwards along the track
constexpr uint32_t kInactive = 0x100000;
constexpr uint32_t kParking = 0x200000;
}  // namespace hudflag

// What the HUD reads of one car.
struct HudCar {
    bool present = false;
    Vec3 position;
    uint32_t flags = 0;
    int32_t place = 0;
    bool crashing = false;   // its crash animation runs
    int32_t chaseState = 0;  // pursuers
    int32_t policeUnit = 0;  // pursuers: 4 the helicopter
};

// What the HUD reads of the player's car.
struct HudPlayer {
    Vec3 position;
    int32_t heading = 0;
    int32_t segment = 0;
    uint32_t flags = 0;
    int32_t place = 1;
    int32_t lapsDone = 0;
    int32_t lastLapTime = 0;  // simulation steps of the last completed lap, 0 none
    int32_t rpm = 0;
    int32_t speed = 0;          // internal units
    int32_t topSpeed = 0;       // internal top speed
    int32_t shownTopSpeed = 0;  // the top speed as shown (km/h)
    int32_t nitro = 0;          // gauge 0..2304
    int32_t boostTimer = 0;
    int32_t boostLevel = 0;  // 0..2
    bool finished = false;
    int32_t wantedLevel = 0;  // 0..6
    int32_t wantedPoints = 0;
    int32_t money = 0;
    int32_t hits = 0;  // crash count of race type 21
};

// One frame's view of the race for the HUD. The two counters at the end are
// advanced by the HUD; the race copies them back.
struct HudView {
    int32_t width = 240, height = 320;
    int32_t raceType = 20;
    int32_t raceSteps = 0;
    int32_t lapCount = 3;
    int32_t racerCount = 8;  // the track's racers
    int32_t racersOut = 0;
    int32_t stepsSinceEnd = 0;
    int32_t finalStanding = -1;
    int32_t duelGap = 0;
    int32_t goldTarget = 0;  // the race row's gold value (race type 21)
    int32_t raceCity = 0;
    bool introFlyby = false;
    bool raceOver = false;
    bool endMenuOpen = false;
    bool overlayOpen = false;
    bool minimapOn = true;
    bool milesPerHour = false;
    const int32_t* wantedThresholds = nullptr;  // 6 cumulative thresholds
    // Turn values of the player's segment and the four after it (or, driving the
    // wrong way, the four before it).
    int32_t turns[5] = {};
    HudPlayer player;
    int32_t playerIndex = 0;
    HudCar racers[8];
    HudCar pursuers[7];
    Vec3 cameraPosition;
    Scene* scene = nullptr;  // its view matrix, render queue and rasteriser
    const LanguageTexts* texts = nullptr;
    RaceEvents* events = nullptr;
    int32_t lapTimePopup = 0;
    int32_t splitFlash = 0;
};

// A strip of equal frames used as a font: its letter spacing and character map.
struct HudStripFont {
    std::unique_ptr<StripImage> strip;
    int32_t letterSpacing = 0;
    std::array<uint8_t, 256> charMap{};
};

class RaceHud {
  public:
    static constexpr int32_t kWantedX = 74, kWantedY = 18, kWantedH = 25;
    static constexpr int32_t kWantedMarks[6] = {35, 56, 78, 97, 118, 139};
    static constexpr int32_t kN2oFrames = 30;  // the nitro pick-up icon's life

    // Makes the minimap (the race object's construction).
    RaceHud();
    ~RaceHud();
    RaceHud(const RaceHud&) = delete;
    RaceHud& operator=(const RaceHud&) = delete;

    // Load step 4: the resources in their order, spacings, character maps, and the
    // borrowed fonts set to the surface and the screen size.
    void loadResources(Surface* surface);
    // Frees every resource but the borrowed fonts (the race's release).
    void releaseResources();
    // The race's reset: a new, empty money pop-up queue.
    void resetPopups(int32_t screenWidth, const LanguageTexts* texts);

    // The HUD of one frame, drawn into the surface's pixels.
    void draw(Surface& surface, HudView& view);
    // The place marker over one car, blended with mode.
    void drawCarMarker(Scene& scene, RawImage& screen, const HudView& view, const HudCar& car,
                       int mode);
    void drawNitroBar(Surface& surface, int32_t gauge, int32_t raceSteps, int32_t height);
    // The news helicopter's screen at time t of its filming.
    void drawReporterOverlay(Surface& surface, const LanguageTexts& texts, int32_t raceCity,
                             int32_t t, int32_t width, int32_t height);
    // The letterbox caption at step t of duration; text may be null.
    void drawLetterboxCaption(Surface& surface, int32_t t, int32_t duration, const char* text,
                              bool withNitroBar, int32_t gauge, int32_t raceSteps, int32_t width,
                              int32_t height);

    // The parts of a frame (each also a unit of its own for the tests).
    void updateWantedBar(const HudView& view);
    void drawWantedBar(Surface& surface, const HudView& view);
    void drawPickupIcons(RawImage& screen, const HudView& view);
    void drawCarMarkers(RawImage& screen, const HudView& view);
    void drawPursuerArrows(RawImage& screen, const HudView& view);
    void drawGauges(Surface& surface, const HudView& view);
    void drawLapPopup(Surface& surface, HudView& view);
    void drawCounters(Surface& surface, const HudView& view);
    void drawTurnSign(RawImage& screen, const HudView& view);
    void drawCountdown(Surface& surface, const HudView& view);
    void drawResults(Surface& surface, const HudView& view);

    // --- resources (load step 4, in this order)
    std::unique_ptr<Texture> turnSigns[2];  // bend, hairpin (left turns)
    std::unique_ptr<SpriteBank> rpmBank;
    std::unique_ptr<SpriteBank> fontPosBank;
    HudStripFont moneyFont;
    std::unique_ptr<SpriteBank> beatEmAllBank;
    HudStripFont actionWordsFont;
    HudStripFont chaseTextFont;
    std::unique_ptr<SmallFont> smallFont;
    std::unique_ptr<SpriteFont> yellowFont;
    std::unique_ptr<SpriteBank> nitroBank;
    std::unique_ptr<SpriteBank> reporterBank;
    std::unique_ptr<Texture> copChaseImage;
    std::unique_ptr<Texture> cameraIcon;
    std::unique_ptr<Texture> copArrows[8];  // up, up-right, right, ... clockwise
    std::unique_ptr<Texture> softKeyIcon;
    std::unique_ptr<Texture> wantedImages[5];
    std::unique_ptr<SpriteBank> wantedBank;
    std::unique_ptr<Texture> raceIcons[4];
    std::unique_ptr<Texture> n2oIcons[3];
    std::unique_ptr<Texture> nitroIcons[9];  // level 1..3, opening frames 1..3
    std::unique_ptr<StripImage> placeMarkers;
    Font* submenuFont = nullptr;  // borrowed from the font registry
    Font* cashFont = nullptr;     // borrowed

    // --- HUD state
    int32_t wantedBarGrow = 0;
    int32_t wantedBarShown = 0;
    int32_t wantedBarTarget = 0;
    int32_t n2oIconTimer = 0;
    std::unique_ptr<MoneyPopupQueue> moneyPopups;
    std::unique_ptr<Minimap> minimap;

  private:
    void drawRaceTime(int32_t steps, int32_t opacity, int32_t width);
    void drawHitCount(Surface& surface, const HudView& view, int32_t x, int32_t y, int flags);
    void drawMoney(Surface& surface, const HudView& view, int32_t y);
};

// The raw image of a texture (empty when it is missing), for the 2D blits.
RawImage rawImageOf(const Texture* texture);
// The view's language texts, or an empty table (every text "").
const LanguageTexts& textsOf(const HudView& view);
// The turn sign for the turn values of five segments: 0 none, 1 bend, 2 hairpin;
// positive for a right turn (the left-turn sign mirrored), negative for a left one.
int turnSignOf(const int32_t turns[5], bool backwards);
