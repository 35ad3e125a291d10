#include "base/Cp1251.h"
#include "journal/LogLineCodec.h"

#include <gtest/gtest.h>

#include <random>

using namespace journal;

namespace {
bool isLineBreakOrTab(unsigned char c) { return c == '\t' || c == '\r' || c == '\n'; }

std::string byteString(unsigned b) { return std::string(1, static_cast<char>(b)); }
}  // namespace

TEST(LogLineCodec, TabCrLfPassAndAreNeverProduced) {
    for (unsigned b = 0; b < 256; ++b) {
        std::string enc = byteString(b), dec = byteString(b);
        EncodeLogStr(enc);
        DecodeLogStr(dec);
        if (isLineBreakOrTab(static_cast<unsigned char>(b))) {
            EXPECT_EQ(enc, byteString(b));
            EXPECT_EQ(dec, byteString(b));
        } else {
            EXPECT_FALSE(isLineBreakOrTab(static_cast<unsigned char>(enc[0]))) << "encode " << b;
            EXPECT_FALSE(isLineBreakOrTab(static_cast<unsigned char>(dec[0]))) << "decode " << b;
        }
    }
}

TEST(LogLineCodec, EveryPrintableByteWithTabsRoundTrips) {
    // Printable Windows-1251: the blank up to the end of the code page, and TAB.
    std::string all = "\t";
    for (unsigned b = 0x20; b < 256; ++b)
        all += static_cast<char>(b), all += '\t';
    std::string text = all;
    EncodeLogStr(text);
    EXPECT_EQ(text.size(), all.size());
    EXPECT_NE(text, all);
    DecodeLogStr(text);
    EXPECT_EQ(text, all);

    std::mt19937 rng(20210701);
    std::uniform_int_distribution<int> pick(0x1F, 0xFF);  // 0x1F stands for TAB
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        const int len = i % 300;
        for (int k = 0; k < len; ++k) {
            const int b = pick(rng);
            line += b == 0x1F ? '\t' : static_cast<char>(b);
        }
        std::string round = line;
        EncodeLogStr(round);
        DecodeLogStr(round);
        ASSERT_EQ(round, line);
    }
}

TEST(LogLineCodec, StoredFormIsStable) {
    // The journal viewer reads these bytes: the mapping must never change.
    std::string line = base::toCp1251("0.5\t0\t1\t5\tПечать отчета\t");
    EncodeLogStr(line);
    // Computed independently: 0x20 + ((b - 0x20 + 97) mod 224) for bytes from 0x20 up.
    const std::string expected = "\x91\x8F\x96\t\x91\t\x92\t\x96\tPfxas}\x81osxfsa\t";
    EXPECT_EQ(line, expected);
}
