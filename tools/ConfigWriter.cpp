/*
 * Serialises the game and AI settings. The game settings become six tables in a fixed order, each
 * a count byte followed by its records; the AI settings are bare 16-bit values without a count,
 * since the array types fix how many there are.
 */
#include "tools/ConfigWriter.h"

#include "core/ByteReader.h"

namespace {

constexpr size_t kMaxCount = 127;  // the counts are signed bytes
constexpr size_t kMaxNameLength = 255;

// A false return may leave the count and some records in out, so the caller has to drop the whole
// buffer.
bool writeNamedTable(ByteWriter& out, const std::vector<NamedConfigRecord>& records) {
    if (records.size() > kMaxCount) return false;
    out.i8(static_cast<int8_t>(records.size()));
    for (const NamedConfigRecord& r : records) {
        if (r.name.size() > kMaxNameLength) return false;
        out.u8(static_cast<uint8_t>(r.name.size()));
        out.bytes(r.name.data(), r.name.size());
        out.i32(r.value);
    }
    return true;
}

template <typename T, typename Write>
bool writeValueTable(ByteWriter& out, const std::vector<T>& values, Write write) {
    if (values.size() > kMaxCount) return false;
    out.i8(static_cast<int8_t>(values.size()));
    for (const T& v : values) write(v);
    return true;
}

}  // namespace

std::vector<uint8_t> writeGameConfig(const GameConfigSource& s) {
    ByteWriter out;
    // The && chain runs left to right, which sets the order of the tables, and stops at the first
    // one that does not fit.
    bool ok = writeNamedTable(out, s.tracks) && writeNamedTable(out, s.cars) &&
              writeValueTable(out, s.rewardRows,
                              [&](const std::array<int16_t, kRewardRowValues>& row) {
                                  for (int16_t v : row) out.i16(v);
                              }) &&
              writeValueTable(out, s.wantedThresholds, [&](int16_t v) { out.i16(v); }) &&
              writeValueTable(out, s.placePrizes, [&](int32_t v) { out.i32(v); }) &&
              writeValueTable(out, s.careerThresholds, [&](int32_t v) { out.i32(v); });
    if (!ok) return {};
    return out.bytes();
}

std::vector<uint8_t> writeAiConfig(const AiConfigSource& source) {
    ByteWriter out;
    for (const AiRecord& record : source)
        for (int16_t v : record) out.i16(v);
    return out.bytes();
}
