#pragma once
// One car's look and tuning: the set-ups of the garage and the career's own.
#include <cstdint>

#include "core/ByteReader.h"

constexpr int kTuningPartCount = 122;

// States of a tuning part in a set-up.
enum PartState : int32_t {
    kPartLocked = 0,
    kPartNew = 1,  // unlocked, not yet seen
    kPartOwned = 3,
    kPartFitted = 4,
};

struct CarSetup {
    int32_t model = 0;
    int32_t paint = 0;
    int32_t body = -1;  // -1 = stock
    int32_t wheel = 0;
    int32_t vinylColour = 0;
    int32_t vinyl = 0;
    int32_t neon = 0;
    uint8_t locked = 0;      // set by the garage; not saved
    uint8_t silhouette = 0;  // drawn as a silhouette; not saved
    int32_t extra = 0;
    int32_t parts[kTuningPartCount] = {};

    // Every field 0 except body = -1.
    void clear() { *this = CarSetup(); }

    // One stored set-up (154 bytes) at the reader's / writer's position. read
    // leaves locked and silhouette as they are; false when the bytes run out.
    bool read(ByteReader& in);
    void write(ByteWriter& out) const;
};
