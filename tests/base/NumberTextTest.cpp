// Numbers as texts and back, in the laboratory's locale (a decimal comma) and in one with a
// point: the process's C and C++ locales must change nothing. The C library's printf, in the C
// locale, is the independent reference for the forms that follow it.

#include "base/NumberText.h"
#include "tests/support/NumberLocaleTest.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace base;

namespace {

using NumberText = testsupport::InNumberLocales;

// Every TEST_P of the NumberText fixture runs once per locale the support header instantiates.
INSTANTIATE_IN_NUMBER_LOCALES(NumberText);

TEST_P(NumberText, GeneralFormIsPrintfsWithTheGivenSeparator) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int significant;
        char separator;
        const char* text;
    } cases[] = {
        {12.5, 15, ',', "12,5"},
        {0.43, 15, ',', "0,43"},
        {20, 15, ',', "20"},
        {5.0, 7, ',', "5"},
        {50, 15, ',', "50"},
        {10, 7, '.', "10"},
        {1e-7, 15, ',', "1E-7"},
        {1.5e20, 15, ',', "1,5E20"},
        {-12.5, 7, '.', "-12.5"},
        {-0.43, 15, ',', "-0,43"},
        {0.0001, 7, '.', "0.0001"},  // the smallest plain form
        {0.00001, 15, ',', "1E-5"},
        {0.000099999999, 7, '.', "0.0001"},  // rounds up into the plain form
        {9999999.6, 7, '.', "1E7"},          // rounds up out of it
        {1234567.0, 7, '.', "1234567"},
        {123456789012345.0, 15, ',', "123456789012345"},
        {1234567890123456.0, 15, ',', "1,23456789012346E15"},
        {100000000000000.5, 15, ',', "100000000000000"},  // an exact half rounds to even, as printf does
        {0.125, 2, ',', "0,12"},
        {0.375, 2, ',', "0,38"},
        {1.0 / 3, 15, ',', "0,333333333333333"},
        {4.9406564584124654e-324, 7, '.', "4.940656E-324"},
        {DBL_MAX, 15, ',', "1,79769313486232E308"},
        {0.0, 15, ',', "0"},
        {-0.0, 7, '.', "0"},
        {std::nan(""), 15, ',', "NAN"},
        {inf, 15, ',', "INF"},
        {-inf, 7, '.', "-INF"},
    };
    // These cases follow %g. 0.0001 stays plain but 0.00001 gets an exponent, because exponents
    // below -4 switch forms. 9999999.6 rounds to 1.000000e7 at 7 digits, and exponent 7 is not
    // below the precision, so it prints "1E7". Trailing zeros are dropped, -0.0 loses its sign,
    // and NaN and infinity are written in capitals.
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value, c.significant, c.separator), c.text) << c.value << " / " << c.significant;
}

TEST_P(NumberText, FixedAndScientificFormsArePrintfsInTheCLocale) {
    EXPECT_EQ(formatFixed(12.5, 2), "12.50");
    EXPECT_EQ(formatFixed(-0.43, 6), "-0.430000");
    // 0.125 is exact in binary, so it is a true half and rounds to the even digit 2; 0.375
    // likewise goes to 0,38 in the general form.
    EXPECT_EQ(formatFixed(0.125, 2), "0.12");  // an exact half to even
    EXPECT_EQ(formatFixed(20, 0), "20");
    EXPECT_EQ(formatFixed(1.5e20, 1), "150000000000000000000.0");
    EXPECT_EQ(formatFixed(1e-7, 6), "0.000000");
    // DBL_MAX is about 1.8e308, so its integer part has 309 digits.
    EXPECT_EQ(formatFixed(DBL_MAX, 2).size(), 312u);  // 309 digits, the point and two decimals
    EXPECT_EQ(formatScientific(12.5, 6), "1.250000e+01");
    EXPECT_EQ(formatScientific(1e-7, 2), "1.00e-07");
    EXPECT_EQ(formatScientific(-5.0, 0), "-5e+00");
    EXPECT_EQ(formatScientific(1.5e20, 3), "1.500e+20");
}

TEST_P(NumberText, ExactDigitsAreTheWholeBinaryValue) {
    // digits hold the exact binary value with no trailing zeros, and exponent is the power of ten
    // of the first digit. So 0.1 is 1.000…625 × 10^-1, 50 is "5" with exponent 1, and 0 is "0"
    // with exponent 0.
    DecimalDigits d = exactDecimalDigits(0.1);
    EXPECT_FALSE(d.negative);
    EXPECT_EQ(d.digits, "1000000000000000055511151231257827021181583404541015625");
    EXPECT_EQ(d.exponent, -1);
    d = exactDecimalDigits(-12.5);
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.digits, "125");
    EXPECT_EQ(d.exponent, 1);
    d = exactDecimalDigits(50);
    EXPECT_EQ(d.digits, "5");
    EXPECT_EQ(d.exponent, 1);
    d = exactDecimalDigits(4.9406564584124654e-324);  // the smallest subnormal: 751 digits
    EXPECT_EQ(d.digits.size(), 751u);
    EXPECT_EQ(d.digits.substr(0, 20), "49406564584124654417");
    EXPECT_EQ(d.digits.back(), '5');
    EXPECT_EQ(d.exponent, -324);
    d = exactDecimalDigits(DBL_MAX);
    EXPECT_EQ(d.digits.substr(0, 17), "17976931348623157");
    EXPECT_EQ(d.exponent, 308);
    d = exactDecimalDigits(0);
    EXPECT_EQ(d.digits, "0");
    EXPECT_EQ(d.exponent, 0);
}

TEST_P(NumberText, ReadsOnlyAWholeNumberWithTheGivenSeparator) {
    const struct {
        const char* text;
        char separator;
        bool number;
        double value;
    } cases[] = {
        {"12,5", ',', true, 12.5},     {"12.5", '.', true, 12.5},
        {"12.5", ',', false, 0},  // the other separator is no separator
        {"0,43", ',', true, 0.43},     {"-0,43", ',', true, -0.43},
        {"+20", ',', true, 20},        {"5,", ',', true, 5},
        {",5", ',', true, 0.5},        {"50", '.', true, 50},
        {"1E-7", ',', true, 1e-7},     {"1,5e+20", ',', true, 1.5e20},
        {"1.5E20", '.', true, 1.5e20}, {"0.1000000000000000055511151231257827", '.', true, 0.1},
        {"1e400", '.', false, 0},  // beyond a double
        {"", ',', false, 0},           {",", ',', false, 0},
        {"-", ',', false, 0},          {" 5", ',', false, 0},
        {"5 ", ',', false, 0},         {"1 000", ',', false, 0},
        {"1,5,0", ',', false, 0},      {"--5", ',', false, 0},
        {"+-5", ',', false, 0},        {"1e", '.', false, 0},
        {"1e+", '.', false, 0},        {"e5", '.', false, 0},
        {"inf", '.', false, 0},        {"nan", '.', false, 0},
        {"0x10", '.', false, 0},
    };
    for (const auto& c : cases) {
        // The whole text must be the number. Only the given separator counts, and whitespace, a
        // lone sign or separator, inf, nan, hex and values beyond a double are all refused.
        const std::optional<double> v = readNumber(c.text, c.separator);
        ASSERT_EQ(v.has_value(), c.number) << '"' << c.text << '"';
        if (v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_EQ(readNumberWithEitherSeparator("12,5"), 12.5);
    EXPECT_EQ(readNumberWithEitherSeparator("12.5"), 12.5);
    EXPECT_EQ(readNumberWithEitherSeparator("-1,5E-3"), -0.0015);
    // Either separator is accepted, but only one of them in a number, so "1.5,0" fails.
    EXPECT_FALSE(readNumberWithEitherSeparator("1.5,0"));
    EXPECT_FALSE(readNumberWithEitherSeparator("1;5"));
}

TEST_P(NumberText, EveryGeneralFormReadsBackWithItsSeparator) {
    for (const double v : {12.5, 0.43, 20.0, 5.0, 50.0, 10.0, 1e-7, 1.5e20, -12.5, 0.1, 1.0 / 3, DBL_MAX, DBL_MIN})
        for (const char separator : {',', '.'}) {
            const std::string text = formatGeneral(v, 17, separator);
            // Seventeen significant digits are enough for any double to read back bit for bit.
            EXPECT_EQ(readNumber(text, separator), v) << text;
        }
}

// printf's general form as this system writes it: "E" and the exponent without a plus sign or
// leading zeros.
std::string printfGeneral(double v, int significant) {
    // %.15g of any double fits easily in 64 bytes.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    std::string s(buf);
    const std::size_t e = s.find('e');
    if (e == std::string::npos) return s;
    // For example, "1.5e+20" becomes "1.5", then "E", then atoi("+20"), which is 20, giving
    // "1.5E20".
    return s.substr(0, e) + "E" + std::to_string(std::atoi(s.c_str() + e + 1));
}

// Doubles of every size: random bit patterns, random decimals of a few digits, exact halves.
std::vector<double> sampleValues() {
    // A fixed seed makes the samples the same on every run, so a failure can be reproduced.
    std::mt19937_64 random(20260101);
    std::vector<double> values;
    for (int i = 0; i < 3000; ++i) {
        // Any 64-bit pattern is a double, subnormals included. NaNs and infinities are dropped.
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int i = 0; i < 3000; ++i)
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 200000001) - 100000000) *
                         std::pow(10.0, static_cast<int>(random() % 29) - 14));
    for (int i = 0; i < 3000; ++i)
        values.push_back(std::ldexp(static_cast<double>(random() >> 12) + 0.5, -static_cast<int>(random() % 60)));
    return values;
}

// The reference: glibc's own conversions in the C locale, where they write a point.
TEST(NumberTextAgainstPrintf, EveryFormIsWhatPrintfWritesInTheCLocale) {
    // The C locale is set for the scope, so snprintf writes a point whatever locale the fixture
    // chose.
    testsupport::ScopedGlobalLocale c("C");
    for (const double v : sampleValues()) {
        ASSERT_EQ(formatGeneral(v, 15, '.'), printfGeneral(v, 15)) << std::hexfloat << v;
        ASSERT_EQ(formatGeneral(v, 7, '.'), printfGeneral(v, 7)) << std::hexfloat << v;
        char buf[1200];
        std::snprintf(buf, sizeof buf, "%.6e", v);
        ASSERT_EQ(formatScientific(v, 6), buf) << std::hexfloat << v;
        // 770 decimals exceed the 751 significant digits of the longest exact expansion, the
        // smallest subnormal's. printf's digits are therefore exact, and after trailing zeros are
        // stripped they must equal exactDecimalDigits.
        std::snprintf(buf, sizeof buf, "%.770e", v);
        std::string digits;
        const char* e = std::strchr(buf, 'e');
        for (const char* p = buf; p < e; ++p)
            if (*p >= '0' && *p <= '9') digits.push_back(*p);
        // For zero every digit is '0', so find_last_not_of returns npos, npos + 1 wraps to 0 and
        // everything is erased; this is why zero is compared against "0" below.
        digits.erase(digits.find_last_not_of('0') + 1);
        const DecimalDigits d = exactDecimalDigits(v);
        ASSERT_EQ(d.digits, v == 0 ? "0" : digits) << std::hexfloat << v;
        ASSERT_EQ(d.exponent, std::atoi(e + 1)) << std::hexfloat << v;
        ASSERT_EQ(d.negative, std::signbit(v));
        if (std::fabs(v) < 1e300) {
            std::snprintf(buf, sizeof buf, "%.6f", v);
            ASSERT_EQ(formatFixed(v, 6), buf) << std::hexfloat << v;
        }
        const std::string text = formatGeneral(v, 17, '.');
        // readNumber must give the same double as strtod on the same text.
        ASSERT_EQ(readNumber(text, '.'), std::strtod(text.c_str(), nullptr)) << text;
    }
}

}  // namespace
