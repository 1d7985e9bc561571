#include "tools/BarWriter.h"

#include <lzma.h>

#include <stdexcept>

#include "app/BarFormat.h"
#include "app/ByteReader.h"

std::vector<uint8_t> compressBarEntry(const std::vector<uint8_t>& bytes) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("lzma preset");
    // A dictionary beyond the file's size only costs memory.
    uint32_t dict = static_cast<uint32_t>(bytes.size());
    if (dict < LZMA_DICT_SIZE_MIN) dict = LZMA_DICT_SIZE_MIN;
    if (dict < options.dict_size) options.dict_size = dict;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("lzma encoder");

    std::vector<uint8_t> out(kBarCompressedHeaderSize);
    writeBe32(out.data() + kBarUnpackedSizeOffset, static_cast<uint32_t>(bytes.size()));
    uint8_t* header = out.data() + kBarLzmaOffset;
    header[kLzmaPropertiesOffset] =
        static_cast<uint8_t>(options.lc + 9 * options.lp + 45 * options.pb);
    for (int i = 0; i < 4; ++i)
        header[kLzmaDictionarySizeOffset + i] = static_cast<uint8_t>(options.dict_size >> (8 * i));
    uint64_t unpacked = bytes.size();
    for (int i = 0; i < 8; ++i)
        header[kLzmaUnpackedSizeOffset + i] = static_cast<uint8_t>(unpacked >> (8 * i));

    strm.next_in = bytes.data();
    strm.avail_in = bytes.size();
    uint8_t chunk[1 << 16];
    lzma_ret ret;
    do {
        strm.next_out = chunk;
        strm.avail_out = sizeof chunk;
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - strm.avail_out));
    } while (ret == LZMA_OK);
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma encoding failed");
    return out;
}

std::vector<uint8_t> writeBar(const std::vector<BarInput>& inputs) {
    std::vector<std::vector<uint8_t>> data;
    std::vector<bool> packed;
    size_t directorySize = 0;
    size_t dataSize = 0;
    for (const BarInput& in : inputs) {
        if (in.name.find('\0') != std::string::npos) return {};
        std::vector<uint8_t> bytes = in.bytes;
        bool compress = in.storage == BarStorage::Compressed;
        if (in.storage == BarStorage::Auto && !in.bytes.empty()) {
            std::vector<uint8_t> c = compressBarEntry(in.bytes);
            if (c.size() < in.bytes.size()) {
                bytes = std::move(c);
                compress = true;
            }
        } else if (compress) {
            bytes = compressBarEntry(in.bytes);
        }
        directorySize += in.name.size() + 1 + kBarEntryWordSize;
        dataSize += bytes.size();
        data.push_back(std::move(bytes));
        packed.push_back(compress);
    }
    // Unreferenced zeros at the start of the data area bring a small archive up to the
    // size below which the reader ignores a file.
    size_t total = kBarHeaderSize + directorySize + dataSize;
    size_t padding = total < static_cast<size_t>(kBarMinFileSize) ? kBarMinFileSize - total : 0;
    dataSize += padding;
    if (kBarHeaderSize + directorySize + dataSize > kBarOffsetMask) return {};

    ByteWriter w;
    w.u32(static_cast<uint32_t>(directorySize));
    w.u32(static_cast<uint32_t>(dataSize));
    uint32_t offset = static_cast<uint32_t>(padding);
    for (size_t i = 0; i < inputs.size(); ++i) {
        w.cString(inputs[i].name);
        uint8_t word[kBarEntryWordSize];
        writeBe32(word, offset | (packed[i] ? kBarCompressedBit : 0));
        w.bytes(word, sizeof word);
        offset += static_cast<uint32_t>(data[i].size());
    }
    w.zeros(padding);
    for (const std::vector<uint8_t>& d : data) w.bytes(d);
    return std::move(w.bytes());
}
