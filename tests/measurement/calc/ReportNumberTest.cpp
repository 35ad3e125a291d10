#include "measurement/core/calc/ReportNumber.h"

#include "base/Locale.h"
#include "tests/support/NumberLocaleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using measurement::formatGeneralNumber;
using measurement::FormatReportNumber;

namespace {

class ReportNumber : public ::testing::Test {
protected:
    void SetUp() override { base::setCurrentLocale(std::make_shared<base::FixedLocale>(',')); }
    void TearDown() override { base::setCurrentLocale(nullptr); }
};

struct Case {
    int digits;
    double value;
    const char* text;
};

TEST_F(ReportNumber, FormatsByTheRoundingSettingWithTheUsersSeparator) {
    const Case cases[] = {
        {.digits = 4, .value = 0, .text = "0,0"},
        {.digits = 4, .value = 0.5, .text = "0,5"},
        {.digits = 4, .value = 0.05, .text = "0,05"},
        {.digits = 4, .value = 0.0123, .text = "0,0123"},
        {.digits = 4, .value = 1, .text = "1,0"},
        {.digits = 4, .value = 2.345678, .text = "2,346"},
        {.digits = 4, .value = 10, .text = "10,"},  // the separator stays: three characters remain
        {.digits = 4, .value = 12.5, .text = "12,5"},
        {.digits = 4, .value = 100, .text = "100,"},
        {.digits = 4, .value = 1234.56, .text = "1234,6"},
        {.digits = 4, .value = -0.5, .text = "-0,5"},  // n + 10 decimals, cut to 14 characters, zeros removed
        {.digits = 4, .value = -5, .text = "-5,"},     // every negative value takes n + 10 decimals, whatever its size
        {.digits = 4, .value = -1234.5, .text = "-1234,5"},
        // At most ten steps of the threshold: 14 decimals, so the 14th rounds up into the 12th
        // that the cut to 14 characters keeps.
        {.digits = 4, .value = 9.999999e-13, .text = "0,000000000001"},
        {.digits = 2, .value = 20, .text = "20"},
        {.digits = 2, .value = 5, .text = "5,0"},
        // Half away from zero on the value itself: 0.125 and 2.25 are exact halves.
        {.digits = 2, .value = 0.125, .text = "0,13"},
        {.digits = 2, .value = 2.25, .text = "2,3"},
        // 0.00012345 is stored just below its decimal text, so its 8th decimal rounds down.
        {.digits = 4, .value = 0.00012345, .text = "0,0001234"},
        // 0.01 takes two extra decimals: the threshold 0.1 x 0.1 lies just above 0.01.
        {.digits = 4, .value = 0.01, .text = "0,01"},
        // Only 10 significant digits: the rest print as 0 before the cut to 14 characters.
        {.digits = 8, .value = 123456789.012345, .text = "123456789,"},
        {.digits = 4, .value = 12345678901234.0, .text = "12345678900000"},
        {.digits = 4, .value = 999.96, .text = "1000,"},
        // Beyond the field an integer is never cut into another number.
        {.digits = 4, .value = 123456789012345678.0, .text = "1,23456789E17"},
        {.digits = 4, .value = -123456789012345678.0, .text = "-1,23456789E17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReportNumber(c.digits, c.value), c.text) << c.digits << " / " << c.value;
}

TEST_F(ReportNumber, UsesThePointWhereTheUserDoes) {
    base::setCurrentLocale(std::make_shared<base::FixedLocale>('.'));
    EXPECT_EQ(FormatReportNumber(4, 2.345678), "2.346");
    EXPECT_EQ(formatGeneralNumber(12.5), "12.5");
}

TEST_F(ReportNumber, ValuesNotComputedShowAsNotComputed) {
    EXPECT_EQ(FormatReportNumber(4, NAN), " - ");
    EXPECT_EQ(FormatReportNumber(4, INFINITY), " - ");
}

TEST_F(ReportNumber, GeneralFormatIsTheShortestText) {
    EXPECT_EQ(formatGeneralNumber(0), "0");
    EXPECT_EQ(formatGeneralNumber(20), "20");
    EXPECT_EQ(formatGeneralNumber(0.1), "0,1");
    EXPECT_EQ(formatGeneralNumber(12.345), "12,345");
    EXPECT_EQ(formatGeneralNumber(-3.25), "-3,25");
    EXPECT_EQ(formatGeneralNumber(1.0 / 3.0), "0,333333333333333");
    EXPECT_EQ(formatGeneralNumber(0.00001), "0,00001");
    EXPECT_EQ(formatGeneralNumber(0.000001), "1E-6");
    EXPECT_EQ(formatGeneralNumber(1.5e20), "1,5E20");
}

// The texts do not follow the process's C locale, which Qt sets from the environment: in the
// laboratory's ru_RU they must be those of a locale with a point ("12,5", not "1,,25").
class ReportNumberInLocale : public testsupport::InNumberLocales {
protected:
    void SetUp() override { base::setCurrentLocale(std::make_shared<base::FixedLocale>(',')); }
    void TearDown() override { base::setCurrentLocale(nullptr); }
};

INSTANTIATE_IN_NUMBER_LOCALES(ReportNumberInLocale);

TEST_P(ReportNumberInLocale, TextsAreTheSameInEveryLocale) {
    const struct {
        int digits;
        double value;
        const char* report;
        const char* general;
    } cases[] = {
        {4, 12.5, "12,5", "12,5"},
        {4, 0.43, "0,43", "0,43"},
        {2, 20, "20", "20"},  // an uncertainty
        {2, 5.0, "5,0", "5"},
        {4, 50, "50,", "50"},
        {4, 10, "10,", "10"},
        {4, 1e-7, "0,0000001", "1E-7"},
        {4, 1.5e20, "1,5E20", "1,5E20"},
        {4, -12.5, "-12,5", "-12,5"},
        {2, 0.125, "0,13", "0,125"},  // exact halves, away from zero
        {2, 2.25, "2,3", "2,25"},
        {4, 999.96, "1000,", "999,96"},
        {5, 999.96, "999,96", "999,96"},
        {8, 0.000099999999, "0,000099999999", "0,000099999999"},
        {4, 100000000000000.5, "1E14", "100000000000001"},
        {4, 123456789012345678.0, "1,23456789E17", "1,23456789012346E17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReportNumber(c.digits, c.value), c.report) << c.digits << " / " << c.value;
        EXPECT_EQ(formatGeneralNumber(c.value), c.general) << c.value;
    }
    base::setCurrentLocale(std::make_shared<base::FixedLocale>('.'));
    EXPECT_EQ(FormatReportNumber(4, 12.5), "12.5");
    EXPECT_EQ(formatGeneralNumber(1.5e20), "1.5E20");
}

}  // namespace
