// One rendered race frame: the 3D picture, the blur, the HUD or a caption, the
// soft-key marker and the fade drawn into the rasteriser's colour buffer, then
// presented; and the frame recorder.
#include <cstdio>
#include <cstring>
#include <new>

#include "app/Game.h"
#include "app/LanguageTexts.h"
#include "core/KeyState.h"
#include "gfx/PixelBlock.h"
#include "gfx/Rasterizer.h"
#include "gfx/RenderQueue.h"
#include "gfx/Scene.h"
#include "gfx/SpriteBank.h"
#include "gfx/Surface.h"
#include "race/FrameCaptureFormat.h"
#include "race/NitroBlur.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/CrashAnimation.h"
#include "world/Snow.h"
#include "world/Track.h"

namespace {

constexpr int kMarkerFrame = 15;
// The reporter overlay shows while the helicopter's step count is below this: 639 still draws it,
// 640 falls through to the next overlay in frameOverlay's order.
constexpr int32_t kReporterSteps = 640;
constexpr int kCrashText = 659, kBustedText = 661, kTakedownText = 650;
// Counted in rendered frames rather than simulation steps, because recordFrame runs once per
// render.
constexpr int32_t kCaptureInterval = 40;
constexpr uint16_t kRecordLabelColour = 0x0FFF;

// Falls back to 1 for an index outside the table and for an entry without frames. The caption code
// needs this: it uses the count as a duration and count - 1 as the last frame, which must not drop
// below 0.
int32_t crashFrameCount(int32_t animation) {
    if (animation < 0 || animation >= kCrashAnimationCount) return 1;
    const int32_t n = crashAnimationTable()[animation].frameCount;
    return n > 0 ? n : 1;
}

}  // namespace

// Returns -1 when no such helicopter is active. If several pursuers match, the one in the highest
// slot decides, because the loop runs on without a break.
int32_t RaceScene::filmingHelicopterSteps() const {
    int32_t b = -1;
    for (const auto& p : pursuers) {
        if (!p || (p->flags & (kCarInactive | kCarCrashed))) continue;
        if (p->chaseState == 0 && p->policeUnit == kPoliceHelicopter) b = p->chaseSteps;
    }
    return b;
}

// The order of the tests is the priority: the reporter hides a crash caption, a crash hides the
// busted caption, and these hide the takedown caption. CrashCaption and BustedCaption are returned
// only when the player's car exists, and drawFrameOverlay relies on that when it dereferences the
// car.
RaceScene::FrameOverlay RaceScene::frameOverlay(const Game& g) const {
    if (g.attractRace) return FrameOverlay::None;
    const int32_t b = filmingHelicopterSteps();
    if (b != -1 && b < kReporterSteps) return FrameOverlay::Reporter;
    if (const Car* p = playerCar()) {
        if (p->isCrashing()) return FrameOverlay::CrashCaption;
        if (p->flags & kCarBusted) return FrameOverlay::BustedCaption;
    }
    if (captionTimer != 0) return FrameOverlay::TakedownCaption;
    return FrameOverlay::Hud;
}

void RaceScene::drawFrameOverlay(Scene& scene, Game& g) {
    const Car* p = playerCar();
    switch (frameOverlay(g)) {
        case FrameOverlay::None:
            break;
        case FrameOverlay::Reporter:
            drawReporterOverlay(scene, g, filmingHelicopterSteps());
            break;
        case FrameOverlay::CrashCaption: {
            const int32_t d = crashFrameCount(p->crashAnimation);
            // Holds the caption on its last frame once the animation is past it: with 20 frames, a
            // crashFrame of 25 gives 19.
            const int32_t t = p->crashFrame < d - 1 ? p->crashFrame : d - 1;
            drawLetterboxCaption(scene, g, t, d, getText(kCrashText), false);
            break;
        }
        case FrameOverlay::BustedCaption:
            // The caption wants the time elapsed, so the timer is turned round: a stateTimer of 90
            // is 6 steps into the 96.
            drawLetterboxCaption(scene, g, 96 - p->stateTimer, 96, getText(kBustedText), false);
            break;
        case FrameOverlay::TakedownCaption:
            // step counts captionTimer down while captionLength keeps the starting value, so a
            // length of 32 with 30 left is 2 steps in.
            drawLetterboxCaption(scene, g, captionLength - captionTimer, captionLength,
                                 getText(kTakedownText), true);
            break;
        case FrameOverlay::Hud:
            drawHud(scene, g);
            break;
    }
}

void RaceScene::drawSoftKeyMarker(Game& g, int width, int height) {
    SpriteBank* bank = hud.rpmBank.get();
    // The frame index is tested against both the bank's own count and the size of the vector, as
    // either alone could allow a read past the other.
    if (!bank || !g.surface || bank->frameCount <= kMarkerFrame ||
        static_cast<size_t>(kMarkerFrame) >= bank->frames.size())
        return;
    const SpriteFrame& f = bank->frames[kMarkerFrame];
    // A bit mask: 1 is the left edge, 2 the right, 4 the top and 8 the bottom, each with a margin
    // of one pixel. On a screen 240 wide a marker 20 wide sits at x = 219 on the right. Left and
    // top also set a drawing flag. With both bits of an axis set, the later test decides the
    // position.
    const int32_t c = g.platform->softKeyPlacement[0];
    int x = 0, y = 0, flags = 0;
    if (c & 1) x = 1, flags |= 1;
    if (c & 2) x = width - f.width - 1;
    if (c & 4) y = 1, flags |= 2;
    if (c & 8) y = height - f.height - 1;
    bank->drawFrame(*g.surface, x, y, kMarkerFrame, flags);
}

void RaceScene::render(Scene* scene, Game& g) {
    ++framesRendered;
    Surface* surface = g.surface.get();
    Rasterizer* r = scene ? scene->rasterizer.get() : nullptr;
    const int w = screenWidth ? *screenWidth : g.width;
    const int h = screenHeight ? *screenHeight : g.height;
    // The picture counts only if the rasteriser's buffer has exactly the screen's size. The
    // surface and the copy below treat it as w by h pixels with no gaps, so another size would
    // shear the picture or run past its end.
    const bool whole = r && r->colourBuffer && r->width() == w && r->height() == h;
    if (whole) {
        // The surface's own pixels and size are kept here because the surface is pointed at the
        // rasteriser's buffer for the 2D drawing. They must be put back before presentPopup and
        // recordFrame, which draw through the same surface.
        uint16_t* const back = surface ? surface->pixels : nullptr;
        const int backW = surface ? surface->width : 0, backH = surface ? surface->height : 0;
        scene->queue->setFocalLength(camera.focalLength);
        // The scene is still drawn behind a pop-up or during a freeze, but its animation stands
        // still.
        const bool animate = !overlay && !endMenu && !frozen;
        if (track) track->drawScene(*scene, cars, camera, *this, animate, g);
        if (surface) {
            surface->setBuffer(r->colourBuffer, w, h);
            const Car* p = playerCar();
            if (snow && g.raceCity == kSnowCity) snow->updateAndDraw(*surface, p);
            // The blur comes before the overlay so that the HUD and captions stay sharp.
            if (nitroBlurOn && p && p->boostTimer != 0 && p->nitroLevel == 2)
                nitroRadialBlur(r->colourBuffer, nitroBlurStrength(*p), g);
            drawFrameOverlay(*scene, g);
            if (!overlay && !g.attractRace) drawSoftKeyMarker(g, w, h);
            // The fade is drawn last so that it covers the overlay and the marker as well as the
            // 3D picture.
            if (camera.fade != 0) surface->fillRectBlend(0, 0, w, h, 0, camera.fade);
            surface->setBuffer(back, backW, backH);
        }
    }
    if (presentPopup(g)) {
        // An open pop-up drew the screen from its own picture.
    } else if (whole && g.platform->backBuffer) {
        copyPixelsWide(g.platform->backBuffer, r->colourBuffer, static_cast<size_t>(w) * h);
    }
    recordFrame(scene, g);
    if (g.attractRace) g.drawTitleMenu();
}

// Scales speed to 0..300 for forward driving: half the top speed gives 150, and a car boosted
// beyond its top speed stays at 300. The product is taken in 64 bits so that it cannot overflow.
int32_t RaceScene::nitroBlurStrength(const Car& p) {
    if (p.topSpeed == 0) return 0;  // no blur without a top speed
    const int64_t s = int64_t{p.speed} * 300 / p.topSpeed;
    return static_cast<int32_t>(s < 300 ? s : 300);
}

void RaceScene::recordFrame(Scene* scene, Game& g) {
    // A press counts once per key drain: slow motion renders frames without one.
    if (recorderDrainMark != stepsRun) {
        recorderDrainMark = stepsRun;
        const KeyState& keys = g.platform->keys;
        const uint32_t bit = 1u << kKeyS;
        if ((keys.down & bit) && !(keys.prevDown & bit)) g.frameRecorderOn ^= 1;
    }
    if (!g.frameRecorderOn) return;
    if (g.surface) {
        char label[24];
        // The label is drawn through the surface's own pixels, which render has put back by now,
        // while the capture below reads the rasteriser's buffer.
        std::snprintf(label, sizeof label, "REC %d", g.frameRecorderWritten);
        g.surface->drawText(2, 2, label, kRecordLabelColour, 0);
    }
    // The countdown moves only while the recorder is on. After a capture the next one comes 40
    // rendered frames later.
    if (--g.frameRecorderCountdown > 0) return;
    g.frameRecorderCountdown = kCaptureInterval;

    const int w = screenWidth ? *screenWidth : g.width;
    const int h = screenHeight ? *screenHeight : g.height;
    const Rasterizer* r = scene ? scene->rasterizer.get() : nullptr;
    const bool picture = r && r->colourBuffer && r->width() == w && r->height() == h;
    const size_t size = framecapture::fileSize(w, h);
    // The buffer is allocated at the first capture and kept. A failed allocation is remembered, so
    // it is not tried again at every interval.
    if (!g.frameCaptureBuffer && !g.frameCaptureBufferFailed) {
        g.frameCaptureBuffer.reset(new (std::nothrow) uint8_t[size]);
        if (!g.frameCaptureBuffer) g.frameCaptureBufferFailed = 1;
    }
    char name[framecapture::kNameSize];
    framecapture::fileName(g.raceLoadTrack, g.frameRecorderFileCounter, name);
    ++g.frameRecorderFileCounter;  // used up whether or not the file is written
    // By this point the countdown has restarted and the number is spent, so a frame without a
    // usable picture leaves a gap in the numbering and waits for the next interval.
    if (!g.frameCaptureBuffer || !picture) return;
    framecapture::encode(r->colourBuffer, w, h, g.frameCaptureBuffer.get());
    // Written under its bare name: the folder the game was started in.
    std::FILE* file = std::fopen(name, "wb");
    if (!file) return;
    const bool ok = std::fwrite(g.frameCaptureBuffer.get(), 1, size, file) == size;
    // fclose can fail while flushing, so its result counts as part of the write. It stands first
    // in the condition so that the file is closed even after a short write. An incomplete file is
    // then removed.
    if (std::fclose(file) != 0 || !ok) {
        std::remove(name);
        return;
    }
    // Counts complete files only, so the number in the label can lag behind the file counter.
    ++g.frameRecorderWritten;
}
