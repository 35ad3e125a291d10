#pragma once
// A growing little-endian byte stream of BIFF8 records. Each record is framed by
// beginRecord/endRecord, which patch its length and refuse one longer than BIFF8 allows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

// Largest record body of BIFF8; longer data goes on in CONTINUE records.
inline constexpr std::size_t kMaxRecordData = 8224;

// UTF-8 text as UTF-16 code units, the character form of BIFF8 strings.
std::u16string toUtf16(std::string_view utf8);

class BiffStream {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f64(double v);
    void zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }

    // Starts a record; its length is filled in by endRecord.
    void beginRecord(std::uint16_t id);
    void endRecord();
    // Bytes of the open record's body written so far.
    std::size_t recordDataSize() const;
    std::size_t recordSpaceLeft() const { return kMaxRecordData - recordDataSize(); }

    // A string with an 8-bit character count (ShortXLUnicodeString): sheet and font names.
    // Characters are written as 8-bit when they all fit, else as UTF-16.
    void unicodeString8(const std::u16string& s);
    // The characters of s[from, from+count) in the given width, without any header.
    void characters(const std::u16string& s, std::size_t from, std::size_t count, bool wide);

    void patchU32(std::size_t offset, std::uint32_t v);

    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t recordStart_ = 0;  // offset of the open record's header
    bool open_ = false;
};

// Whether a string needs 16-bit characters.
bool needsWideCharacters(const std::u16string& s);

}  // namespace printing
