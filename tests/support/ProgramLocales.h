#pragma once
// The locales the end-to-end tests start the programs in: the laboratory's, ru_RU.UTF-8 (a
// decimal comma, as the lab's desktop runs), and C.UTF-8, which every system has and which
// chooses no locale. Both runs must give the same numbers and texts; what differs between
// two runs is only the moment they print, which RunDays::comparable blanks out.

#include <array>
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"

namespace testsupport {

inline constexpr const char* kLabLocale = "ru_RU.UTF-8";
inline constexpr const char* kPlainLocale = "C.UTF-8";
inline constexpr std::array<const char*, 2> kProgramLocales = {kPlainLocale, kLabLocale};

// Whether the C library can load the locale: it is generated on this machine.
bool localeInstalled(const char* name);

// The locale as a test's name: "C", "ru_RU".
std::string localeTestName(const char* locale);

// Empty when every locale of kProgramLocales is generated; otherwise why a test cannot run.
std::string missingProgramLocale();

// A session in `locale` for one scope (LC_ALL and LANG): the programs the test starts take
// it, the tools keep theirs (ToolLocale).
class ProgramLocaleScope {
public:
    explicit ProgramLocaleScope(const char* locale) : all_("LC_ALL", locale), lang_("LANG", locale) {}

private:
    ScopedEnv all_, lang_;
};

// The days a test's runs may print as their own moment (dd.MM.yyyy): the day the test began
// and, once it has ended, the day it ended.
class RunDays {
public:
    RunDays();
    // Takes today as well: call after the last run.
    void ended();
    // The text with every time of day (hh:mm:ss) and every date of a run day blanked out.
    std::string comparable(std::string text) const;
    std::vector<std::string> comparable(std::vector<std::string> texts) const;

private:
    std::vector<std::string> days_;
};

}  // namespace testsupport
