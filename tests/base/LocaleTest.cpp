// The user's conventions as the environment chooses them: the C library's order of the
// variables, and the Russian conventions wherever no locale is chosen.

#include "base/Locale.h"

#include "base/DayDate.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <array>
#include <optional>

#include "tests/support/ScopedEnv.h"

using namespace base;

namespace {

// The variables that choose LC_NUMERIC and LC_TIME; nullptr leaves one unset.
struct Environment {
    const char* lcAll = nullptr;
    const char* lcNumeric = nullptr;
    const char* lcTime = nullptr;
    const char* lang = nullptr;
};

// Sets exactly the environment's variables for one scope.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const Environment& e)
        : all_("LC_ALL", e.lcAll),
          numeric_("LC_NUMERIC", e.lcNumeric),
          time_("LC_TIME", e.lcTime),
          lang_("LANG", e.lang) {}

private:
    testsupport::ScopedEnv all_, numeric_, time_, lang_;
};

std::string describe(const Environment& e) {
    std::string out;
    const std::array<std::pair<const char*, const char*>, 4> vars = {
        {{"LC_ALL", e.lcAll}, {"LC_NUMERIC", e.lcNumeric}, {"LC_TIME", e.lcTime}, {"LANG", e.lang}}};
    for (const auto& [name, value] : vars)
        if (value) out += std::string(name) + "=\"" + value + "\" ";
    return out.empty() ? "no locale variable" : out;
}

bool installed(const char* locale) {
    locale_t loc = newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(0));
    if (!loc) return false;
    freelocale(loc);
    return true;
}

}  // namespace

TEST(LocaleChosen, TheVariablesCountInTheCLibrarysOrder) {
    struct Case {
        Environment env;
        bool numeric, time;
    };
    const Case cases[] = {
        {.env = {}, .numeric = false, .time = false},
        {.env = {.lang = ""}, .numeric = false, .time = false},
        {.env = {.lang = "C"}, .numeric = false, .time = false},
        {.env = {.lang = "POSIX"}, .numeric = false, .time = false},
        {.env = {.lang = "C.UTF-8"}, .numeric = false, .time = false},
        {.env = {.lang = "C.utf8"}, .numeric = false, .time = false},
        {.env = {.lcAll = "C.UTF-8"}, .numeric = false, .time = false},
        {.env = {.lang = "ru_RU.UTF-8"}, .numeric = true, .time = true},
        // Chosen whether or not the machine has it.
        {.env = {.lang = "de_DE"}, .numeric = true, .time = true},
        // LC_ALL before the category's own variable, and that before LANG.
        {.env = {.lcAll = "C.UTF-8", .lang = "ru_RU.UTF-8"}, .numeric = false, .time = false},
        {.env = {.lcAll = "ru_RU.UTF-8", .lcNumeric = "C", .lcTime = "POSIX"}, .numeric = true, .time = true},
        {.env = {.lcNumeric = "ru_RU.UTF-8", .lang = "C.UTF-8"}, .numeric = true, .time = false},
        {.env = {.lcTime = "ru_RU.UTF-8"}, .numeric = false, .time = true},
        {.env = {.lcNumeric = "C", .lcTime = "C.UTF-8", .lang = "ru_RU.UTF-8"}, .numeric = false, .time = false},
        // An empty variable is not set.
        {.env = {.lcAll = "", .lcNumeric = "", .lang = "ru_RU.UTF-8"}, .numeric = true, .time = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.env));
        const EnvironmentScope scope(c.env);
        EXPECT_EQ(localeChosen(LocaleCategory::Numeric), c.numeric);
        EXPECT_EQ(localeChosen(LocaleCategory::Time), c.time);
    }
}

TEST(SystemLocale, WithNoLocaleChosenTheRussianConventions) {
    const Environment environments[] = {
        {},
        {.lang = "C"},
        {.lang = "POSIX"},
        {.lang = "C.UTF-8"},
        {.lcAll = "C.UTF-8", .lang = "ru_RU.UTF-8"},
        {.lcNumeric = "C", .lcTime = "POSIX"},
        // Chosen, but not on the machine: the C library runs in its own locale.
        {.lang = "xx_XX.UTF-8"},
    };
    double day = 0;
    ASSERT_TRUE(encodeDate(2026, 12, 18, day));
    for (const Environment& env : environments) {
        SCOPED_TRACE(describe(env));
        const EnvironmentScope scope(env);
        const SystemLocale locale;
        EXPECT_EQ(locale.decimalSeparator(), ',');
        EXPECT_EQ(locale.shortDateFormat(), "dd.MM.yyyy");
        EXPECT_EQ(formatShortDate(day, locale.shortDateFormat()), "18.12.2026");
    }
}

TEST(SystemLocale, AChosenLocaleRules) {
    struct Case {
        Environment env;
        const char* needs;
        char decimal;
        const char* shortDate;
    };
    const Case cases[] = {
        {.env = {.lang = "ru_RU.UTF-8"}, .needs = "ru_RU.UTF-8", .decimal = ',', .shortDate = "dd.MM.yyyy"},
        {.env = {.lang = "en_US.UTF-8"}, .needs = "en_US.UTF-8", .decimal = '.', .shortDate = "MM/dd/yyyy"},
        // Each category by its own variable.
        {.env = {.lcTime = "C.UTF-8", .lang = "en_US.UTF-8"},
         .needs = "en_US.UTF-8",
         .decimal = '.',
         .shortDate = "dd.MM.yyyy"},
        {.env = {.lcTime = "en_US.UTF-8"}, .needs = "en_US.UTF-8", .decimal = ',', .shortDate = "MM/dd/yyyy"},
    };
    int checked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.env));
        // Tests generate no locale: a row whose locale the machine lacks is left out.
        if (!installed(c.needs)) continue;
        const EnvironmentScope scope(c.env);
        const SystemLocale locale;
        EXPECT_EQ(locale.decimalSeparator(), c.decimal);
        EXPECT_EQ(locale.shortDateFormat(), c.shortDate);
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP()
            << "neither ru_RU.UTF-8 nor en_US.UTF-8 is generated (scripts/install-deps.sh generates ru_RU.UTF-8)";
}
