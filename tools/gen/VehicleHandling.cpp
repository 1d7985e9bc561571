// The handling table. Each vehicle's gearbox is fitted by the engine model below
// (the driving model's engine, gearbox and speed curve, without drag or grip):
//  - the last gear's top speed is the car sheet's top speed (km/h), so the car's
//    rated top speed shows it;
//  - the gear top speeds follow a close-ratio progression, the ranges grow with
//    the gear (higher gears pull longer), and one scale of the ranges is searched
//    until rest to 100 km/h takes the sheet's time;
//  - the brake rate is searched until top speed to rest takes the sheet's braking
//    time;
//  - the turn angle of each gear falls from a low-speed lock to a high-speed one,
//    both falling with the weight; steering and handling rates follow agility;
//  - the camera and body-motion values suit the body (eye heights over the roof,
//    chase distance over the length, soft or stiff suspension).
// The driving-model issue measures these in real races and may retune them.
#include "tools/gen/VehicleHandling.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {

// The game's ease-out curve: e(i) = 2i - ((i + i^2 / 4096) / 2), 0..4096.
int32_t ease(int32_t i) {
    i = std::clamp(i, 0, 4096);
    return 2 * i - ((i + ((i * i) >> 12)) >> 1);
}

struct Internal {
    std::vector<int32_t> top, range;
};

Internal internalGears(const CarFile& f) {
    Internal g;
    for (const CarGearRecord& r : f.gears) {
        g.top.push_back(r.topSpeed * f.speedScale / 256 * 100 / 144);
        g.range.push_back(r.range * 256 / 100);
    }
    return g;
}

int32_t speedAt(const Internal& g, int gear, int32_t engine) {
    const int32_t e =
        ease(static_cast<int32_t>((int64_t(engine) << 12) / std::max(1, g.range[gear])));
    return g.top[gear - 1] + (g.top[gear] - g.top[gear - 1]) * e / 4096;
}

// How a gearbox is laid out before fitting.
struct Spec {
    const char* file;
    const char* model;
    int gears;       // driving gears
    int topSpeed;    // km/h
    int zeroTo100;   // tenths of a second
    int braking;     // tenths of a second, top speed to rest
    int weight;      // lb (turning falls with it)
    float turnLow;   // degrees of lock at walking pace
    float turnHigh;  // in the top gear
    int idleRpm, redline;
    int steerRate, handlingRate;
    int shiftDelay;
    int coastRate;
    uint16_t bodyMotion[4];
    int roof;    // roof height (eye heights)
    int length;  // body length (chase distance)
    int launchMargin;
};

// Gear top speeds as fractions of the top speed, and range weights, by gear count.
void progression(int n, std::vector<float>& speed, std::vector<float>& range) {
    speed.clear();
    range.clear();
    for (int i = 1; i <= n; ++i) {
        const float t = float(i) / n;
        speed.push_back(0.18f + 0.82f * std::pow(t, 0.85f));
        range.push_back(0.75f + 0.9f * t * t);
    }
}

CarFile gearbox(const Spec& s, float rangeScale, int brake) {
    CarFile f;
    std::vector<float> sp, rg;
    progression(s.gears, sp, rg);
    // Lighter vehicles turn more, but a bike no more than 15 % past a 3000 lb car:
    // with its full share a 440 lb bike turned twice as sharp as any car and out-lapped
    // the fastest car in every city.
    const float weightFactor = std::min(1.15f, std::pow(3000.0f / s.weight, 0.25f));
    f.gears.push_back({0, 100, uint16_t(s.idleRpm), uint16_t(s.idleRpm + 400),
                       uint16_t(std::lround(s.turnLow * weightFactor))});
    for (int i = 1; i <= s.gears; ++i) {
        const float t = float(i) / s.gears;
        CarGearRecord r;
        r.topSpeed =
            static_cast<uint16_t>(i == s.gears ? s.topSpeed : std::lround(s.topSpeed * sp[i - 1]));
        r.range =
            static_cast<uint16_t>(std::clamp<long>(std::lround(rangeScale * rg[i - 1]), 1, 65535));
        r.rpmHigh = static_cast<uint16_t>(s.redline);
        r.rpmLow = static_cast<uint16_t>(i == 1 ? s.idleRpm
                                                : std::lround(s.redline * sp[i - 2] / sp[i - 1]));
        r.turnDegrees = static_cast<uint16_t>(
            std::lround((s.turnLow + (s.turnHigh - s.turnLow) * std::pow(t, 0.7f)) * weightFactor));
        f.gears.push_back(r);
    }
    f.speedScale = 256;
    f.brakeRate = static_cast<uint8_t>(brake);
    f.coastRate = static_cast<uint8_t>(s.coastRate);
    f.steeringRate = static_cast<uint16_t>(s.steerRate);
    f.handlingRate = static_cast<uint16_t>(s.handlingRate);
    for (int i = 0; i < 4; ++i) f.bodyMotion[i] = s.bodyMotion[i];
    // Cockpit eye height and offset, its pitch; chase height (stored x 3/4 by the
    // loader), chase distance; look-back height. The cockpit eye stays 40 up: lower,
    // the road nearer than the renderer's near limit shows as a black band at the
    // bottom of the picture.
    const int16_t cam[carfile::kCameraCount] = {int16_t(std::max(40, s.roof - 13)),
                                                6,
                                                -10,
                                                int16_t(std::max(30, s.roof - 12)),
                                                int16_t(s.length / 2 + 90),
                                                0,
                                                int16_t(s.roof / 2 + 4),
                                                0,
                                                0};
    for (int i = 0; i < carfile::kCameraCount; ++i) f.camera[i] = cam[i];
    f.launchMargin = static_cast<uint16_t>(s.launchMargin);
    f.shiftDelay = static_cast<uint8_t>(s.shiftDelay);
    return f;
}

Handling fit(const Spec& s) {
    // Ranges: the smallest scale whose 0-100 time is not shorter than the target.
    const int target100 = s.zeroTo100 * 16 / 10;  // steps of 62.5 ms
    float lo = 5, hi = 20000;
    for (int k = 0; k < 60; ++k) {
        const float mid = (lo + hi) / 2;
        if (stepsTo100(gearbox(s, mid, 100)) < target100)
            lo = mid;
        else
            hi = mid;
    }
    const float scale = hi;
    // Brakes: the weakest rate that stops from top speed within the braking time.
    const int targetStop = s.braking * 16 / 10;
    int brake = 255;
    for (int b = 1; b <= 255; ++b)
        if (stepsToStop(gearbox(s, scale, b)) <= targetStop) {
            brake = b;
            break;
        }
    Handling h;
    h.file = s.file;
    h.model = s.model;
    h.car = gearbox(s, scale, brake);
    h.zeroTo100 = s.zeroTo100;
    h.braking = s.braking;
    return h;
}

// clang-format off
// Catalogue cars from the car sheets (weight lb, power hp, 0-100 tenths, top km/h,
// braking tenths): heavier cars turn less, light and powerful ones steer quicker;
// sequential boxes of the exotics shift in two steps, the muscle car's in four.
// Bikes are quicker off the line and steer fastest. Pursuers must catch a tuned
// car with the computer drivers' catch-up: the cop car is the fastest of them.
const Spec kSpecs[] = {
    // file        model        gears top  0-100 brake  lb   lock high idle  red  steer hand shift coast  body motion             roof len launch
    {"Stallard",  "Stallard",   6, 282, 50, 50, 3461, 58, 15,  900, 6800, 30, 62, 3, 8,  {1500, 0, 2200, 1000}, 51, 182, 12},
    {"Kestrel",   "Kestrel",    5, 220, 68, 70, 2679, 66, 18,  900, 6600, 34, 70, 3, 10, {1700, 0, 2600, 1200}, 58, 158, 14},
    {"Vortana",   "Vortana",    7, 354, 33, 52, 3637, 54, 13,  1000, 8200, 30, 66, 2, 8, {1200, 0, 1500, 800},  45, 186, 10},
    {"Magnate",   "Magnate",    6, 250, 52, 52, 3672, 54, 14,  800, 4900, 28, 55, 3, 9,  {1800, 0, 3000, 1300}, 57, 192, 14},
    {"Tempesta",  "Tempesta",   7, 354, 37, 52, 3461, 56, 13,  1000, 8400, 31, 68, 2, 8, {1200, 0, 1500, 800},  45, 182, 10},
    {"Rapier",    "Rapier",     6, 345, 36, 52, 2711, 64, 16,  1000, 8800, 35, 82, 2, 7, {1000, 0, 1200, 600},  44, 166, 10},
    {"Sovereign", "Sovereign",  6, 314, 37, 52, 3560, 55, 14,  900, 7200, 29, 64, 2, 8,  {1400, 0, 1900, 950},  48, 190, 12},
    {"Bruiser",   "Bruiser",    5, 240, 52, 79, 3483, 52, 13,  700, 4800, 27, 50, 4, 9,  {2000, 0, 3300, 1500}, 53, 192, 14},
    {"Zenith",    "Zenith",     6, 318, 37, 52, 3132, 60, 15,  900, 6900, 32, 72, 2, 8,  {1400, 0, 1900, 950},  51, 178, 12},
    {"Dukano",    "Dukano",     6, 230, 36, 45, 440,  60, 20,  1200, 10600, 40, 84, 2, 9, {1500, 0, 1800, 1300}, 60, 88, 16},
    {"Hellkat",   "Hellkat",    6, 270, 32, 42, 420,  58, 19,  1300, 12800, 42, 88, 2, 8, {1400, 0, 1600, 1300}, 60, 90, 16},
    {"Bracer",    "Bracer",     6, 299, 29, 40, 430,  56, 18,  1400, 14200, 42, 90, 2, 8, {1300, 0, 1500, 1250}, 60, 92, 16},
    {"popo",      "police",     6, 296, 45, 50, 3900, 54, 14,  800, 5200, 30, 55, 3, 8,  {1800, 0, 2800, 1300}, 62, 196, 14},
    {"Pomoto",    "Pomoto",     6, 300, 34, 42, 560,  56, 18,  1200, 10800, 40, 80, 2, 8, {1500, 0, 1800, 1200}, 60, 100, 16},
    {"cop",       "cop",        6, 336, 38, 48, 3500, 56, 14,  900, 7400, 32, 66, 2, 8,  {1500, 0, 2200, 1000}, 56, 190, 12},
    {"helicopter","helicopter", 6, 360, 30, 40, 6000, 60, 20,  900, 5600, 32, 70, 2, 8,  {800, 0, 1000, 500},   90, 280, 30},
};
// clang-format on

}  // namespace

int stepsTo100(const CarFile& f) {
    const Internal g = internalGears(f);
    const int top = static_cast<int>(g.top.size()) - 1;
    const int32_t target = 100 * 100 / 144;
    int gear = 1, shift = 0;
    int32_t engine = 0;
    for (int step = 1; step < 2000; ++step) {
        if (shift > 0) {
            --shift;
        } else {
            engine += gear == top ? 8 : 16;
            if (gear < top && engine > g.range[gear]) {
                engine = 0;
                shift = f.shiftDelay;
                ++gear;
            } else {
                engine = std::min(engine, g.range[gear]);
            }
        }
        if (speedAt(g, gear, engine) >= target) return step;
    }
    return 2000;
}

int stepsToStop(const CarFile& f) {
    const Internal g = internalGears(f);
    int gear = static_cast<int>(g.top.size()) - 1;
    int32_t engine = g.range[gear];
    int32_t force = 0;
    for (int step = 1; step < 4000; ++step) {
        if (force < 16 || (step > 12 && force < 48)) force += 2;
        engine -= force * f.brakeRate / 16;
        if (engine < 0) {
            if (gear == 1)
                engine = 0;
            else
                engine = g.range[--gear];
        }
        if (gear == 1 && speedAt(g, gear, engine) <= 0) return step;
    }
    return 4000;
}

const std::vector<Handling>& handlingTable() {
    static const std::vector<Handling> table = [] {
        std::vector<Handling> t;
        for (const Spec& s : kSpecs) t.push_back(fit(s));
        return t;
    }();
    return table;
}

}  // namespace vehicle
