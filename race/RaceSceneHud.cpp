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
#include "world/Car.h"
#include "world/RaceEvents.h"
#include "world/Track.h"

namespace {

// Turn values of segment s and the four after it, or (driving the wrong way) the
// four before it.
void turnsAround(const Track& track, int32_t s, bool backwards, int32_t (&turns)[5]) {
    // Must be above zero, as it divides below; hudView calls this only for a loaded track.
    const int32_t n = track.segmentCount;
    for (int i = 0; i < 5; ++i) {
        int64_t k = (int64_t{s} + (backwards ? -i : i)) % n;
        // The remainder keeps the sign of a negative number in C++. With 100 segments, s = 1 going
        // backwards gives -2 at i = 3, which becomes segment 98.
        if (k < 0) k += n;
        turns[i] = track.segments[k].turn;
    }
}

// Copies plain values, so the HUD needs no pointer to the car. A slot without a car keeps HudCar's
// defaults, and present tells the two apart.
HudCar hudCarOf(const Car& car) {
    HudCar c;
    c.present = true;
    c.position = car.position;
    c.flags = car.flags;
    c.place = car.racePosition;
    c.crashing = car.isCrashing();
    c.chaseState = car.chaseState;
    c.policeUnit = car.policeUnit;
    return c;
}

}  // namespace

void RaceScene::loadHudResources() {
    // This goes before the road is set, because the last line uses hud.minimap without a null
    // test.
    hud.loadResources(game ? game->surface.get() : nullptr);
    std::vector<Minimap::Edges> road;
    if (track && track->segments) {
        road.reserve(static_cast<size_t>(track->segmentCount));
        // One pair of edge points for each segment, in track order, so an index into the road is
        // also a segment number.
        for (int32_t i = 0; i < track->segmentCount; ++i)
            road.push_back({track->segments[i].points[0], track->segments[i].points[6]});
    }
    // Without a track the list is empty, and the minimap is still given it.
    hud.minimap->setRoad(std::move(road));
}

void RaceScene::pushMoneyPopup(int32_t amount, int32_t multiplier) {
    // A reward that arrives while the pop-ups do not exist is dropped, not queued.
    if (hud.moneyPopups) hud.moneyPopups->push(amount, multiplier);
}

void RaceScene::startNitroIcon() {
    // A second call while the icon is still showing starts its time again from the full length.
    hud.n2oIconTimer = RaceHud::kN2oFrames;
}

// Builds the view afresh for each HUD frame and changes nothing in the race. Numbers are copied,
// but the scene, texts, events and wanted thresholds are borrowed pointers, so the view must not
// outlive the frame.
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
    v.overlayOpen = overlay != nullptr;
    v.endMenuOpen = endMenu != nullptr;
    v.minimapOn = minimapOn != 0;
    v.milesPerHour = g.profile.useMph != 0;
    v.wantedThresholds = g.raceEvents ? g.raceEvents->wantedThresholds : nullptr;
    v.playerIndex = track ? track->playerCarIndex : 0;
    for (int i = 0; i < RaceCarList::kRacerSlots; ++i)
        if (const Car* c = cars.at(i)) v.racers[i] = hudCarOf(*c);
    // In the car list the pursuers follow the racers, so pursuer slot 0 is found at index
    // racerCount.
    for (int i = 0; i < RaceCarList::kPursuerSlots; ++i)
        if (const Car* c = cars.at(cars.racerCount + i)) v.pursuers[i] = hudCarOf(*c);
    // Without a player's car the view keeps HudPlayer's defaults, and the turn lookup below works
    // from those.
    if (const Car* p = playerCar()) {
        HudPlayer& h = v.player;
        h.position = p->position;
        h.heading = p->heading();
        h.segment = p->segment;
        h.flags = p->flags;
        h.place = p->racePosition;
        // This is the race's own counter, not the car's laps: countLapsAndSplits does not raise it
        // for the final lap.
        h.lapsDone = lapsDone;
        h.lastLapTime = p->lastLapSteps;
        h.rpm = p->enginePitch;
        h.speed = p->speed;
        h.topSpeed = p->topSpeed;
        h.shownTopSpeed = p->ratedTopSpeed;
        h.nitro = p->nitroGauge;
        h.boostTimer = p->boostTimer;
        h.boostLevel = p->nitroLevel;
        h.finished = p->finished != 0;
        h.wantedLevel = p->score.wantedLevel;
        h.wantedPoints = p->score.wantedPoints;
        h.money = p->score.money;
        h.hits = p->takedowns;
    }
    // Has to follow the player block, since it reads the segment and the wrong-way flag stored
    // there.
    if (track && track->loaded())
        turnsAround(*track, v.player.segment, (v.player.flags & hudflag::kWrongWay) != 0, v.turns);
    if (scene.view) v.cameraPosition = Vec3(scene.view->x, scene.view->y, scene.view->z);
    v.scene = &scene;
    v.texts = &g.texts;
    v.events = g.raceEvents.get();
    // These two timers go in by value; drawHud carries them back out after drawing.
    v.lapTimePopup = lapTimePopup;
    v.splitFlash = splitFlash;
    return v;
}

void RaceScene::drawHud(Scene& scene, Game& g) {
    if (!g.surface) return;
    HudView v = hudView(scene, g);
    hud.draw(*g.surface, v);
    // hud.draw works on the view's copies of the timers, so its changes must be written back.
    // Without this, each frame would start again from the old values.
    lapTimePopup = v.lapTimePopup;
    splitFlash = v.splitFlash;
}

void RaceScene::drawNitroBar(Game& g) {
    if (!g.surface) return;
    const Car* p = playerCar();
    // Without a player's car the bar is drawn from a gauge of 0.
    hud.drawNitroBar(*g.surface, p ? p->nitroGauge : 0, raceSteps,
                     screenHeight ? *screenHeight : g.height);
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
    const Car* p = playerCar();
    // The nitro gauge is passed whether or not the bar is wanted; withNitroBar decides.
    // frameOverlay picks either a caption or the HUD, so a caption that should show the bar has to
    // bring it along.
    hud.drawLetterboxCaption(*g.surface, time, duration, text, withNitroBar, p ? p->nitroGauge : 0,
                             raceSteps, screenWidth ? *screenWidth : g.width,
                             screenHeight ? *screenHeight : g.height);
}
