/*
 * Writes a header with the counts, then the entries, then a string block the entries point into by
 * offset from the file start.
 */
#include "tools/RcWriter.h"

#include "core/ByteReader.h"

std::vector<uint8_t> writeCarDescription(const RcEntries& entries) {
    using namespace rc_format;
    // The counts are written as signed bytes.
    if (entries.ints.size() > size_t(kMaxEntries) || entries.texts.size() > size_t(kMaxEntries))
        return {};
    ByteWriter strings;
    size_t stringBase = kHeaderSize + (entries.ints.size() + entries.texts.size()) * kEntrySize;
    // Appends a string and returns its offset; stringBase must equal the bytes in w when the block
    // is appended, or the offsets would miss.
    auto place = [&](const std::string& s) {
        uint32_t at = static_cast<uint32_t>(stringBase + strings.size());
        strings.cString(s);
        return at;
    };
    ByteWriter w;
    w.i8(static_cast<int8_t>(entries.ints.size()));
    w.u8(0);
    w.i8(static_cast<int8_t>(entries.texts.size()));
    w.u8(0);
    for (const RcIntEntry& e : entries.ints) {
        w.u32(place(e.key));
        w.i32(e.value);
    }
    for (const RcTextEntry& e : entries.texts) {
        w.u32(place(e.key));
        w.u32(place(e.text));
    }
    w.bytes(strings.bytes());
    return w.bytes();
}
