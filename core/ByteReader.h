#pragma once
// The one bounds-checked reader over loaded bytes that every loader goes through.
// Data files are outside input: any read past the end fails, the failure is
// sticky (ok() stays false and later reads give 0), and nothing here turns a
// file offset into a pointer without checking it against the bytes we have.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    const uint8_t* data() const { return data_; }

    // True when [offset, offset + length) lies inside the bytes, without overflow.
    bool fits(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    bool seek(size_t offset) {
        if (!ok_ || offset > size_) return fail();
        pos_ = offset;
        return true;
    }
    bool skip(size_t n) {
        if (!ok_ || !fits(pos_, n)) return fail();
        pos_ += n;
        return true;
    }

    uint8_t u8() { return static_cast<uint8_t>(readLe(1)); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() { return static_cast<uint16_t>(readLe(2)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() { return static_cast<uint32_t>(readLe(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }

    // Copies n bytes out; on failure the output is zero-filled.
    bool bytes(void* out, size_t n) {
        const uint8_t* p = view(n);
        if (!p) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, p, n);
        return true;
    }
    // The next n bytes in place (and advance), or null when fewer remain.
    const uint8_t* view(size_t n) {
        if (!ok_ || !fits(pos_, n)) {
            fail();
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    // A reader over [offset, offset + length) of these bytes; a failed one when it does not fit.
    ByteReader sub(size_t offset, size_t length) const {
        if (!ok_ || !fits(offset, length)) {
            ByteReader r;
            r.ok_ = false;
            return r;
        }
        return ByteReader(data_ + offset, length);
    }
    // A NUL-terminated string that must end within maxLength bytes (NUL included) and
    // within the data; the position moves past the NUL.
    bool cString(std::string& out, size_t maxLength) {
        out.clear();
        if (!ok_) return false;
        size_t limit = remaining() < maxLength ? remaining() : maxLength;
        const void* nul = std::memchr(data_ + pos_, 0, limit);
        if (!nul) return fail();
        size_t len = static_cast<const uint8_t*>(nul) - (data_ + pos_);
        out.assign(reinterpret_cast<const char*>(data_ + pos_), len);
        pos_ += len + 1;
        return true;
    }
    // Marks the reader failed (for checks a loader makes on values it read).
    bool fail() {
        ok_ = false;
        return false;
    }

private:
    uint32_t readLe(size_t n) {
        const uint8_t* p = view(n);
        if (!p) return 0;
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
        return v;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// The writer twin used by the data builder and the save file: little-endian like the reader.
class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return buf_; }
    const std::vector<uint8_t>& bytes() const { return buf_; }
    size_t size() const { return buf_.size(); }

    void u8(uint8_t v) { buf_.push_back(v); }
    void i8(int8_t v) { u8(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) { writeLe(v, 2); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) { writeLe(v, 4); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void bytes(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
    }
    void bytes(const std::vector<uint8_t>& v) { buf_.insert(buf_.end(), v.begin(), v.end()); }
    void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // A string and its NUL.
    void cString(const std::string& s) {
        bytes(s.data(), s.size());
        u8(0);
    }
    void padTo(size_t size) {
        if (buf_.size() < size) zeros(size - buf_.size());
    }
    void patchU32(size_t offset, uint32_t v) {
        for (int i = 0; i < 4; ++i) buf_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
    }

private:
    void writeLe(uint32_t v, int n) {
        for (int i = 0; i < n; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> buf_;
};
