/*
 * Writes BIFF8 records as bytes: little-endian integers and doubles appended to one growing
 * vector, record framing, and string output. beginRecord writes a header with a zero length and
 * remembers where it starts, and endRecord measures the body and patches that length in. Records
 * must therefore be begun and ended strictly in turn, never nested. Strings arrive as UTF-16 from
 * toUtf16 and are written with 8-bit characters only when no code unit exceeds 0xFF. patchU32
 * fills in a field whose value is known only after later bytes are written.
 */
#include "printing/xls/BiffStream.h"

#include "base/Cp1251.h"

#include <cstring>
#include <stdexcept>

namespace printing {

std::u16string toUtf16(std::string_view utf8) {
    std::u16string out;
    // No UTF-8 sequence yields more UTF-16 code units than it has bytes (4 bytes give 2 units), so
    // this reserve covers the whole result.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = base::nextUtf8(utf8, pos);
        // A code point above the BMP becomes a surrogate pair; U+1F600 gives v = 0xF600, high unit
        // 0xD800 + 0x3D = 0xD83D, low unit 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Any surrogate is above 0xFF, so a string holding a character outside the BMP is always written
// wide.
bool needsWideCharacters(const std::u16string& s) {
    for (char16_t c : s)
        if (c > 0xFF) return true;
    return false;
}

void BiffStream::u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void BiffStream::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BiffStream::f64(double v) {
    std::uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    // Copies out the bit pattern of the double, which the loop below writes low byte first.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BiffStream::beginRecord(std::uint16_t id) {
    if (open_) throw std::logic_error("BIFF record begun inside another record");
    recordStart_ = bytes_.size();
    open_ = true;
    u16(id);
    // Placeholder length, overwritten by endRecord.
    u16(0);
}

// The 4 subtracted bytes are the record id and length; with no record open this gives 0, so
// recordSpaceLeft then reports the full limit.
std::size_t BiffStream::recordDataSize() const { return open_ ? bytes_.size() - recordStart_ - 4 : 0; }

void BiffStream::endRecord() {
    if (!open_) throw std::logic_error("BIFF record ended twice");
    const std::size_t n = recordDataSize();
    // A writer bug, never user data: every record function bounds what it writes.
    if (n > kMaxRecordData) throw std::logic_error("BIFF record longer than 8224 bytes");
    // The length goes low byte first into bytes 2 and 3 of the header, after the id.
    bytes_[recordStart_ + 2] = static_cast<std::uint8_t>(n);
    bytes_[recordStart_ + 3] = static_cast<std::uint8_t>(n >> 8);
    open_ = false;
}

void BiffStream::characters(const std::u16string& s, std::size_t from, std::size_t count, bool wide) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (wide)
            u16(static_cast<std::uint16_t>(s[i]));
        else
            u8(static_cast<std::uint8_t>(s[i]));
    }
}

void BiffStream::unicodeString8(const std::u16string& s) {
    // The count is a single byte, so more than 255 code units cannot be written.
    if (s.size() > 0xFF) throw std::length_error("string too long for a BIFF record");
    const bool wide = needsWideCharacters(s);
    u8(static_cast<std::uint8_t>(s.size()));
    u8(wide ? 1 : 0);
    characters(s, 0, s.size(), wide);
}

void BiffStream::patchU32(std::size_t offset, std::uint32_t v) {
    // Tests the offset before subtracting, so an offset past the end cannot wrap the
    // remaining-size check.
    if (offset > bytes_.size() || bytes_.size() - offset < 4) throw std::out_of_range("patch outside the stream");
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace printing
