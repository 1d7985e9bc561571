/*
 * Works out the start of each table, the list area and the string area from the sizes alone, then
 * writes everything in one pass in that same order. The offsets are fixed before any record is
 * written, so each record must fill exactly its kRecordSizes entry and the order of the writes
 * must match the order of the sums.
 */
#include "tools/TuningCfgWriter.h"

#include "core/ByteReader.h"
#include "world/TuningConfigFormat.h"

std::vector<uint8_t> writeTuningConfig(const TuningConfig& config) {
    using namespace tuning_format;
    const size_t counts[kTableCount] = {config.parts.size(), config.texts.size(),
                                        config.groups.size(), config.textPairs.size()};
    size_t tableAt[kTableCount];
    size_t at = kHeaderSize;
    for (size_t t = 0; t < kTableCount; ++t) {
        tableAt[t] = at;
        at += counts[t] * kRecordSizes[t];
    }
    size_t listsAt = at;
    for (const auto& g : config.groups) at += g.size();
    size_t stringsAt = at;

    ByteWriter strings;
    // Strings gather in their own buffer, appended last, so offsets count from the start of the
    // output: with stringsAt 200 and 6 bytes gathered, the next string gets 206.
    auto place = [&](const std::string& s) {
        uint32_t offset = static_cast<uint32_t>(stringsAt + strings.size());
        strings.cString(s);
        return offset;
    };

    ByteWriter w;
    for (size_t c : counts) w.u16(static_cast<uint16_t>(c));
    for (size_t t : tableAt) w.u32(static_cast<uint32_t>(t));
    for (const TuningPart& p : config.parts) {
        w.u32(0);
        w.u32(place(p.name));
        w.i8(p.level);
        w.i8(p.topSpeed);
        w.i8(p.acceleration);
        w.i8(p.braking);
        w.i8(p.power);
        w.zeros(3);
    }
    for (const std::string& text : config.texts) {
        w.u32(0);
        w.u32(place(text));
    }
    // Follows the order in which the lists are written at the end: lists of 3 and 2 bytes from 100
    // start at 100 and 103.
    size_t listAt = listsAt;
    for (const auto& g : config.groups) {
        w.u32(0);
        w.u32(static_cast<uint32_t>(g.size()));
        w.u32(static_cast<uint32_t>(listAt));
        listAt += g.size();
    }
    for (const auto& pair : config.textPairs) {
        w.u32(place(pair.first));
        w.u32(0);
        w.u32(place(pair.second));
    }
    for (const auto& g : config.groups) w.bytes(g.data(), g.size());
    w.bytes(strings.bytes());
    return w.bytes();
}
