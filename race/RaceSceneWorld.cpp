// The simulation step's calls into the car and track code of the world, one
// member each. A body marked "seam" waits for its callee and does nothing yet.
#include "app/Game.h"
#include "race/RaceScene.h"
#include "world/Car.h"
#include "world/RaceEvents.h"
#include "world/Track.h"

void RaceScene::stepTraffic(int32_t startSegment) {
    if (track) track->placeTraffic(startSegment, trafficClock, prevTrafficClock);
}

void RaceScene::drivePlayerCar(Car& car, int32_t inputBits) {
    if (track) car.update(inputBits, *track, cars);
}

void RaceScene::driveComputerCar(Car& car) {
    if (track) car.driveAi(*track, cars);
}

void RaceScene::beginContactStep(WorldObject& o) {
    o.beginContactStep();
}

void RaceScene::collideCars(Car& a, Car& b, bool seen) {
    a.collideWithCar(b, seen);
}

void RaceScene::collideWithTraffic(Car& car, bool seen) {
    if (track) car.collideWithTraffic(*track, seen);
}

void RaceScene::collideTrackObjects(const SegmentWindow& window) {
    if (track) track->collideObjects(cars, window.objectFrom, window.objectTo);
}

void RaceScene::moveCar(Car& car) {
    car.stepMotion(*track);
}

int32_t RaceScene::trackDistance(Car& from, Car& to) const {
    return from.trackDistanceTo(to, *track);
}

void RaceScene::postDuelEvent(Car& car) {
    postRaceEvent(car, kEventRivalAhead);
}

void RaceScene::advanceMessages() {
    if (game && game->raceEvents) game->raceEvents->advanceMessages();
}
