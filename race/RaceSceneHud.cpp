// The race object's side of the HUD: load step 4's resources and the minimap's road,
// the per-frame view of the race that the HUD draws from, the captions that replace
// the HUD, and the money changes the reward events push.
#include <vector>

#include "app/Game.h"
#include "gfx/Scene.h"
#include "gfx/Surface.h"
#include "gfx/View.h"
#include "race/EventTable.h"
#include "race/RaceScene.h"
#include "world/RaceEvents.h"
#include "world/Track.h"

namespace {

// Turn values of segment s and the four after it, or (driving the wrong way) the
// four before it.
void turnsAround(const Track& track, int32_t s, bool backwards, int32_t (&turns)[5]) {
    const int32_t n = track.segmentCount;
    for (int i = 0; i < 5; ++i) {
        int64_t k = (int64_t{s} + (backwards ? -i : i)) % n;
        if (k < 0) k += n;
        turns[i] = track.segments[k].turn;
    }
}

}  // namespace

void RaceScene::loadHudResources() {
    hud.loadResources(game ? game->surface.get() : nullptr);
    std::vector<Minimap::Edges> road;
    if (track && track->segments) {
        road.reserve(static_cast<size_t>(track->segmentCount));
        for (int32_t i = 0; i < track->segmentCount; ++i)
            road.push_back({track->segments[i].points[0], track->segments[i].points[6]});
    }
    hud.minimap->setRoad(std::move(road));
}

void RaceScene::pushMoneyPopup(int32_t amount, int32_t multiplier) {
    if (hud.moneyPopups) hud.moneyPopups->push(amount, multiplier);
}

HudView RaceScene::hudView(Scene& scene, Game& g) const {
    HudView v;
    v.width = screenWidth ? *screenWidth : g.width;
    v.height = screenHeight ? *screenHeight : g.height;
    v.raceType = raceType;
    v.raceSteps = raceSteps;
    v.lapCount = g.raceLaps;
    v.racerCount = track ? track->racerCount : 0;
    v.racersOut = racersOut;
    v.stepsSinceEnd = stepsSinceEnd;
    v.finalStanding = finalStanding;
    v.duelGap = duelGap;
    v.goldTarget = eventTableRow(g.raceCity, g.raceEvent).gold;
    v.raceCity = g.raceCity;
    v.introFlyby = introFlyby != 0;
    v.raceOver = raceOver != 0;
    v.minimapOn = minimapOn != 0;
    v.milesPerHour = g.profile.useMph != 0;
    v.wantedThresholds = g.raceEvents ? g.raceEvents->wantedThresholds : nullptr;
    v.playerIndex = track ? track->playerCarIndex : 0;
    if (track && track->loaded())
        turnsAround(*track, v.player.segment, (v.player.flags & hudflag::kWrongWay) != 0, v.turns);
    if (scene.view) v.cameraPosition = Vec3(scene.view->x, scene.view->y, scene.view->z);
    v.scene = &scene;
    v.texts = &g.texts;
    v.events = g.raceEvents.get();
    v.lapTimePopup = lapTimePopup;
    v.splitFlash = splitFlash;
    return v;
}

void RaceScene::drawHud(Scene& scene, Game& g) {
    if (!g.surface) return;
    HudView v = hudView(scene, g);
    hud.draw(*g.surface, v);
    lapTimePopup = v.lapTimePopup;
    splitFlash = v.splitFlash;
}

void RaceScene::drawNitroBar(Game& g) {
    if (!g.surface) return;
    const int32_t h = screenHeight ? *screenHeight : g.height;
    hud.drawNitroBar(*g.surface, 0, raceSteps, h);
}

void RaceScene::drawReporterOverlay(Scene&, Game& g, int32_t time) {
    if (!g.surface) return;
    hud.drawReporterOverlay(*g.surface, g.texts, g.raceCity, time,
                            screenWidth ? *screenWidth : g.width,
                            screenHeight ? *screenHeight : g.height);
}

void RaceScene::drawLetterboxCaption(Scene&, Game& g, int32_t time, int32_t duration,
                                     const char* text, bool withNitroBar) {
    if (!g.surface) return;
    hud.drawLetterboxCaption(*g.surface, time, duration, text, withNitroBar, 0, raceSteps,
                             screenWidth ? *screenWidth : g.width,
                             screenHeight ? *screenHeight : g.height);
}
