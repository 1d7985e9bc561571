#pragma once
// The handling of every vehicle in one table: the car files "cars\<name>.cfg" of
// the catalogue cars and bikes and of the four pursuers, with the reasoning that
// sets each value beside it (VehicleHandling.cpp), and the gearbox arithmetic the
// values were fitted with (the engine model of the driving model, without drag).
#include <string>
#include <vector>

#include "world/CarFileFormat.h"

namespace vehicle {

struct Handling {
    std::string file;   // car file name under "cars\" without ".cfg"
    std::string model;  // the model name the car is built with
    CarFile car;
    // Targets the gearbox was fitted to (tenths of a second; 0 = none).
    int zeroTo100 = 0;
    int braking = 0;
};

// Catalogue vehicles 0..11 in catalogue order, then the pursuers: "popo" (model
// "police"), "Pomoto", "cop", "helicopter".
const std::vector<Handling>& handlingTable();

// The engine model: steps (62.5 ms) from rest to 100 km/h with the throttle held,
// and from top speed to rest with the brake held.
int stepsTo100(const CarFile& f);
int stepsToStop(const CarFile& f);

}  // namespace vehicle
