#pragma once
// The vehicle generator of the default data: the twelve catalogue vehicles
// (nine cars with two body kits each, three motorbikes with their riders), the
// four pursuers, the wheels, the roof siren and the traffic; and the tables
// other generators read.
#include <string>
#include <vector>

#include "tools/gen/CarDesign.h"
#include "world/CarFileFormat.h"

namespace vehicle {

constexpr int kCatalogueVehicles = 12;  // 0..8 cars, 9..11 motorbikes

// The design of catalogue vehicle m.
CarDesign catalogueDesign(int m);
// Its car file (handling table, texture and mesh names).
CarFile catalogueCarFile(int m);

// Pursuers as the race creates them: model name, car file name, police unit.
struct Pursuer {
    const char* model;
    const char* file;
    int unit;
};
const std::vector<Pursuer>& pursuers();
CarFile pursuerCarFile(int i);

// Every file of the vehicles the car loader opens (RequiredFiles.cpp), with flags.
struct VehicleName {
    std::string name;
    int flags;
};
std::vector<VehicleName> vehicleRequiredFiles();

// The dimensions the garage's part meshes (engine, gearbox, exhaust) are placed by,
// for the cars 0..8, in model units (the cars face -z; y is up from the road).
struct CarDimensions {
    float frontAxleZ, rearAxleZ, wheelbase;
    float track;        // half distance between the wheels' outer faces
    float wheelRadius;  // front; the rear may be larger
    bool midEngine;
    // The engine bay: between the front axle and the windscreen, or behind the cabin.
    float bayZ0, bayZ1, bayY0, bayY1, bayHalfWidth;
    // The exhaust tips: spread (0 = one on the middle line), height, the tail's z.
    float exhaustSpread, exhaustY, tailZ;
};
CarDimensions carDimensions(int model);

}  // namespace vehicle
