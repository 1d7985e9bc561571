#include "tools/gen/TuningTable.h"

#include <cmath>

#include "tools/DataRegistry.h"
#include "tools/TuningCfgWriter.h"

namespace {

// The part groups, in the order of the shop's categories 1..15 and of the part
// texts: each group's first part is the stock one (level 0, no bonus), owned from
// the start. Vinyls and wheels change the look only.
//
// Performance parts come in stages. A stage's bonus grows with its number and each
// group works on what the real part would: engine, exhaust and electronics on top
// speed, turbo, intake, nitro, gearbox, clutch and weight on acceleration, brakes
// and tyres on braking, suspension, tyres, weight and aerodynamics on the body's
// roll and pitch ("power"). Long gears and downforce cost a little elsewhere.
// Only one part per group is fitted, so a fully tuned car sums the last stage of
// each group: +49 top speed, +65 acceleration, +37 braking and +37 power, which
// the game's weights (25, 38, 67 and 72 per cent) turn into +12 % top speed, a
// 24 % shorter engine range, 24 % harder brakes and 26 % calmer handling: a
// clear gain stage by stage without making a tuned starter car beat the late cars.
//
// Unlock levels spread each group's stages over career levels 1..24, the groups
// staggered by up to two levels, so that every level brings new parts and the
// last stages arrive with the last cities (levels 24..26).
struct Group {
    const char* name;
    int stages;  // parts beyond the stock one
    // Bonus per stage number k: factor x k, rounded (top speed, acceleration, braking, power).
    double factor[4];
};

const Group kGroups[] = {
    {"vinyl", 4, {0, 0, 0, 0}},          {"wheels", 3, {0, 0, 0, 0}},
    {"engine", 8, {2, 1, 0, 0}},         {"turbo", 8, {1, 1.5, 0, 0}},
    {"exhaust", 8, {1.5, 0, 0, 0}},      {"intake", 8, {0, 1, 0, 0}},
    {"ecu", 8, {1, 0.5, 0, 0}},          {"nitro", 8, {0, 1, 0, 0}},
    {"gearbox", 8, {-0.25, 1.75, 0, 0}}, {"clutch", 8, {0, 1, 0, 0}},
    {"suspension", 8, {0, 0, 0.5, 2}},   {"brakes", 7, {0, 0, 2.5, 0}},
    {"tyres", 7, {0, 0, 1.5, 1}},        {"chassis", 7, {0, 1, 0.5, 1}},
    {"aero", 7, {1, -0.5, 0, 1}},
};
// Career levels of the cosmetic parts.
const int8_t kVinylLevels[] = {1, 5, 13, 19};
const int8_t kWheelLevels[] = {2, 11, 23};

int8_t bonus(double factor, int stage) {
    return static_cast<int8_t>(std::lround(factor * stage));
}

TuningConfig build() {
    TuningConfig c;
    int group = 0;
    for (const Group& g : kGroups) {
        std::vector<uint8_t> members;
        for (int k = 0; k <= g.stages; ++k) {
            TuningPart p;
            p.name = std::string(g.name) + std::to_string(k);
            if (k > 0) {
                if (group == 0) {
                    p.level = kVinylLevels[k - 1];
                } else if (group == 1) {
                    p.level = kWheelLevels[k - 1];
                } else {
                    // Stages from level 1 (stage 1) to level 26 (the last), staggered.
                    int level = 1 + (k - 1) * 23 / (g.stages - 1) + (group % 3);
                    p.level = static_cast<int8_t>(level);
                }
                p.topSpeed = bonus(g.factor[0], k);
                p.acceleration = bonus(g.factor[1], k);
                p.braking = bonus(g.factor[2], k);
                p.power = bonus(g.factor[3], k);
            }
            members.push_back(static_cast<uint8_t>(c.parts.size()));
            c.parts.push_back(p);
        }
        c.groups.push_back(members);
        ++group;
    }
    return c;
}

}  // namespace

const TuningConfig& defaultTuningConfig() {
    static const TuningConfig config = build();
    return config;
}

KORVANE_GENERATOR(tuningTable) {
    out.add("game\\tuning.cfg", writeTuningConfig(defaultTuningConfig()));
}
