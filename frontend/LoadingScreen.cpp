/*
 * Shows loading progress over a picture that is costly to draw and therefore kept between steps.
 * drawStep renders the picture when the orientation differs from the last one drawn, copies it to
 * the screen, and puts the pulsing prompt or the progress bar on top. The picture's art is loaded
 * just for the rendering and freed straight after; only pulseFont stays for the whole life of the
 * screen. The tip text is prepared once, in the constructor. close ends the sequence, and drawStep
 * must not follow it, since it needs pulseFont.
 */
#include "frontend/LoadingScreen.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Game.h"
#include "core/Platform.h"
#include "frontend/HelpText.h"
#include "gfx/Rasterizer.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/SpriteFont.h"
#include "gfx/Surface.h"

namespace {

constexpr int kTextTipTitleFirst = 1480;  // tip i: title 1480 + 2i, text 1481 + 2i
constexpr int kTextPressAnyKey = 609, kTextLoading = 623;
constexpr int kBandBottom = 189;  // the tip picture never reaches below the lower rule

struct TipPicture {
    int sprite, x, y;  // sprite -1: none
};
constexpr TipPicture kTipPictures[LoadingScreen::kTipCount] = {
    {0, 150, 42}, {0, 150, 42}, {0, 150, 42}, {-1, 0, 0}, {0, 0, 42},
    {0, 0, 42},   {0, 150, 42}, {0, 150, 42}, {-1, 0, 0}, {-1, 0, 0},
};

// The colour buffer of the Game's scene, idle while a race loads; null without one.
uint16_t* sceneBuffer(int w, int h) {
    const Game* g = AppContext::game();
    if (!g || !g->scene || !g->scene->rasterizer) return nullptr;
    const Rasterizer& r = *g->scene->rasterizer;
    // The picture is stored with rows of w pixels, so a larger buffer will do, but a smaller one
    // would be overrun.
    if (r.width() < w || r.height() < h) return nullptr;
    return r.colourBuffer;
}

}  // namespace

LoadingScreen::LoadingScreen(int tip) {
    // An index outside the table falls back to tip 0. It must be settled before
    // substituteKeyNames, which picks the text by it.
    tipIndex = tip >= 0 && tip < kTipCount ? tip : 0;
    pulseFont = std::make_unique<SpriteFont>("textures\\font_arial_12pt_outline_bold.bsp");
    pulseFont->bank->currentPalette = 2;
    substituteKeyNames();
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::setTipMode(bool tips) {
    const uint8_t mode = tips ? 1 : 0;
    if (mode == tipMode) return;
    tipMode = mode;
    lastOrientation = -1;  // the cached picture is of the other mode
}

void LoadingScreen::substituteKeyNames() {
    const Game* g = AppContext::game();
    char work[kTipTextSize], next[kTipTextSize];
    std::strncpy(work, getText(kTextTipTitleFirst + 1 + 2 * tipIndex), sizeof work - 1);
    // strncpy writes no NUL when the text fills the buffer, so a long tip is cut to 499 characters
    // here.
    work[sizeof work - 1] = 0;
    if (g) {
        // The platform's current bindings come first; the profile's first set stands in when there
        // are none.
        const uint32_t* bindings =
            g->platform->keys.bindings ? g->platform->keys.bindings : g->profile.keyBindings[0];
        for (int k = 0; k < kKeyPlaceholderCount; ++k) {
            const char* placeholder = g->texts.get(kTextKeyPlaceholderFirst + k);
            if (!*placeholder) continue;
            const std::string name = boundKeyName(g->texts, bindings, k);
            replaceAll(next, work, placeholder, name.c_str());
            // The result is copied back so that the next placeholder is replaced in text that
            // already holds the earlier key names.
            std::memcpy(work, next, sizeof work);
        }
    }
    std::memcpy(tipText, work, sizeof tipText);
}

// Loads only what the current mode draws and leaves anything already loaded alone. drawPicture
// uses these pointers unchecked, so this has to run before it.
void LoadingScreen::loadArt() {
    if (!tipMode) {
        if (!splashBank) {
            splashBank = std::make_unique<SpriteBank>("textures\\splash.bsp");
            splashBank->currentPalette = 1;
        }
        return;
    }
    if (!bodyFont) {
        bodyFont = std::make_unique<SpriteFont>("textures\\font_arial_13pt.bsp");
        bodyFont->bank->currentPalette = 0;
        bodyFont->bank->letterSpacing = 1;
    }
    if (!titleFont) {
        titleFont = std::make_unique<SpriteFont>("textures\\font_kenyan_coffee_14pt.bsp");
        titleFont->bank->letterSpacing = -2;
        titleFont->bank->currentPalette = 5;
    }
    if (!ladiesSheet) ladiesSheet = std::make_unique<SpriteBank>("textures\\ladies.bsp");
    if (!redlineSheet) redlineSheet = std::make_unique<SpriteBank>("textures\\redline.bsp");
}

void LoadingScreen::freeArt() {
    bodyFont.reset();
    titleFont.reset();
    ladiesSheet.reset();
    redlineSheet.reset();
    splashBank.reset();
}

void LoadingScreen::drawPicture(Surface& s) {
    const int w = s.width, h = s.height;
    if (!tipMode) {
        splashBank->drawSprite(s, 0, 0, 0);
        return;
    }
    s.drawRect(0, 0, w, h, 0, kNoColour);
    SpriteBank& title = *titleFont->bank;
    const char* titleText = getText(kTextTipTitleFirst + 2 * tipIndex);
    // Measuring fills measuredHeight, which the next line uses to centre the title in the 59
    // pixels above the upper rule: a height of 19 gives (40 >> 1) + 3 = 23.
    title.measureText(titleText, nullptr);
    title.drawText(s, w / 2, ((59 - title.measuredHeight) >> 1) + 3, titleText, kSpriteCentreX);
    bodyFont->drawWrapped(s, 5, 194, tipText, w - 5, false, 0);
    redlineSheet->drawSprite(s, 0, 59, 0);
    redlineSheet->drawSprite(s, 0, kBandBottom, 0);
    const TipPicture& pic = kTipPictures[tipIndex];
    if (pic.sprite >= 0) {
        // The clip belongs to the surface and would affect later sprites, so it is set for this
        // one picture and reset right after.
        s.spriteClip = {0, 0, static_cast<int16_t>(w), kBandBottom};
        ladiesSheet->drawSprite(s, pic.x, pic.y, pic.sprite);
        s.spriteClip.x = -1;
    }
}

void LoadingScreen::renderBackground(Surface& surface) {
    loadArt();
    const int w = surface.width, h = surface.height;
    uint16_t* cache = sceneBuffer(w, h);
    cached_ = cache != nullptr;
    if (cache) {
        // The surface is pointed at the cache for the drawing and then given its own buffer back;
        // without that step, later drawing would go into the cache.
        uint16_t* previous = surface.pixels;
        surface.setBuffer(cache, w, h);
        drawPicture(surface);
        surface.setBuffer(previous, w, h);
    } else {
        drawPicture(surface);
    }
    freeArt();
}

void LoadingScreen::drawStep(Surface& surface, int step, int lastStep) {
    const int w = surface.width, h = surface.height;
    // lastOrientation starts at -1 and setTipMode sets it back to -1, which forces a rendering at
    // the next step.
    if (lastOrientation != gPlatform.orientation) {
        renderBackground(surface);
        lastOrientation = gPlatform.orientation;
    } else if (!cached_) {
        // Without a scene there is no cache: the picture is drawn at every step.
        renderBackground(surface);
    }
    if (cached_) {
        // The buffer is asked for again at each step rather than remembered, and the copy is
        // skipped if it is no longer there.
        if (const uint16_t* cache = sceneBuffer(w, h))
            std::memcpy(surface.pixels, cache, static_cast<size_t>(w) * h * sizeof(uint16_t));
    }
    SpriteBank& pulse = *pulseFont->bank;
    pulse.letterSpacing = -1;
    // Loading counts as finished only when step has passed lastStep: with lastStep 20, step 20
    // still shows a full bar and step 21 the prompt. The splash never shows the prompt.
    if (tipMode && lastStep > 0 && lastStep < step) {
        // Loaded: the prompt pulses until a key is pressed.
        pulse.alpha = static_cast<int16_t>(std::abs(15 - frameCount % 31));
        // The alpha falls and rises over 31 frames: 15 at frame 0, 0 at frame 15, 15 again at
        // frame 30.
        pulse.drawText(surface, w / 2, h - 2, getText(kTextPressAnyKey),
                       kSpriteCentreX | kSpriteBottom);
        // The loading text uses the same bank, so full alpha is restored for it.
        pulse.alpha = 15;
    } else {
        pulse.drawText(surface, w / 2, h - 27, getText(kTextLoading),
                       kSpriteCentreX | kSpriteCentreY);
        drawProgressBar(surface, step, lastStep);
    }
    ++frameCount;
}

void LoadingScreen::drawProgressBar(Surface& surface, int step, int lastStep) {
    const int w = surface.width, h = surface.height;
    const int x = (w - kBarWidth) / 2;
    surface.drawRect(x, h - 8, kBarWidth, 1, 0xFFFF, kNoColour);
    surface.drawRect(x, h - 7, kBarWidth, 1, 0xF79E, kNoColour);
    // Leaves the bar empty before the first step and keeps a lastStep of 0 out of the division
    // below.
    if (step < 1 || lastStep < 1) return;
    // Step 5 of 20 fills 120 * 5 / 20 = 30 pixels. The product is taken in 64 bits, and the clamp
    // holds the bar at 120 once step exceeds lastStep.
    int fill = static_cast<int>(int64_t{kBarWidth} * step / lastStep);
    fill = fill < 0 ? 0 : fill > kBarWidth ? kBarWidth : fill;
    surface.drawRect(x, h - 8, fill, 1, 0xA441, kNoColour);
    surface.drawRect(x, h - 7, fill, 1, 0x9421, kNoColour);
}

int LoadingScreen::close() {
    pulseFont.reset();
    freeArt();
    // After a tip page the index moves on and wraps, so tip 9 is followed by tip 0; a splash
    // showed no tip and leaves it unchanged.
    return tipMode ? (tipIndex + 1) % kTipCount : tipIndex;
}
