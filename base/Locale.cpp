/*
 * Supplies the process-wide LocaleInfo and formats dates in the class library's notation.
 * SystemLocale reads the environment's decimal separator and date format through a separate
 * locale_t object, so the global C locale is left untouched. currentLocale creates that object
 * lazily under a mutex, and setCurrentLocale swaps in another. shortDateFromStrftime translates
 * strftime directives, and formatShortDate expands runs of format letters against a decoded day
 * count.
 */
#include "base/Locale.h"

#include "base/DayDate.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace base {
namespace {
std::mutex gLocaleMutex;
std::shared_ptr<const LocaleInfo> gLocale;

std::string pad(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

std::string_view environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// "C" and "POSIX", with or without a codeset or modifier, are the C library's own locale.
bool isLibraryLocale(std::string_view name) {
    // For example, "C.UTF-8" and "POSIX@euro" cut to "C" and "POSIX", while "ru_RU.UTF-8" cuts to
    // "ru_RU".
    const std::string_view language = name.substr(0, name.find_first_of(".@"));
    return language == "C" || language == "POSIX";
}

// What nl_langinfo says of the category's item in the environment's locale; empty when
// that locale is not installed.
std::string chosenLocaleItem(int categoryMask, nl_item item) {
    // An empty name takes the category from the environment; null means the locale is not
    // installed. The item is copied before freelocale because its text belongs to the locale
    // object.
    locale_t loc = newlocale(categoryMask, "", static_cast<locale_t>(0));
    if (!loc) return {};
    const char* value = nl_langinfo_l(item, loc);
    std::string out = value ? value : "";
    freelocale(loc);
    return out;
}
}  // namespace

bool localeChosen(LocaleCategory category) {
    const char* const own = category == LocaleCategory::Numeric ? "LC_NUMERIC" : "LC_TIME";
    // The first non-empty variable decides even when it names a library locale. For example,
    // LC_ALL=C with LANG=ru_RU.UTF-8 chooses none.
    for (const char* name : {"LC_ALL", own, "LANG"}) {
        const std::string_view value = environmentValue(name);
        if (!value.empty()) return !isLibraryLocale(value);
    }
    return false;
}

SystemLocale::SystemLocale() {
    // Read the user's conventions without disturbing the process's C locale.
    if (localeChosen(LocaleCategory::Numeric)) {
        const std::string radix = chosenLocaleItem(LC_NUMERIC_MASK, RADIXCHAR);
        // Only a one-byte radix fits a char; a longer one keeps the default ','.
        if (radix.size() == 1) decimal_ = radix[0];
    }
    if (localeChosen(LocaleCategory::Time)) {
        const std::string dateFormat = chosenLocaleItem(LC_TIME_MASK, D_FMT);
        if (!dateFormat.empty()) shortDate_ = shortDateFromStrftime(dateFormat);
    }
}

const LocaleInfo& currentLocale() {
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    if (!gLocale) gLocale = std::make_shared<SystemLocale>();
    return *gLocale;
}

void setCurrentLocale(std::shared_ptr<const LocaleInfo> locale) {
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    gLocale = std::move(locale);
}

std::string shortDateFromStrftime(const std::string& fmt) {
    std::string out;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        // A trailing lone '%' is copied as it is. Unknown directives such as %a are dropped, so
        // "%d.%m.%Y" becomes "dd.MM.yyyy".
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out.push_back(fmt[i]);
            continue;
        }
        const char c = fmt[++i];
        switch (c) {
            case 'd': out += "dd"; break;
            case 'e': out += "d"; break;
            case 'm': out += "MM"; break;
            case 'Y': out += "yyyy"; break;
            case 'y': out += "yy"; break;
            case 'D': out += "MM/dd/yy"; break;
            case 'F': out += "yyyy-MM-dd"; break;
            case '%': out += "%"; break;
            default: break;
        }
    }
    return out.empty() ? std::string("dd.MM.yyyy") : out;
}

std::string formatShortDate(double dayCount, const std::string& format) {
    DateTimeParts p;
    // An undecodable day count is shown as day 0, 30.12.1899.
    if (!decodeDateTime(dayCount, p)) decodeDateTime(0, p);
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        // Letters are consumed as runs. On day 0, "d/M/yy" gives "30/12/99", and any year run of
        // three or more letters prints four digits.
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == 'd' || c == 'D') {
            out += run >= 2 ? pad(p.day, 2) : std::to_string(p.day);
        } else if (c == 'm' || c == 'M') {
            out += run >= 2 ? pad(p.month, 2) : std::to_string(p.month);
        } else if (c == 'y' || c == 'Y') {
            out += run >= 3 ? pad(p.year, 4) : pad(p.year % 100, 2);
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

std::string formatShortDate(double dayCount) { return formatShortDate(dayCount, currentLocale().shortDateFormat()); }

}  // namespace base
