/*
 * Converts between UTF-8 and Windows-1251 and case-maps UTF-8 text through that code page. Bytes
 * below 0x80 map to themselves, and 0xC0..0xFF map to one contiguous Cyrillic block. Bytes
 * 0x80..0xBF go through a 64-entry table, and encoding searches that same table in reverse.
 * Decoding uses per-byte UTF-8 sequences built at compile time. Encoding walks the input with
 * nextUtf8 and stores '?' for anything the code page lacks. Case mapping encodes each character to
 * its byte, maps the byte and decodes it back to UTF-8.
 */
#include "base/Cp1251.h"

#include <algorithm>
#include <array>

namespace base {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Upper/lower pairs among 0x80..0xBF.
constexpr std::array<std::array<std::uint8_t, 2>, 15> kCasePairs = {{
    {0x80, 0x90},
    {0x81, 0x83},
    {0x8A, 0x9A},
    {0x8C, 0x9C},
    {0x8D, 0x9D},
    {0x8E, 0x9E},
    {0x8F, 0x9F},
    {0xA1, 0xA2},
    {0xA3, 0xBC},
    {0xA5, 0xB4},
    {0xA8, 0xB8},
    {0xAA, 0xBA},
    {0xAF, 0xBF},
    {0xB2, 0xB3},
    {0xBD, 0xBE},
}};

// Returns the byte for a code point, or -1 when it has none. The linear search covers the
// irregular bytes 0x80..0xBF, so a code point found at index 5 gives 0x85.
int encodeCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == cp) return static_cast<int>(0x80 + i);
    return -1;
}

}  // namespace

char32_t cp1251ToUnicode(std::uint8_t byte) {
    // The inverse of encodeCodePoint; every byte has a code point, so there is no failure case.
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kHighTable[byte - 0x80];
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Requires pos < s.size(). On a bad continuation byte, pos is left at that byte, so the next call
// rereads it as a lead byte. Each call consumes at least one byte, which lets callers loop until
// the end.
char32_t nextUtf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else
        return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if (pos >= s.size()) return 0xFFFD;
        const auto b = static_cast<unsigned char>(s[pos]);
        if ((b & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates. For example, C0 80 decodes to
    // 0, below the minimum 0x80, and gives U+FFFD.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

namespace {

// The UTF-8 bytes of each of 0x80..0xFF (two or three; the fourth tells how many), made once:
// a list line decodes three texts of every chromatogram of a folder.
struct HighUtf8 {
    std::array<std::array<char, 4>, 128> bytes{};
    // Every table value is below 0x10000, so entries are two or three bytes and the four-byte case
    // is never needed.
    constexpr HighUtf8() {
        for (std::size_t i = 0; i < 128; ++i) {
            const char32_t cp = i < 64 ? kHighTable[i] : static_cast<char32_t>(0x0410 + (i - 64));
            std::array<char, 4>& b = bytes[i];
            if (cp < 0x800) {
                b = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)), 0, 2};
            } else {
                b = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F)), 3};
            }
        }
    }
};
constexpr HighUtf8 kHighUtf8;

}  // namespace

// The first pass sums the output length so the second can write into a pre-sized string. Equal
// lengths mean every byte was ASCII, and the input is returned as is. For example, 'A' followed by
// 0xC0 needs 1 + 2 = 3 bytes.
std::string fromCp1251(std::string_view bytes) {
    std::size_t size = 0;
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        size += b < 0x80 ? 1 : static_cast<std::size_t>(kHighUtf8.bytes[b - 0x80][3]);
    }
    if (size == bytes.size()) return std::string(bytes);
    std::string out(size, '\0');
    char* p = out.data();
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80) {
            *p++ = c;
            continue;
        }
        const std::array<char, 4>& u = kHighUtf8.bytes[b - 0x80];
        for (int i = 0; i < u[3]; ++i)
            *p++ = u[static_cast<std::size_t>(i)];
    }
    return out;
}

// Each nextUtf8 call that fails to encode adds one '?', so one malformed multi-byte run may yield
// more than one '?'.
std::string toCp1251(std::string_view utf8, bool* ok) {
    std::string out;
    out.reserve(utf8.size());
    bool good = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = nextUtf8(utf8, pos);
        int byte = encodeCodePoint(cp);
        if (cp == 0xFFFD && !(utf8.substr(start, pos - start) == "\xEF\xBF\xBD")) byte = -1;
        if (byte < 0) {
            good = false;
            out.push_back('?');
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    if (ok) *ok = good;
    return out;
}

bool encodableCp1251(std::string_view utf8) {
    // Plain ASCII, as most file names are, needs no encoding to tell.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; })) return true;
    bool ok = true;
    toCp1251(utf8, &ok);
    return ok;
}

std::uint8_t upperCp1251(std::uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<std::uint8_t>(b - 32);
    // 0xE0..0xFF map down by 32 to 0xC0..0xDF. The remaining lowercase letters are the second
    // entries of kCasePairs, and any other byte is returned unchanged.
    if (b >= 0xE0) return static_cast<std::uint8_t>(b - 32);
    for (const auto& p : kCasePairs)
        if (p[1] == b) return p[0];
    return b;
}

std::uint8_t lowerCp1251(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return static_cast<std::uint8_t>(b + 32);
    // The mirror of upperCp1251: 0xC0..0xDF go up by 32, and the first entries of kCasePairs go to
    // their partners.
    if (b >= 0xC0 && b <= 0xDF) return static_cast<std::uint8_t>(b + 32);
    for (const auto& p : kCasePairs)
        if (p[0] == b) return p[1];
    return b;
}

namespace {
template <typename Map>
std::string mapCase(std::string_view utf8, Map map) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = nextUtf8(utf8, pos);
        const int byte = encodeCodePoint(cp);
        if (byte < 0) {
            out.append(utf8.substr(start, pos - start));  // not in the code page: left as it is
        } else {
            appendUtf8(out, cp1251ToUnicode(map(static_cast<std::uint8_t>(byte))));
        }
    }
    return out;
}
}  // namespace

std::string upperText(std::string_view utf8) { return mapCase(utf8, upperCp1251); }
std::string lowerText(std::string_view utf8) { return mapCase(utf8, lowerCp1251); }

// Texts equal up to the case of code-page letters compare equal. Characters outside the code page
// must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) { return upperText(a) == upperText(b); }

}  // namespace base
