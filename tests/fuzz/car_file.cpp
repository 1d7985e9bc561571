// Fuzzes the car file reader; a file it accepts is written again and must read back.
#include <cstdint>
#include <cstdlib>

#include "tools/CarFileWriter.h"
#include "world/CarFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CarFile f;
    if (!parseCarFile(ByteReader(data, size), f)) return 0;
    CarFile back;
    const std::vector<uint8_t> bytes = writeCarFile(f);
    if (!parseCarFile(ByteReader(bytes), back) || back.gears != f.gears ||
        back.textureNames != f.textureNames || back.meshes != f.meshes)
        std::abort();
    return 0;
}
