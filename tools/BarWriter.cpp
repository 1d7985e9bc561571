/*
 * Builds a .bar archive in memory: a header of two sizes, a directory of names each followed by an
 * offset word, then the data area. writeBar checks the names, has encodeEntries settle the bytes
 * of each entry on several threads, and only then lays out the directory, since the offsets depend
 * on the compressed sizes. A bad name or an oversized archive gives an empty result, while encoder
 * failures are thrown, also out of the worker threads.
 */
#include "tools/BarWriter.h"

#include <lzma.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/BarFormat.h"
#include "core/ByteReader.h"

std::vector<uint8_t> compressBarEntry(const std::vector<uint8_t>& bytes) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("lzma preset");
    // A dictionary beyond the file's size only costs memory; a power of two keeps the
    // header in the form common LZMA tools accept.
    uint32_t dict = LZMA_DICT_SIZE_MIN;
    while (dict < bytes.size() && dict < options.dict_size) dict <<= 1;
    // With the library's 4096-byte minimum, 5000 input bytes get a dictionary of 8192; the
    // preset's own size stays the upper limit.
    if (dict < options.dict_size) options.dict_size = dict;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream strm = LZMA_STREAM_INIT;
    // The raw encoder emits no header of its own, so the LZMA-alone fields are filled in by hand
    // below.
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("lzma encoder");

    std::vector<uint8_t> out(kBarCompressedHeaderSize);
    writeBe32(out.data() + kBarUnpackedSizeOffset, static_cast<uint32_t>(bytes.size()));
    // Points into out, so the header must be complete before the loop below appends to out and may
    // reallocate it.
    uint8_t* header = out.data() + kBarLzmaOffset;
    // Three settings share one byte: lc 3, lp 0 and pb 2 give 3 + 0 + 90 = 93.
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
        // The whole input is supplied up front, hence LZMA_FINISH from the first call; LZMA_OK
        // then means there is more output to fetch.
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - strm.avail_out));
    } while (ret == LZMA_OK);
    // Comes before the check so that a failed encoding releases the encoder's memory too.
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("lzma encoding failed");
    return out;
}

namespace {
// The bytes each input is written as, and whether they are compressed. Entries are
// compressed side by side (each on its own, so the output does not depend on timing).
void encodeEntries(const std::vector<BarInput>& inputs, std::vector<std::vector<uint8_t>>& data,
                   std::vector<char>& packed) {
    // Both vectors get their final size before any thread starts. Each worker then writes only the
    // elements whose index it drew from next, so they need no lock.
    data.assign(inputs.size(), {});
    packed.assign(inputs.size(), 0);
    std::atomic<size_t> next{0};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&] {
        for (size_t i; (i = next++) < inputs.size();) {
            const BarInput& in = inputs[i];
            try {
                if (in.storage == BarStorage::Compressed ||
                    (in.storage == BarStorage::Auto && !in.bytes.empty())) {
                    std::vector<uint8_t> c = compressBarEntry(in.bytes);
                    // Auto keeps the compressed form only when strictly smaller; a forced
                    // Compressed entry keeps it even if it grew.
                    if (in.storage == BarStorage::Compressed || c.size() < in.bytes.size()) {
                        data[i] = std::move(c);
                        packed[i] = 1;
                        continue;
                    }
                }
                data[i] = in.bytes;
            } catch (...) {
                std::lock_guard<std::mutex> hold(errorLock);
                // A failed entry does not stop the others; when several fail, the last one stored
                // is reported.
                error = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1 here.
    unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: 3 inputs on 8 cores start 2 threads.
    for (unsigned t = 1; t < threads && t < inputs.size(); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // Rethrown only after the joins, as destroying a joinable std::thread ends the program.
    if (error) std::rethrow_exception(error);
}
}  // namespace

std::vector<uint8_t> writeBar(const std::vector<BarInput>& inputs) {
    std::vector<std::vector<uint8_t>> data;
    std::vector<char> packed;
    size_t directorySize = 0;
    for (const BarInput& in : inputs) {
        // Names are stored zero-terminated, so an embedded zero would cut the name short and shift
        // the rest of the directory.
        if (in.name.find('\0') != std::string::npos) return {};
        directorySize += in.name.size() + 1 + kBarEntryWordSize;
    }
    encodeEntries(inputs, data, packed);
    size_t dataSize = 0;
    for (const std::vector<uint8_t>& d : data) dataSize += d.size();
    // Unreferenced zeros at the start of the data area bring a small archive up to the
    // size below which the reader ignores a file.
    size_t total = kBarHeaderSize + directorySize + dataSize;
    size_t padding = total < static_cast<size_t>(kBarMinFileSize) ? kBarMinFileSize - total : 0;
    dataSize += padding;
    // Limiting the whole archive also limits every offset, which leaves the flag bit of the entry
    // word free.
    if (kBarHeaderSize + directorySize + dataSize > kBarOffsetMask) return {};

    ByteWriter w;
    w.u32(static_cast<uint32_t>(directorySize));
    w.u32(static_cast<uint32_t>(dataSize));
    // Offsets count from the start of the data area, past the padding: with padding 10 and entries
    // of 5 and 7 bytes they are 10 and 15, and the data size is 22.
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
