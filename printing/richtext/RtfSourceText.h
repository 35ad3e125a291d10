#pragma once
// A block's text once its encoding is known: a Unicode signature at its start selects UTF-8
// or UTF-16, which are decoded; other bytes stay 8-bit characters whose meaning depends on
// the code page in force where they stand.

#include <cstddef>
#include <string>
#include <string_view>

namespace printing::rtf {

// What stands for a character that cannot be decoded.
inline constexpr char32_t kReplacement = 0xFFFD;

class SourceText {
public:
    // The text views `bytes`, which must outlive it, unless they are decoded.
    explicit SourceText(std::string_view bytes);

    bool eightBit() const { return eightBit_; }
    std::size_t size() const { return eightBit_ ? bytes_.size() : wide_.size(); }
    char32_t at(std::size_t i) const { return eightBit_ ? static_cast<unsigned char>(bytes_[i]) : wide_[i]; }

private:
    void decodeUtf16(std::string_view bytes, bool bigEndian);

    bool eightBit_ = true;
    std::string_view bytes_;
    std::u32string wide_;
};

}  // namespace printing::rtf
