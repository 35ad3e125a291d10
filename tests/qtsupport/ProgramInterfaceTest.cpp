// The start-up every program makes on its QApplication. The QApplication has set the process's C
// locale from the environment; in the laboratory's ru_RU the C library's conversions would
// then write and read a decimal comma, so the start-up sets their numbers back to "C".

#include "qtsupport/ProgramInterface.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Locale.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedGlobalLocale.h"

namespace {

std::string printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

TEST(ProgramInterface, TheStartUpSetsTheCLibrarysNumbersBackToC) {
    testsupport::ScopedGlobalLocale laboratory("ru_RU.UTF-8");  // what Qt's start sets in the laboratory
    ASSERT_EQ(printed(12.5), "12,50") << "the fault the start-up guards against";

    qtsupport::prepareProgramInterface(*qApp);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(printed(12.5), "12.50");
    EXPECT_EQ(std::strtod("0.43", nullptr), 0.43);
    // Only the numbers: Qt's other categories stay as the environment set them.
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "ru_RU.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "ru_RU.UTF-8");
}

TEST(ProgramInterface, TheUsersConventionsAreStillThoseOfTheEnvironment) {
    testsupport::ScopedGlobalLocale laboratory("ru_RU.UTF-8");
    qtsupport::useCNumberConversions();
    const testsupport::ScopedEnv lcAll("LC_ALL", "ru_RU.UTF-8");
    const base::SystemLocale user;
    EXPECT_EQ(user.decimalSeparator(), ',');
    EXPECT_EQ(user.shortDateFormat(), "dd.MM.yyyy");
}

}  // namespace
