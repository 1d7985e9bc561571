#pragma once
// The nitro flames behind the player's car: rows of growing puffs from the rear
// bumper, one row per exhaust, from the track's flame pools.
#include <cstdint>

#include "world/Track.h"

class Car;
class Scene;

// The full length of the flames' trail per nitro level.
extern const int32_t nitroFlameLength[Track::kNitroLevels];

// The spread of a car model's two exhausts (0: one on the centre line) and their
// height over 20 units; 0, 0 for a model outside the catalogue's cars.
void exhaustOffsetsForCar(int32_t model, int32_t& spread, int32_t& height);

// Called inside the car's body matrix for the player's car (model carModel, the
// Game's raceCar); animate moves track.flameCounter on, draw files the puffs.
void drawNitroFlames(Track& track, Scene& scene, const Car& car, int32_t carModel, bool draw,
                     bool animate, uint32_t& seed);
