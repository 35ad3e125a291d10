#include "base/Locale.h"

#include "base/DayDate.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <mutex>

namespace base {
namespace {
std::mutex gLocaleMutex;
std::shared_ptr<const LocaleInfo> gLocale;

std::string pad(int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}
}  // namespace

SystemLocale::SystemLocale() {
    // Read the user's conventions without disturbing the process's C locale.
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!loc) return;
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && radix[0] && !radix[1]) decimal_ = radix[0];
    const char* dfmt = nl_langinfo_l(D_FMT, loc);
    if (dfmt && dfmt[0]) shortDate_ = shortDateFromStrftime(dfmt);
    freelocale(loc);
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
    if (!decodeDateTime(dayCount, p)) decodeDateTime(0, p);
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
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
