#pragma once
// Number tests run once in each locale of kNumberTestLocales, with that locale the process's
// global one: conversions must give the same texts in the laboratory's locale, with its decimal
// comma, as in one with a point. For the test files only (it includes Google Test).

#include "tests/support/ScopedGlobalLocale.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

// The laboratory's locale (scripts/install-deps.sh generates it) and one with a decimal point
// that every system has.
inline constexpr const char* kNumberTestLocales[] = {"ru_RU.UTF-8", "C.UTF-8"};

// A test fixture whose tests run in the locale of their parameter.
class InNumberLocales : public ::testing::TestWithParam<const char*> {
protected:
    ScopedGlobalLocale locale_{GetParam()};
};

// A locale's name as a test's name ("ru_RU_UTF_8").
struct LocaleTestName {
    std::string operator()(const ::testing::TestParamInfo<const char*>& test) const {
        std::string name(test.param);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    }
};

}  // namespace testsupport

// Runs the TEST_Ps of a suite derived from InNumberLocales in each locale.
#define INSTANTIATE_IN_NUMBER_LOCALES(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Locales, suite, ::testing::ValuesIn(testsupport::kNumberTestLocales), \
                             testsupport::LocaleTestName())
