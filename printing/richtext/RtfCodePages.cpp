#include "printing/richtext/RtfCodePages.h"

#include <array>

#include "base/Cp1251.h"

namespace printing::rtf {

namespace {

// Code points of Windows-1252's 0x80..0x9F; the rest of it is Latin-1. The five bytes the
// code page leaves unassigned keep their C1 code points, as Windows maps them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t decodeByte(std::uint8_t b, CodePage cp) {
    if (cp == CodePage::Cp1251) return base::cp1251ToUnicode(b);
    if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
    return b;
}

std::optional<CodePage> codePageOfNumber(std::int32_t n) {
    if (n == 1251) return CodePage::Cp1251;
    if (n == 1252) return CodePage::Cp1252;
    return std::nullopt;
}

std::optional<CodePage> codePageOfCharset(std::int32_t charset) {
    if (charset == 204) return CodePage::Cp1251;
    if (charset == 0) return CodePage::Cp1252;
    return std::nullopt;
}

}  // namespace printing::rtf
