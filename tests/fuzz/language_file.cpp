// Fuzzes the language file reader and the text tools over what it loads: every text
// it hands out must end inside the file, and a text number it lacks reads as "".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/LanguageTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LanguageTexts table;
    bool ok = table.parse(std::vector<uint8_t>(data, data + size));
    if (!ok && !table.empty()) std::abort();
    size_t total = 0;
    for (int i = -1; i <= table.count(); ++i) total += std::strlen(table.get(i));
    if (table.count() > 0 && size) table.language = data[0] % 9 - 1;
    formatMoney(table, size & 1 ? INT32_MIN : static_cast<int32_t>(total));
    uint32_t mask = size ? data[size / 2] * 0x01010101u : 0;
    while (popKeyName(mask, table)) {
    }
    replaceAll(table.get(0), table.get(1), table.get(2));
    return 0;
}
