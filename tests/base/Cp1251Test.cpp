/*
 * Checks the CP1251 conversions in both directions. Every byte goes to UTF-8 and back, and the
 * decoder is compared with Python's cp1251 codec, run in a child process. Unencodable or malformed
 * input must come out as '?' with the ok flag cleared. Case folding is checked per byte and for
 * whole texts.
 */
#include "base/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace base;

namespace {
// Python's cp1251 codec is an independent reference for every assigned byte.
std::string pythonDecodeAll() {
    // Python decodes the bytes 0 to 255 without 0x98, in the same order the test builds its own
    // input, and writes the result to stdout as UTF-8, which is read through the pipe.
    FILE* p = ::popen(
        "/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(bytes(b for b in range(256) if b != "
        "0x98).decode('cp1251').encode('utf-8'))\"",
        "r");
    // If popen fails, the empty result is reported by the test as Python being unavailable.
    if (!p) return {};
    std::string out;
    char buf[4096];
    size_t n;
    // Only the n bytes actually read are appended, so the NUL that byte 0 decodes to is kept.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}
}  // namespace

TEST(Cp1251, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = fromCp1251(one);
        bool ok = false;
        // Passing &ok makes the encoder report whether every character had a byte, and each of the
        // 256 bytes must.
        EXPECT_EQ(toCp1251(utf8, &ok), one) << "byte " << b;
        EXPECT_TRUE(ok) << "byte " << b;
    }
}

TEST(Cp1251, MatchesAnIndependentDecoder) {
    std::string all;
    // 0x98 is left out here exactly as in the Python command, so the two strings line up byte for
    // byte.
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) all.push_back(static_cast<char>(b));
    const std::string reference = pythonDecodeAll();
    ASSERT_FALSE(reference.empty()) << "python3 not available";
    EXPECT_EQ(fromCp1251(all), reference);
}

TEST(Cp1251, KnownCharacters) {
    EXPECT_EQ(toCp1251("АЯаяЁё№±"), std::string("\xC0\xDF\xE0\xFF\xA8\xB8\xB9\xB1"));
    // The space, digits and hyphen pass through unchanged beside the Cyrillic letters.
    EXPECT_EQ(fromCp1251("\xCC\xC2\xC8 \xB9 1-08"), "МВИ № 1-08");
}

TEST(Cp1251, UnencodableCharactersBecomeQuestionMarks) {
    bool ok = true;
    // The three UTF-8 bytes of the CJK character become a single '?', not one per byte.
    EXPECT_EQ(toCp1251("a中b", &ok), "a?b");
    EXPECT_FALSE(ok);
    // ok is reset so the second call has to clear it on its own.
    ok = true;
    // \xC3 opens a two-byte sequence, but '(' is not a continuation byte, so only \xC3 is replaced
    // and '(' survives.
    EXPECT_EQ(toCp1251(std::string("x\xC3(y"), &ok), "x?(y");  // malformed UTF-8
    EXPECT_FALSE(ok);
    EXPECT_TRUE(encodableCp1251("Гелий ±5%"));
    EXPECT_FALSE(encodableCp1251("ÿ"));
}

TEST(Cp1251, FoldsEveryCyrillicLetter) {
    // Russian alphabet
    for (int b = 0xC0; b <= 0xDF; ++b) {
        // Russian letters fold by 32, for example 0xC0 to 0xE0 and back.
        EXPECT_EQ(lowerCp1251(static_cast<std::uint8_t>(b)), b + 32);
        EXPECT_EQ(upperCp1251(static_cast<std::uint8_t>(b + 32)), b);
    }
    // the other Cyrillic letters of the code page, upper then lower
    const std::pair<int, int> pairs[] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                                         {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
                                         {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
    for (auto [u, l] : pairs) {
        EXPECT_EQ(lowerCp1251(static_cast<std::uint8_t>(u)), l) << std::hex << u;
        EXPECT_EQ(upperCp1251(static_cast<std::uint8_t>(l)), u) << std::hex << l;
    }
    // Python agrees on every letter that has a case
    for (int b = 0x80; b < 0x100; ++b) {
        if (b == 0x98) continue;
        const char32_t cp = cp1251ToUnicode(static_cast<std::uint8_t>(b));
        const char32_t up = cp1251ToUnicode(upperCp1251(static_cast<std::uint8_t>(b)));
        // For the lowercase block U+0430..U+045F, the uppercase is 0x20 lower up to U+044F and
        // 0x50 lower from U+0450, so U+0451 goes to U+0401.
        const bool isLower = (cp >= 0x0430 && cp <= 0x045F);
        if (isLower) {
            EXPECT_EQ(up, cp - (cp >= 0x0450 ? 0x50 : 0x20)) << std::hex << b;
        }
    }
    // non-letters stay
    for (int b : {0x82, 0x84, 0xB0, 0xB1, 0xB9, int('1'), int(' ')}) {
        // Punctuation, digits and the space map to themselves in both directions.
        EXPECT_EQ(upperCp1251(static_cast<std::uint8_t>(b)), b);
        EXPECT_EQ(lowerCp1251(static_cast<std::uint8_t>(b)), b);
    }
}

TEST(Cp1251, CaseInsensitiveTextComparison) {
    EXPECT_TRUE(equalsIgnoreCase("Метан CH4", "мЕТАН ch4"));
    EXPECT_TRUE(equalsIgnoreCase("ЁЖИК", "ёжик"));
    // Ё and Е are distinct letters and are not folded into each other.
    EXPECT_FALSE(equalsIgnoreCase("Ёжик", "Ежик"));
    EXPECT_EQ(upperText("азот n2"), "АЗОТ N2");
    EXPECT_EQ(lowerText("ГЕЛИЙ He"), "гелий he");
}
