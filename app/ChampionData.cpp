/*
 * Checks the championship file as a whole and copies out its class lists. parse follows each count
 * and offset in the list and table areas and gives up at the first one that leaves the file. It
 * gathers the lists locally and fills the members last, so a failed parse leaves every class list
 * empty. loadChampionConfig hands out an object only after a successful parse.
 */
#include "app/ChampionData.h"

#include "core/ByteReader.h"
#include "core/DataFiles.h"

namespace {

// A byte array of count bytes at offset must lie inside the file.
bool fitsArray(const ByteReader& file, uint32_t offset, size_t count) {
    return file.fits(offset, count);
}

}  // namespace

bool ChampionData::parse(std::vector<uint8_t> file) {
    using namespace champion;
    for (auto& list : classLists) list.clear();
    ByteReader r(file);
    if (!r.fits(0, kHeaderSize)) return false;
    std::vector<uint8_t> lists[kClassListCount];
    for (int i = 0; i < kClassListCount; ++i) {
        r.seek(kClassListOffsets + 4 * i);
        uint32_t at = r.u32();
        if (!r.fits(at, 1)) return false;
        // The sub-reader ends where the file ends, so a count of 5 with only 3 bytes left makes
        // view return null and the file is refused.
        ByteReader list = r.sub(at, file.size() - at);
        uint8_t n = list.u8();
        const uint8_t* entries = list.view(n);
        if (!entries) return false;
        lists[i].assign(entries, entries + n);
    }
    r.seek(kCountA);
    uint32_t countA = r.u8(), countB = r.u8(), countC = r.u16();
    uint32_t offA = r.u32(), offB = r.u32(), offC = r.u32();
    // The tables are checked whole before the loops, so no record read below can cross the file's
    // end. The widest case, 65535 records of 36 bytes, is 2359260 bytes.
    if (!r.ok() || !r.fits(offA, size_t(countA) * kRecordA) || !r.fits(offB, size_t(countB) * kRecordB) ||
        !r.fits(offC, size_t(countC) * kRecordC))
        return false;
    for (uint32_t i = 0; i < countA; ++i) {
        ByteReader rec = r.sub(offA + i * kRecordA, kRecordA);
        rec.seek(2);
        uint16_t n = rec.u16();
        if (!fitsArray(r, rec.u32(), n)) return false;
    }
    for (uint32_t i = 0; i < countB; ++i) {
        ByteReader rec = r.sub(offB + i * kRecordB, kRecordB);
        rec.seek(4);
        if (!r.fits(rec.u32(), 1)) return false;
    }
    for (uint32_t i = 0; i < countC; ++i) {
        ByteReader rec = r.sub(offC + i * kRecordC, kRecordC);
        rec.seek(3);
        uint8_t arrayLength = rec.u8();
        rec.seek(8);
        uint32_t a = rec.u32(), array = rec.u32(), c = rec.u32();
        if (!r.fits(a, 1) || !r.fits(c, 1) || !r.fits(array, size_t(arrayLength) * 4)) return false;
        ByteReader offsets = r.sub(array, size_t(arrayLength) * 4);
        // Checking the array's extent is not enough: each of its offsets must also point inside
        // the file.
        for (int k = 0; k < arrayLength; ++k) {
            if (!r.fits(offsets.u32(), 1)) return false;
        }
    }
    for (int i = 0; i < kClassListCount; ++i) classLists[i] = std::move(lists[i]);
    bytes = std::move(file);
    return true;
}

const std::vector<uint8_t>& ChampionData::classList(int index) const {
    // One shared empty list gives an out-of-range index a reference that stays valid after the
    // return.
    static const std::vector<uint8_t> none;
    return index >= 0 && index < champion::kClassListCount ? classLists[index] : none;
}

std::unique_ptr<ChampionData> loadChampionConfig() {
    std::vector<uint8_t> file;
    if (!readDataFile(champion::kPath, kOpenDataFile, file)) return nullptr;
    auto data = std::make_unique<ChampionData>();
    if (!data->parse(std::move(file))) return nullptr;
    return data;
}
