#include "tools/gen/GameConfigContent.h"

#include "tools/DataRegistry.h"

namespace {

// The car catalogue. Models 0..8 are the cars that the race set-up, the garage's
// car sheets and the tuning shop are built around (their order is theirs: model 7
// is the car of a new career's quick race, so it is free from level 0); 9..11 are
// motorbikes, named so that the car loader takes them for motorbikes.
// Unlock levels: the races already open something at nearly every career level
// (all but 14, 15, 18 and 22), so the cars fill those gaps and otherwise follow
// their performance: two starters, then a new vehicle every two to four levels,
// the fastest car a reward of the last cities.
const std::vector<NamedConfigRecord> kCars = {
    {"Stallard", 8},    // 0: front-engined GT, 380 hp
    {"Kestrel", 0},     // 1: light hatchback, 168 hp
    {"Vortana", 24},    // 2: hypercar, 640 hp
    {"Magnate", 3},     // 3: sports saloon, 276 hp
    {"Tempesta", 22},   // 4: mid-engined supercar, 650 hp
    {"Rapier", 20},     // 5: lightweight track car, 602 hp
    {"Sovereign", 15},  // 6: V12 grand tourer, 520 hp
    {"Bruiser", 0},     // 7: muscle car, 300 hp
    {"Zenith", 12},     // 8: sports coupe, 505 hp
    {"Dukano", 5},      // 9: street bike
    {"Hellkat", 14},    // 10: sports bike
    {"Bracer", 18},     // 11: superbike
};

// Not read by the game; one entry per city, by its track-map name.
const std::vector<NamedConfigRecord> kTracks = {
    {"honolulu", 0}, {"san_francisco", 1}, {"las_vegas", 2},
    {"rome", 3},     {"saint_petersburg", 4}, {"tokyo", 5},
};

// Reward rows by event id: money, nitro (256 = one boost), wanted points, message
// priority. A three-lap race earns about 8,000 to 25,000 in events (near misses and
// drifts all the way, a few takedowns, jumps and pickups), which puts the money
// races' bronze at 20,000 within reach of a busy lap. Hits and wrong-way driving
// add wanted points; traffic hits and wrong police takedowns cost a little. The
// crash row gives no money: a crashing car receives no money event at all.
// Priorities: takedowns and escapes replace a drift message, drifts replace a bump.
const std::vector<std::array<int16_t, kRewardRowValues>> kRewardRows = {
    {150, 48, 4, 3},    // 0 near miss
    {150, 48, 4, 3},    // 1 (not posted)
    {100, 16, 6, 2},    // 2 breakable smashed
    {0, 0, 0, 0},       // 3 (not posted)
    {0, 0, 8, 0},       // 4 nitro boost
    {5, 4, 0, 0},       // 5 drifting, every step
    {100, 32, 0, 1},    // 6 short drift
    {250, 64, 0, 4},    // 7 good drift
    {500, 128, 0, 5},   // 8 long drift
    {750, 160, 0, 6},   // 9 drift on both lanes
    {300, 96, 0, 5},    // 10 drift on one lane (money doubled)
    {0, 0, 0, 0},       // 11 drift exit
    {1000, 256, 60, 8}, // 12 takedown
    {1500, 384, 80, 9}, // 13 second takedown within 5 s
    {-50, 0, 25, 2},    // 14 traffic hit
    {0, 0, 0, 0},       // 15 (not posted)
    {300, 96, 5, 6},    // 16 big air
    {0, 0, 0, 0},       // 17 (not posted)
    {0, 256, 0, 0},     // 18 nitro pickup
    {0, 0, 0, 0},       // 19 (not posted)
    {0, 0, 0, 0},       // 20 (not posted)
    {250, 0, 0, 0},     // 21 cash pickup
    {1000, 0, 0, 0},    // 22 big cash pickup
    {0, 0, 0, 0},       // 23 (not posted)
    {1500, 128, 0, 8},  // 24 pursuer shaken off
    {2000, 256, 150, 9},// 25 police car taken down
    {2000, 256, 200, 9},// 26 police car taken down, from the fourth (money doubled)
    {0, 0, 0, 10},      // 27 busted (the money is half the race's)
    {50, 16, 10, 2},    // 28 car hit
    {0, 0, 0, 7},       // 29 rival too far ahead
    {0, 0, 0, 0},       // 30 (not posted)
    {0, 0, 10, 7},      // 31 crash
    {0, 0, 1, 1},       // 32 wrong way, every step
    {-500, 0, 0, 8},    // 33 police: wrong car taken down
    {100, 32, 0, 2},    // 34 police: car hit
    {-100, 0, 0, 2},    // 35 police: traffic hit
    {2500, 256, 0, 9},  // 36 police: takedown
};

// Cumulative wanted points for levels 1..6: a clean race stays at level 1 or 2,
// a race of hits and takedowns brings the helicopter (level 6) in its last lap.
const std::vector<int16_t> kWantedThresholds = {150, 400, 800, 1400, 2200, 3200};

// Prize of places 1..8 in a circuit race, paid on top of the events' money; only
// places 1 to 3 win.
const std::vector<int32_t> kPlacePrizes = {5000, 3000, 2000, 1200, 800, 500, 300, 200};

// Cash totals of career levels 0..26. The steps grow by about 2,000 a level, from
// 5,000 to 52,000, while the earnings of a won race grow from about 8,000 in the
// first city to 25,000 and more in the last: early races lift the level with every
// win, later ones in one or two wins, so the 24 races, with a few replays for better
// medals (some 40 wins in all), take a career through all six cities; money never
// has to be ground out on one race.
const std::vector<int32_t> kCareerThresholds = {
    0,      5000,   12000,  20000,  30000,  42000,  55000,  70000,  86000,
    104000, 124000, 146000, 170000, 196000, 224000, 254000, 286000, 320000,
    356000, 394000, 434000, 476000, 520000, 566000, 614000, 664000, 716000,
};

// Computer-driver record r, from 0 (easiest) to 9 (hardest). The grid-place values
// are the damage of the player's car above which the drivers press on (lower is
// harder); the damage values grow and the healing shrinks with the difficulty.
//
// Measured over the drive check's races (DriveCheckTest FinishGapByRecord, run by
// hand: the computer driving the player's car too, three laps, traffic and car
// contacts on) on city 0 forward, city 2 forward and city 4 reverse, records 0..9:
//   share of the opponents' steps pressing on (player's damage past their value):
//     0 0 0    0 0 0    0 0 0    13 0 0    53 46 8    81 57 40    85 88 76
//     91 92 83    95 93 84    96 94 93   (per cent)
//   player's mean damage: 49 5 9, 144 15 27, 366 67 101, 714 267 265,
//     2235 2076 813, 3035 2649 1642, 3417 3250 2921, 3561 3694 3100,
//     3773 3709 3361, 3711 3764 3609
//   field's mean finish gap to the player's car in steps (negative: ahead):
//     -156 -83 -187, -156 -83 -187, -156 -83 -187, -207 -83 -187,
//     -101 -238 -190, -153 -263 -156, -41 -145 -269, -265 -199 -243,
//     -155 -176 -140, -99 -248 -142
// The press-on share climbs steadily from record 3 to 9, but the finish gap does
// not follow it: pressing on raises only the target speed of the cars behind the
// player, a cap their corner speeds seldom reach, and the pull toward the
// player's pace holds the field within about 270 steps (17 s) at every record.
// The computer at the player's wheel loses its time in its own crashes (it is
// never put back), so the field finishes ahead. Records 0..2 never press on: the
// healing outruns their damage. (Records 1..3 with record 4's damage values and
// grid values 3000..2600 pressed on hardly more: 3, 11 and 13 per cent on city 0,
// none on the others.)
AiRecord aiRecord(int r) {
    AiRecord v{};
    for (int k = 0; k <= 8; ++k) v[kAiGridSkillFirst + k] = static_cast<int16_t>(3600 - 300 * r - 50 * k);
    v[kAiWallDamage] = static_cast<int16_t>(12 + 6 * r);
    v[kAiOuterBandDamage] = static_cast<int16_t>(6 + 3 * r);
    v[kAiInnerBandDamage] = static_cast<int16_t>(3 + 3 * r / 2);
    v[kAiHitDamage] = static_cast<int16_t>(80 + 30 * r);
    v[kAiCrashDamage] = static_cast<int16_t>(400 + 120 * r);
    v[kAiDamageHeal] = static_cast<int16_t>(10 - r);
    return v;  // the spare values and the three load values stay 0
}

}  // namespace

const GameConfigSource& defaultGameConfig() {
    static const GameConfigSource source = {kTracks,      kCars,        kRewardRows, kWantedThresholds,
                                            kPlacePrizes, kCareerThresholds};
    return source;
}

const AiConfigSource& defaultAiConfig() {
    static const AiConfigSource source = [] {
        AiConfigSource s{};
        for (int r = 0; r < kAiRecordCount; ++r) s[r] = aiRecord(r);
        return s;
    }();
    return source;
}

KORVANE_GENERATOR(gameConfig) {
    out.add(kGameConfigPath, writeGameConfig(defaultGameConfig()));
    out.add(kAiConfigPath, writeAiConfig(defaultAiConfig()));
}
