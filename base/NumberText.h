#pragma once
// Numbers as decimal texts and back, the one place every program converts them. Nothing here
// depends on the process's C locale: Qt sets it from the environment when it starts, and the C
// library's conversions (printf's %e/%f/%g, strtod) then write and read a decimal comma in
// ru_RU. The texts here always use a point unless a separator is given; the user's separator
// comes from currentLocale() (base/Locale.h), applied by the callers where their format asks.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The decimal digits of a finite value: its significant digits, without leading or trailing
// zeros ("125" for -12.5), and the power of ten of the first of them (1 for -12.5). Zero has
// the digits "0" and the power 0.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Every digit of the value's binary expansion, exact (at most 767 significant digits), so
// that rounding rules of one's own see the true value.
DecimalDigits exactDecimalDigits(double value);

// The general form of printf's "%.<significant>g" in the C locale, trailing zeros dropped:
// rounded to `significant` digits (to nearest, ties to even), plain digits unless the rounded
// power of ten is below -4 or at least `significant`, then "1.5E20", "-1E-7" (no plus sign, no
// leading zeros in the exponent). `separator` stands for the point. Zero is "0"; values that
// are not finite are "NAN", "INF", "-INF".
std::string formatGeneral(double value, int significant, char separator);

// printf's "%.<decimals>f" and "%.<decimals>e" in the C locale: "12.50", "1.250000e+01".
std::string formatFixed(double value, int decimals);
std::string formatScientific(double value, int decimals);

// The number a whole text writes as [+|-] digits [separator digits] [e|E [+|-] digits], with
// at least one digit before the exponent, the nearest double to it. Nothing else is taken: no
// blanks, no grouping, no "inf" or "nan"; a value beyond the range of a double is none.
std::optional<double> readNumber(std::string_view text, char separator);

// The same with a point or a comma as the separator: texts that may come from a machine with
// the other convention.
std::optional<double> readNumberWithEitherSeparator(std::string_view text);

}  // namespace base
