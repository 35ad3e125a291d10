#include "journal/LogNumbers.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/NumberLocaleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace journal;

namespace {

struct FormatCase {
    double value;
    const char* pointForm;  // with a point; the comma form swaps the separator
};

// The general format with seven significant digits, as every number field of a line is written.
const FormatCase kFormatCases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {0.5, "0.5"},
    {5.0 / 86400.0, "5.787037E-5"},              // five seconds after midnight
    {1.0 / 86400.0, "1.157407E-5"},              // one second after midnight
    {1e-10, "1E-10"},                            // very small
    {4.9406564584124654e-324, "4.940656E-324"},  // smallest subnormal
    {-1.5e-7, "-1.5E-7"},
    {0.0001, "0.0001"},  // the smallest fixed-form value
    {0.00009999999, "9.999999E-5"},
    {0.000099999999, "0.0001"},  // rounds up into the fixed form
    {0.00012345678, "0.0001234568"},
    {1.0 / 3.0, "0.3333333"},  // seven significant digits
    {2.0 / 3.0, "0.6666667"},
    {0.99999999, "1"},  // a moment before midnight rounds to 1
    {123.456789, "123.4568"},
    {100.0, "100"},
    {-0.25, "-0.25"},
    {1234567.0, "1234567"},  // seven integer digits stay fixed
    {1234567.4, "1234567"},
    {9999999.6, "1E7"},  // rounds to eight integer digits
    {12345678.0, "1.234568E7"},
    {1e20, "1E20"},  // very large
    {1.7976931348623157e308, "1.797693E308"},
    {12.5, "12.5"},
    {0.43, "0.43"},
    {20.0, "20"},
    {5.0, "5"},
    {50.0, "50"},
    {10.0, "10"},
    {1e-7, "1E-7"},
    {1.5e20, "1.5E20"},
    {-12.5, "-12.5"},
};

// The texts of the shared journal files do not follow the process's C locale, which Qt sets
// from the environment: the same in the laboratory's ru_RU as in a locale with a point.
using LogNumbersInLocale = testsupport::InNumberLocales;

INSTANTIATE_IN_NUMBER_LOCALES(LogNumbersInLocale);

}  // namespace

TEST_P(LogNumbersInLocale, GeneralFormatWithLocaleSeparator) {
    testsupport::FixedClockAndLocale env(0, '.');
    for (const auto& c : kFormatCases) {
        std::string s = formatLogFloat(c.value);
        EXPECT_EQ(s, c.pointForm) << c.value;
        env.setDecimalSeparator('.');
        MyReplaceStr(s);
        EXPECT_EQ(s, c.pointForm) << c.value;
        env.setDecimalSeparator(',');
        MyReplaceStr(s);
        std::string comma = c.pointForm;
        for (char& ch : comma)
            if (ch == '.') ch = ',';
        EXPECT_EQ(s, comma) << c.value;
        // Read back with either separator in force, to within the seven digits kept.
        for (char sep : {'.', ','}) {
            env.setDecimalSeparator(sep);
            EXPECT_NEAR(SafeStrToFloat(s), c.value, std::fabs(c.value) * 1e-6) << s;
        }
    }
}

TEST(LogNumbers, NotFiniteValuesAreNamed) {
    EXPECT_EQ(formatLogFloat(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatLogFloat(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(formatLogFloat(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(LogNumbers, MyReplaceStrFollowsTheLocale) {
    testsupport::FixedClockAndLocale env(0, ';');  // any separator but a point means a comma
    std::string s = "1.5,2.";
    MyReplaceStr(s);
    EXPECT_EQ(s, "1,5,2,");
    env.setDecimalSeparator('.');
    MyReplaceStr(s);
    EXPECT_EQ(s, "1.5.2.");
}

TEST(LogNumbers, SafeStrToInt) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"1", 1},
        {"16777215", 16777215},
        {"-12", -12},
        {"+7", 7},
        {" 42 ", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"", 0},
        {"abc", 0},
        {"12a", 0},
        {"1.5", 0},
        {"--1", 0},
        {"+-1", 0},
        {"++1", 0},
        {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeStrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(LogNumbers, SafeStrToFloatTakesBothSeparators) {
    testsupport::FixedClockAndLocale env(0, ',');
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0,5", 0.5}, {"0.5", 0.5},     {"5,787037E-5", 5.787037e-5},
        {"1E7", 1e7}, {"-2.25", -2.25}, {"+3", 3},
        {"7.", 7},    {".5", 0.5},      {"1e+3", 1000},
        {"", 0},      {"abc", 0},       {"1.2.3", 0},
        {"1,2.3", 0}, {"inf", 0},       {"nan", 0},
        {"1e", 0},    {"1e400", 0},     {".", 0},
        {"E5", 0},    {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SafeStrToFloat(c.text), c.value) << '"' << c.text << '"';
}
