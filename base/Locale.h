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

// The process's locale: LC_NUMERIC and LC_TIME from the environment.
class SystemLocale : public LocaleInfo {
public:
    SystemLocale();
    char decimalSeparator() const override { return decimal_; }
    std::string shortDateFormat() const override { return shortDate_; }

private:
    char decimal_ = '.';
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
