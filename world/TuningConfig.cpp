/*
 * Loads the tuning tables from disk into a TuningConfig and reduces a car's fitted parts to four
 * percentages. loadTuningConfig parses into a temporary object and hands it over once the whole
 * parse has succeeded. parseTuningConfig reads the header, cuts one reader per table and then
 * fills the four lists in table order. tuningBonuses also works without a config, so a failed load
 * leaves just the fixed top speed bonus.
 */
#include "world/TuningConfig.h"

#include "core/ByteReader.h"
#include "core/DataFiles.h"
#include "world/TuningConfigFormat.h"

namespace {

using namespace tuning_format;

constexpr int32_t kBonusScale[4] = {25, 38, 67, 72};
constexpr size_t kMaxString = 1024;

bool stringAt(const ByteReader& file, uint32_t offset, std::string& out) {
    // An offset past the end would make the subtraction below wrap around, so it is refused first.
    if (offset > file.size()) return false;
    ByteReader r = file.sub(offset, file.size() - offset);
    return r.cString(out, kMaxString);
}

}  // namespace

int TuningConfig::groupOf(int i) const {
    // For a part listed in several groups the first group wins.
    for (size_t g = 0; g < groups.size(); ++g)
        for (uint8_t p : groups[g])
            if (p == i) return static_cast<int>(g);
    return -1;
}

bool parseTuningConfig(const uint8_t* data, size_t size, TuningConfig& out) {
    // Old contents go at once, but a later failure leaves the records read so far in out; use it
    // only after a true result.
    out = TuningConfig();
    ByteReader file(data, size);
    uint16_t counts[kTableCount];
    uint32_t offsets[kTableCount];
    for (uint16_t& c : counts) c = file.u16();
    for (uint32_t& o : offsets) o = file.u32();
    if (!file.ok()) return false;
    ByteReader tables[kTableCount];
    for (size_t t = 0; t < kTableCount; ++t) {
        // The whole extent of a table is claimed here: 10 parts need 160 bytes, and a table that
        // does not fit fails before a record is read.
        tables[t] = file.sub(offsets[t], size_t(counts[t]) * kRecordSizes[t]);
        if (!tables[t].ok()) return false;
    }

    for (size_t i = 0; i < counts[0]; ++i) {
        ByteReader rec = tables[0].sub(i * kPartRecordSize, kPartRecordSize);
        TuningPart part;
        // Reading the name offset leaves the cursor at byte 8, so the five signed bytes must be
        // read in exactly this order.
        rec.seek(kPartNameOffset);
        if (!stringAt(file, rec.u32(), part.name)) return false;
        part.level = rec.i8();
        part.topSpeed = rec.i8();
        part.acceleration = rec.i8();
        part.braking = rec.i8();
        part.power = rec.i8();
        if (!rec.ok()) return false;
        out.parts.push_back(std::move(part));
    }
    for (size_t i = 0; i < counts[1]; ++i) {
        ByteReader rec = tables[1].sub(i * kTextRecordSize, kTextRecordSize);
        rec.seek(kTextRecordTextOffset);
        std::string text;
        if (!stringAt(file, rec.u32(), text) || !rec.ok()) return false;
        out.texts.push_back(std::move(text));
    }
    for (size_t i = 0; i < counts[2]; ++i) {
        ByteReader rec = tables[2].sub(i * kCategoryRecordSize, kCategoryRecordSize);
        rec.seek(kCategoryCountOffset);
        uint32_t n = rec.u32();
        uint32_t listOffset = rec.u32();
        ByteReader list = file.sub(listOffset, n);
        // n comes from the file and sizes a vector next, so the list is checked before anything is
        // allocated.
        if (!rec.ok() || !list.ok()) return false;
        std::vector<uint8_t> group(n);
        list.bytes(group.data(), n);
        for (uint8_t p : group)
            if (p >= kTuningPartCount) return false;
        out.groups.push_back(std::move(group));
    }
    for (size_t i = 0; i < counts[3]; ++i) {
        ByteReader rec = tables[3].sub(i * kPairRecordSize, kPairRecordSize);
        std::pair<std::string, std::string> pair;
        rec.seek(kPairFirstOffset);
        uint32_t first = rec.u32();
        rec.seek(kPairSecondOffset);
        uint32_t second = rec.u32();
        if (!rec.ok() || !stringAt(file, first, pair.first) || !stringAt(file, second, pair.second))
            return false;
        out.textPairs.push_back(std::move(pair));
    }
    return true;
}

std::unique_ptr<TuningConfig> loadTuningConfig() {
    Stream* s = openStream("game\\tuning.cfg", kOpenDataFile);
    if (!s) return nullptr;
    std::unique_ptr<TuningConfig> config;
    if (s->loadIntoMemory()) {
        ByteReader bytes = s->contentReader();
        auto parsed = std::make_unique<TuningConfig>();
        if (bytes.ok() && parseTuningConfig(bytes.data(), bytes.size(), *parsed))
            config = std::move(parsed);
    }
    closeStream(&s);
    return config;
}

TuningBonuses tuningBonuses(const CarSetup& setup, const TuningConfig* config, bool topSpeedBonus) {
    int32_t sum[4] = {};
    for (int i = 0; i < kTuningPartCount; ++i) {
        if (setup.parts[i] != kPartFitted) continue;
        const TuningPart* p = config ? config->part(i) : nullptr;
        if (!p) continue;
        sum[0] += p->topSpeed;
        sum[1] += p->acceleration;
        sum[2] += p->braking;
        sum[3] += p->power;
    }
    // Added before the weighting, so alone it yields 15 * 25 / 100 = 3.
    if (topSpeedBonus) sum[0] += 15;
    TuningBonuses b;
    b.topSpeed = sum[0] * kBonusScale[0] / 100;
    // Multiplying first keeps the weight from vanishing in integer division, which truncates
    // toward zero: a sum of -7 gives -266 / 100 = -2.
    b.acceleration = sum[1] * kBonusScale[1] / 100;
    b.braking = sum[2] * kBonusScale[2] / 100;
    b.power = sum[3] * kBonusScale[3] / 100;
    return b;
}
