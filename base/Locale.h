#pragma once
// The user's number and date conventions, through one small interface that tests set.

#include <memory>
#include <string>

namespace base {

class LocaleInfo {
public:
    virtual ~LocaleInfo() = default;
    // The decimal separator of numbers ('.' or ',').
    virtual char decimalSeparator() const = 0;
    // The short date format in the class library's notation: "dd.MM.yyyy", "d/M/yy", ...
    // (d, dd: day; m, mm, M, MM: month; yy, yyyy: year; any other character stands as it is).
    virtual std::string shortDateFormat() const = 0;
};

// A locale with fixed values, for tests and for automatic runs that need no user locale.
class FixedLocale : public LocaleInfo {
public:
    FixedLocale(char decimal = ',', std::string shortDate = "dd.MM.yyyy")
        : decimal_(decimal), shortDate_(std::move(shortDate)) {}
    char decimalSeparator() const override { return decimal_; }
    std::string shortDateFormat() const override { return shortDate_; }

private:
    char decimal_;
    std::string shortDate_;
};

// The categories of the user's locale the system reads.
enum class LocaleCategory { Numeric, Time };

// Whether the environment chooses a locale for `category`, resolved as the C library does:
// LC_ALL, then LC_NUMERIC or LC_TIME, then LANG, the first that is set and not empty. None
// of them, "C", "POSIX" and C.UTF-8 (any codeset of C or POSIX) choose none.
bool localeChosen(LocaleCategory category);

// The process's locale: LC_NUMERIC and LC_TIME from the environment. Where no locale is
// chosen, or the chosen one is not installed, the Russian conventions: every text of the
// system is Russian, so a decimal comma and dates as dd.MM.yyyy.
class SystemLocale : public LocaleInfo {
public:
    SystemLocale();
    char decimalSeparator() const override { return decimal_; }
    std::string shortDateFormat() const override { return shortDate_; }

private:
    char decimal_ = ',';
    std::string shortDate_ = "dd.MM.yyyy";
};

// The locale in force. Defaults to SystemLocale; tests install their own.
const LocaleInfo& currentLocale();
void setCurrentLocale(std::shared_ptr<const LocaleInfo> locale);

// Converts a strftime date format ("%d.%m.%Y") to the class library's notation.
std::string shortDateFromStrftime(const std::string& fmt);

// Formats a day count's date by a short date format of the class library's notation.
std::string formatShortDate(double dayCount, const std::string& format);
std::string formatShortDate(double dayCount);

}  // namespace base
