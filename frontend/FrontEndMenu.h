#pragma once
// The garage's immediate-mode screens: fed the keys each update by the front-end
// page and drawn over the 3D garage each frame. It holds the screens' art, the
// current screen and its selection, the frame-wide overlays (the dark bottom
// strip, the soft keys, the cheat message, the money line), the flow between the
// screens, the start of the chosen race and the way out of the front end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/CarSheet.h"

class EarthGlobe;
class Font;
class FrontEndScreen;
class Game;
class GarageView;
class SpriteBank;
class SpriteFont;
class Surface;
class TexturedMesh;
struct KeyState;

// The career level the cash reaches: -1 below the first threshold, else the
// highest level whose thresholds 1..k the cash all reaches.
int careerLevelForCash(const Game& g, int32_t cash);

// A "#RGB" palette colour (0x0RGB) as RGB565.
inline uint16_t paintSwatch(uint16_t c) {
    return static_cast<uint16_t>((((c >> 2) << 5) & 0x07E0) | ((c << 1) & 0x001F) |
                                 ((c >> 7) << 11));
}

class FrontEndMenu {
  public:
    enum Screen : int32_t {
        kRaceSetup = 0,
        kTuningShop = 1,
        kCarSelect = 2,
        kCarColour = 3,
        kCitySelect = 4,
        kLadySelect = 5,
        kRaceSelect = 6,
        kNewCarShowcase = 7,
    };
    static constexpr int kCategoryCount = 17;

    FrontEndMenu(GarageView* view, FrontEndScreen* screen);
    ~FrontEndMenu();
    FrontEndMenu(const FrontEndMenu&) = delete;
    FrontEndMenu& operator=(const FrontEndMenu&) = delete;

    void update(KeyState& keys);
    void draw(Surface& surface);
    void setScreen(int s);

    // Presses that play their cue (confirm and back at half the master volume).
    bool confirmPressed(KeyState& keys);
    bool backPressed(KeyState& keys);
    bool downPressed(KeyState& keys);
    bool upPressed(KeyState& keys);
    bool leftPressed(KeyState& keys);
    bool rightPressed(KeyState& keys);
    void selectNext(int count);
    void selectPrevious(int count);
    void playMove();

    void startRace();
    void leaveFrontEnd();
    void dimOutsideBand(Surface& surface, int y, int h, bool outside);
    void drawMenuFontUpper(Surface& surface, int x, int y, const char* text);
    void drawUpperText(Surface& surface, SpriteFont& font, int x, int y, const char* text);
    void matchCheatKeys(KeyState& keys);

    // --- the car screens
    void updateRaceSetup(KeyState& keys);
    void drawRaceSetup(Surface& surface);
    void raceSetupConfirm();
    void updateCarSelect(KeyState& keys);
    void drawCarSelect(Surface& surface);
    void updateCarColour(KeyState& keys);
    void drawCarColour(Surface& surface);
    void drawColourList(Surface& surface);
    void updateLadySelect(KeyState& keys);
    void drawLadySelect(Surface& surface);
    void enterNewCarShowcase();
    void updateNewCarShowcase(KeyState& keys);
    void drawNewCarShowcase(Surface& surface);
    void drawCarSpecs(Surface& surface);
    void drawTunedCarSpecs(Surface& surface);
    // The tuned panel's four values of the current set-up: top speed, 0-60 and
    // braking times, rating.
    void tunedValues(int32_t (&out)[4]) const;
    void drawCarListDots(Surface& surface, int y);
    void drawPriceBar(Surface& surface, int32_t amount);
    // Whether a tuning category (1..15) holds a part the player has not seen.
    bool hasNewPart(int category) const;
    // The record of the current car (model 6's for a model without one).
    const CarSpec& currentSpec() const;
    bool currentCarLocked() const;
    static bool companionOpen(const Game& g, int i);

    // --- the city select and race select
    static constexpr int kBetCount = 3;
    static const int32_t kBets[kBetCount];
    void enterCitySelect();
    void updateCitySelect(KeyState& keys);
    void drawCitySelect(Surface& surface);
    void freeCitySelect();
    bool isCityOpen(int city) const;
    bool cityHasNewRace(int city) const;
    void drawCityNewMarker(Surface& surface, int city, int x, int y, bool selected);
    void loadTrackSpline();
    void freeTrackSpline();
    void drawTrackMap(Surface& surface, int destY, int width, int height, int offX, int offY);
    static int cityName(int city);
    static int raceTypeName(int raceType);
    static int raceTypeDescription(int raceType);
    static int raceIcon(int raceType);
    bool isRaceLocked(int city, int race) const;
    void updateRaceSelect(KeyState& keys);
    void drawRaceSelect(Surface& surface);
    void drawBetList(Surface& surface);
    // The bet and part lists' face: the sheets' narrow two-colour one (the registry's
    // menu font draws its own colours and is too wide for the lists' boxes).
    Font* listFont() const;
    // Words of text laid into lines no wider than width in font f.
    static std::vector<std::string> fitLines(const Font& f, const std::string& text, int width);

    // --- the tuning shop
    void enterTuningShop();
    void updateTuningShop(KeyState& keys);
    void drawTuningShop(Surface& surface);
    void tuningConfirm();
    bool isTuningCategoryLocked(int category, int model) const;
    // The entries a category offers the current car (its group's length or the
    // model's vinyl and wheel counts, never more than the group holds).
    int offeredEntries(int category) const;
    int offeredEntriesFor(int category, int model) const;
    void openPartList(int category);
    void updatePartList(KeyState& keys);
    void drawPartList(Surface& surface);
    void applyPartEntry(int entry);

    char message[50] = {};
    char altMessage[50] = {};
    int32_t messageFrames = 0;
    uint8_t cheatKeys[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    CarSpec carSpecs[kCarSpecCount];
    int32_t frameCounter = 0;
    GarageView* garageView = nullptr;

    std::unique_ptr<SpriteBank> tuningIcons;
    std::unique_ptr<SpriteBank> carLogos;
    std::unique_ptr<SpriteBank> ladies;
    std::unique_ptr<SpriteBank> menuItems;
    std::unique_ptr<SpriteBank> interfaceElements;
    std::unique_ptr<SpriteBank> trackSelection;
    std::unique_ptr<SpriteBank> animatedArrow;
    std::unique_ptr<SpriteBank> raceIcons;
    std::unique_ptr<SpriteBank> girlOutlines;
    std::unique_ptr<SpriteFont> fontGradient;
    std::unique_ptr<SpriteFont> fontBody;
    std::unique_ptr<SpriteFont> fontDisplay;
    std::unique_ptr<SpriteFont> font16;
    std::unique_ptr<SpriteFont> fontTitle20;
    std::unique_ptr<SpriteFont> fontOutline;
    std::unique_ptr<SpriteFont> fontOutlineBold;
    std::unique_ptr<SpriteBank> gradients;
    std::unique_ptr<SpriteBank> scrollDots;
    // The car sheets' narrow upper-case face (the menu font is too wide for them).
    std::unique_ptr<Font> sheetFont;
    std::unique_ptr<TexturedMesh> trackSpline;
    std::unique_ptr<EarthGlobe> globe;
    std::unique_ptr<SpriteBank> tvFrame;

    FrontEndScreen* frontEndScreen = nullptr;
    int32_t screen = -1;
    int32_t item = 0;
    int32_t carouselOffset = 0, carouselStep = 0;
    int32_t betChoice = -1, lastBet = -1;
    uint8_t showLeftKey = 1, showRightKey = 1;
    int32_t statBase[4] = {};
    uint8_t listOpen = 0;
    int32_t listCategory = 0, listFirst = 0, listLast = 0, listCursor = 0, listFitted = 0,
            listCount = 0;
    int32_t ladySlide = 0;
    uint32_t drawTime = 0;
    struct Category {
        int32_t text;
        uint8_t available;
    } tuningCategories[kCategoryCount] = {};
    Game* game = nullptr;
    int32_t* screenWidth = nullptr;
    int32_t* screenHeight = nullptr;

    // The platform's frame time (1/256 ms).
    uint32_t frameTime() const;

  private:
    void runScreenUpdate(KeyState& keys);
    void runScreenDraw(Surface& surface);
    void enterLoading();

    // The fitted title of a car screen, centred on x 120 at y -1.
    void drawTitle(Surface& surface, int textId);
    void drawLadyPicture(Surface& surface, int towardX);
};
