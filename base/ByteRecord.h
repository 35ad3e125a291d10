#pragma once
// Byte-exact access to packed little-endian records at fixed offsets.
// Offsets are the ones of the record tables; nothing is ever read through a
// misaligned pointer: every access goes through memcpy.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class ConstByteView {
public:
    ConstByteView() = default;
    ConstByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    ConstByteView(std::span<const std::uint8_t> s) : data_(s.data()), size_(s.size()) {}
    template <std::size_t N>
    ConstByteView(const std::array<std::uint8_t, N>& a) : data_(a.data()), size_(N) {}
    ConstByteView(const std::vector<std::uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    std::uint8_t readU8(std::size_t off) const { return get<std::uint8_t>(off); }
    std::int8_t readI8(std::size_t off) const { return get<std::int8_t>(off); }
    std::int16_t readI16(std::size_t off) const { return get<std::int16_t>(off); }
    std::uint16_t readU16(std::size_t off) const { return get<std::uint16_t>(off); }
    std::int32_t readI32(std::size_t off) const { return get<std::int32_t>(off); }
    std::uint32_t readU32(std::size_t off) const { return get<std::uint32_t>(off); }
    std::int64_t readI64(std::size_t off) const { return get<std::int64_t>(off); }
    float readF32(std::size_t off) const { return get<float>(off); }
    double readF64(std::size_t off) const { return get<double>(off); }
    bool readFlag(std::size_t off) const { return readU8(off) != 0; }

    // The Windows-1251 bytes of a zero-terminated text field, up to the first NUL or the
    // field's end (an unterminated field is read whole, never past its width).
    std::string readRawText(std::size_t off, std::size_t width) const;
    // The same bytes where they lie, valid as long as the record.
    std::string_view rawText(std::size_t off, std::size_t width) const;
    // The same text decoded to UTF-8.
    std::string readText(std::size_t off, std::size_t width) const;

    ConstByteView sub(std::size_t off, std::size_t len) const {
        check(off, len);
        return {data_ + off, len};
    }

protected:
    void check(std::size_t off, std::size_t len) const {
        if (off > size_ || len > size_ - off) throw std::out_of_range("record access outside the record");
    }
    template <typename T>
    T get(std::size_t off) const {
        check(off, sizeof(T));
        T v;
        std::memcpy(&v, data_ + off, sizeof(T));
        return v;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

class ByteView : public ConstByteView {
public:
    ByteView() = default;
    ByteView(std::uint8_t* data, std::size_t size) : ConstByteView(data, size), mut_(data) {}
    ByteView(std::span<std::uint8_t> s) : ConstByteView(s.data(), s.size()), mut_(s.data()) {}
    template <std::size_t N>
    ByteView(std::array<std::uint8_t, N>& a) : ConstByteView(a.data(), N), mut_(a.data()) {}
    ByteView(std::vector<std::uint8_t>& v) : ConstByteView(v.data(), v.size()), mut_(v.data()) {}

    std::uint8_t* mutableData() const { return mut_; }

    void writeU8(std::size_t off, std::uint8_t v) const { put(off, v); }
    void writeI8(std::size_t off, std::int8_t v) const { put(off, v); }
    void writeI16(std::size_t off, std::int16_t v) const { put(off, v); }
    void writeU16(std::size_t off, std::uint16_t v) const { put(off, v); }
    void writeI32(std::size_t off, std::int32_t v) const { put(off, v); }
    void writeU32(std::size_t off, std::uint32_t v) const { put(off, v); }
    void writeI64(std::size_t off, std::int64_t v) const { put(off, v); }
    void writeF32(std::size_t off, float v) const { put(off, v); }
    void writeF64(std::size_t off, double v) const { put(off, v); }
    void writeFlag(std::size_t off, bool v) const { put<std::uint8_t>(off, v ? 1 : 0); }

    // Zero-fills the field, then stores at most width-1 bytes of Windows-1251 text.
    // Returns false when the text was cut to fit.
    bool writeRawText(std::size_t off, std::size_t width, std::string_view cp1251) const;
    // Encodes UTF-8 to Windows-1251 and stores it as writeRawText does. Returns false
    // when the text was cut or held a character the code page lacks ('?' is stored).
    bool writeText(std::size_t off, std::size_t width, std::string_view utf8) const;

    void fill(std::size_t off, std::size_t len, std::uint8_t value = 0) const {
        check(off, len);
        std::memset(mut_ + off, value, len);
    }
    void copyIn(std::size_t off, ConstByteView src) const {
        check(off, src.size());
        if (src.size()) std::memmove(mut_ + off, src.data(), src.size());
    }

    ByteView sub(std::size_t off, std::size_t len) const {
        check(off, len);
        return {mut_ + off, len};
    }

private:
    template <typename T>
    void put(std::size_t off, T v) const {
        check(off, sizeof(T));
        std::memcpy(mut_ + off, &v, sizeof(T));
    }
    std::uint8_t* mut_ = nullptr;
};

// A zero-filled fixed-size record that owns its bytes.
template <std::size_t N>
struct FixedRecord {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    ByteView view() { return ByteView(bytes); }
    ConstByteView view() const { return ConstByteView(bytes); }
    void clear() { bytes.fill(0); }
};

}  // namespace base
