/*
 * Checks that the programs' locales are generated here and blanks out a run's own moment in output
 * texts, so that runs in different locales and on the days a test spans compare equal. RunDays
 * starts with the construction day, ended() adds the end day, and comparable() then replaces times
 * of day and those dates.
 */
#include "tests/support/ProgramLocales.h"

#include <locale.h>

#include <regex>

#include "base/DayDate.h"
#include "base/Locale.h"

namespace testsupport {

bool localeInstalled(const char* name) {
    // newlocale returns null when the locale cannot be loaded; a loaded one is freed at once,
    // since only the success matters.
    locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (!loc) return false;
    freelocale(loc);
    return true;
}

std::string localeTestName(const char* locale) {
    const std::string name(locale);
    // Cuts at the first dot: "ru_RU.UTF-8" gives "ru_RU", "C.UTF-8" gives "C"; a name without a
    // dot stays whole.
    return name.substr(0, name.find('.'));
}

std::string missingProgramLocale() {
    for (const char* locale : kProgramLocales)
        if (!localeInstalled(locale))
            return std::string("the locale ") + locale +
                   " is not generated on this machine: scripts/install-deps.sh generates it";
    return {};
}

namespace {
std::string today() { return base::formatShortDate(base::nowDayCount(), "dd.MM.yyyy"); }
}  // namespace

RunDays::RunDays() : days_{today()} {}

void RunDays::ended() {
    // Only the last day is compared, so a test that ends on the day it began keeps a single entry.
    if (today() != days_.back()) days_.push_back(today());
}

std::string RunDays::comparable(std::string text) const {
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    text = std::regex_replace(text, time, "hh:mm:ss");
    for (const std::string& day : days_)
        for (std::size_t at = text.find(day); at != std::string::npos; at = text.find(day, at))
            text.replace(at, day.size(), "dd.mm.yyyy");
    return text;
}

std::vector<std::string> RunDays::comparable(std::vector<std::string> texts) const {
    for (std::string& t : texts)
        t = comparable(std::move(t));
    return texts;
}

}  // namespace testsupport
