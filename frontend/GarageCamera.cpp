/*
 * Glides a viewpoint between table presets and yields its pose for each frame. moveTo stores the
 * two ends of a move and a fixed-point rate, step advances the frame counter and closes a finished
 * move, and currentPose blends the ends without changing anything. A target.time of -1 means at
 * rest, and then start alone is the pose. Angles count 2048 to a turn and are wrapped before a
 * move and again when it ends.
 */
#include "frontend/GarageCamera.h"

#include <cstdlib>

#include "gfx/FixedMath.h"

namespace {

// Added to the yaw in each resting step, so a full turn of 2048 takes 256 frames.
constexpr int kTurntableRate = 8;

bool turntable(int preset) {
    return preset == 0 || preset == 7;
}

void wrapAngles(CameraPose& p) {
    // The mask also brings negative angles into 0..2047: a table pitch of -30 becomes 2018.
    p.pitch &= 2047;
    p.yaw &= 2047;
    p.roll &= 2047;
}

// The target moved by a whole turn toward the start, so the move goes the short way.
void shortWay(int32_t from, int32_t& to) {
    // From 2006 to 400 the difference is -1606, so the target becomes 2448 and the angle moves by
    // +442. A target may thus lie outside 0..2047 until the move ends.
    if (std::abs(to - from) > 1024) to += to > from ? -2048 : 2048;
}

// b is the share of from: 65536 gives from exactly, 0 gives to.
int32_t blend(int32_t to, int32_t from, int32_t b) {
    // Both weights are 0..65536 and the values small; 64 bits keeps the products exact.
    const int64_t v = static_cast<int64_t>(to) * (65536 - b) + static_cast<int64_t>(from) * b;
    return static_cast<int32_t>(floorShift(v, 16));
}

}  // namespace

// clang-format off
const int16_t garageCameraPresets[kGarageVehicleKinds][kGaragePresets][7] = {
    {
        {42, -70, -210, -30, 0, 0, 0},    {20, -60, -210, 0, 400, 0, 0},
        {-168, -50, -140, 0, 1536, 0, 15}, {-168, -80, 290, 0, 1536, 0, 15},
        {-50, -60, -300, 0, 2006, 0, 0},  {-50, -60, -300, 0, 2006, 0, 15},
        {0, -40, -160, 0, 830, 0, 0},     {0, -60, -160, -30, 0, 0, 0},
        {0, -40, -140, 10, 750, 0, 0},    {0, -55, -140, 10, 730, 0, 0},
        {5, -40, -120, -10, 700, 0, 0},   {5, -40, -120, -10, 700, 0, 0},
        {0, -40, -140, 10, 830, 0, 11},   {-25, -40, -140, 10, 200, 0, 11},
        {0, -40, -135, 10, 1150, 0, 11},  {20, -40, -135, 10, 1900, 0, 11},
        {0, -40, -120, -10, 480, 0, 0},   {5, -45, -140, 25, 1900, 0, 11},
        {10, -40, -125, 0, 1700, 0, 0},   {0, -40, -120, -10, 650, 0, 11},
        {-20, -40, -120, -10, 400, 0, 11}, {-5, -40, -125, 0, 300, 0, 0},
        {0, -40, -140, 10, 1080, 0, 11},  {0, -40, -140, 10, 60, 0, 11},
        {0, -40, -140, 10, 940, 0, 11},   {0, -40, -140, 10, 1960, 0, 11},
        {0, -40, -140, 10, 1150, 0, 11},  {0, -40, -140, 10, 130, 0, 11},
        {0, -40, -140, 10, 870, 0, 11},   {0, -40, -140, 10, 1890, 0, 11},
        {0, -40, -140, 10, 1010, 0, 11},  {0, -40, -140, 10, 2030, 0, 11},
    },
    {
        {42, -70, -210, -30, 0, 0, 0},    {20, -75, -220, 0, 400, 0, 0},
        {-168, -50, -140, 0, 1536, 0, 15}, {-168, -80, 290, 0, 1536, 0, 15},
        {-50, -60, -300, 0, 2006, 0, 0},  {-50, -60, -300, 0, 2006, 0, 15},
        {0, -40, -160, 0, 830, 0, 0},     {0, -75, -170, -30, 0, 0, 0},
        {0, -55, -140, 10, 750, 0, 0},    {0, -55, -140, 10, 730, 0, 0},
        {5, -55, -120, -10, 700, 0, 0},   {5, -55, -120, -10, 700, 0, 0},
        {0, -55, -140, 10, 830, 0, 11},   {-25, -55, -140, 10, 200, 0, 11},
        {0, -55, -135, 10, 1150, 0, 11},  {20, -55, -135, 10, 1900, 0, 11},
        {0, -55, -120, -10, 480, 0, 0},   {5, -60, -160, 25, 1900, 0, 11},
        {5, -60, -125, -10, 1700, 0, 0},  {0, -55, -120, -10, 650, 0, 11},
        {-20, -55, -120, -10, 400, 0, 11}, {5, -60, -125, -10, 300, 0, 0},
        {0, -55, -140, 10, 1080, 0, 11},  {0, -55, -140, 10, 60, 0, 11},
        {0, -55, -140, 10, 940, 0, 11},   {0, -55, -140, 10, 1960, 0, 11},
        {0, -55, -140, 10, 1150, 0, 11},  {0, -55, -140, 10, 130, 0, 11},
        {0, -55, -140, 10, 870, 0, 11},   {0, -55, -140, 10, 1890, 0, 11},
        {0, -55, -140, 10, 1010, 0, 11},  {0, -55, -140, 10, 2030, 0, 11},
    },
};
// clang-format on

Matrix34 buildEulerMatrix(const CameraPose& pose) {
    Matrix34 m;
    m.tx = pose.x;
    m.ty = pose.y;
    m.tz = pose.z;
    m.rotateX(pose.pitch & 2047);
    m.rotateY(pose.yaw & 2047);
    m.rotateZ(pose.roll & 2047);
    return m;
}

GarageCamera::GarageCamera() {
    const int16_t* p = garageCameraPresets[0][0];
    start = {0, p[0], p[1], p[2], p[3] & 2047, p[4], p[5], p[6]};
    target.time = -1;
}

void GarageCamera::moveTo(int p, int n) {
    if (p < 0 || p >= kGaragePresets) return;
    if (n <= 0) n = 1;
    // At rest start already holds the pose and needs just a fresh time. Otherwise the blended pose
    // must be taken before target is overwritten, as currentPose reads both ends.
    if (resting())
        start.time = counter;
    else
        start = currentPose();
    const int16_t* v = garageCameraPresets[vehicleKind & 1][p];
    target = {counter + n, v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    if (turntable(p)) target.yaw = start.yaw;
    preset = p;
    // The share of start lost per frame: 30 frames give 65536 / 30 = 2184, rounded down.
    rate = 65536 / (target.time - start.time > 0 ? target.time - start.time : 1);
    wrapAngles(start);
    wrapAngles(target);
    // Both ends must be wrapped by now: the difference is then under 2048 and one turn is enough
    // to correct it.
    shortWay(start.pitch, target.pitch);
    shortWay(start.yaw, target.yaw);
    shortWay(start.roll, target.roll);
}

void GarageCamera::step() {
    ++counter;
    if (resting()) {
        if (turntable(preset)) start.yaw = (start.yaw + kTurntableRate) & 2047;
    } else if (counter >= target.time) {
        // The arrived pose becomes the resting one, with a yaw such as 2448 wrapped back to 400.
        // The turntable starts with the next step.
        start = target;
        wrapAngles(start);
        target.time = -1;
    }
}

CameraPose GarageCamera::currentPose() const {
    if (resting()) return start;
    int32_t left = target.time - counter;
    if (left < 0) left = 0;
    // With rate 2184 and 15 of 30 frames left, b is 32760, close to half.
    int32_t b = static_cast<int32_t>(static_cast<int64_t>(rate) * left);
    if (b > 65536) b = 65536;
    CameraPose p;
    p.time = counter;
    p.x = blend(target.x, start.x, b);
    p.y = blend(target.y, start.y, b);
    p.z = blend(target.z, start.z, b);
    p.pitch = blend(target.pitch, start.pitch, b);
    p.yaw = blend(target.yaw, start.yaw, b);
    p.roll = blend(target.roll, start.roll, b);
    p.carFade = blend(target.carFade, start.carFade, b);
    return p;
}
