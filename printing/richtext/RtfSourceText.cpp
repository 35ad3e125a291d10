/*
 * Detects a Unicode signature and decodes the text into code points, or else keeps a view on the
 * 8-bit bytes for the reader to interpret. The signature itself never becomes part of the decoded
 * text.
 */
#include "printing/richtext/RtfSourceText.h"

#include "base/Cp1251.h"

namespace printing::rtf {

SourceText::SourceText(std::string_view bytes) {
    auto starts = [&](std::string_view sig) { return bytes.substr(0, sig.size()) == sig; };
    if (starts("\xEF\xBB\xBF")) {
        eightBit_ = false;
        const std::string_view utf8 = bytes.substr(3);
        std::size_t pos = 0;
        while (pos < utf8.size())
            wide_.push_back(base::nextUtf8(utf8, pos));
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        eightBit_ = false;
        // FE FF is big-endian and FF FE little-endian; the first byte tells them apart.
        decodeUtf16(bytes.substr(2), bytes[0] == '\xFE');
    } else {
        bytes_ = bytes;
    }
}

void SourceText::decodeUtf16(std::string_view bytes, bool bigEndian) {
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    wide_.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        // A high surrogate followed by a low one makes one code point, e.g. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; any other surrogate becomes kReplacement.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            wide_.push_back(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            wide_.push_back(kReplacement);
        } else {
            wide_.push_back(u);
        }
    }
    // An odd last byte cannot form a unit and becomes a single replacement character.
    if (bytes.size() % 2 != 0) wide_.push_back(kReplacement);
}

}  // namespace printing::rtf
