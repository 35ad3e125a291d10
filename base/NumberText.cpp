#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace base {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Splits to_chars' scientific text ("-1.2500e+01") into its digits and power of ten.
DecimalDigits digitsOfScientific(std::string_view sci) {
    DecimalDigits d;
    const std::size_t e = sci.find('e');
    if (e == std::string_view::npos || e + 1 >= sci.size()) return {false, "0", 0};
    for (const char c : sci.substr(0, e)) {
        if (c == '-') d.negative = true;
        if (isDigit(c)) d.digits.push_back(c);
    }
    const char* first = sci.data() + e + 1;
    if (*first == '+') ++first;
    std::from_chars(first, sci.data() + sci.size(), d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// to_chars with a precision into a buffer that holds the longest text of that precision.
template <typename... Format>
std::string charsOf(double value, std::size_t room, Format... format) {
    std::string text(room, '\0');
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value, format...);
    text.resize(r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - text.data()) : 0);
    return text;
}

// Room for a sign, the widest integer part of a double (309 digits), a point and an exponent.
constexpr std::size_t kNumberRoom = 330;

// A precision past which every digit printed is a zero of the exact expansion.
constexpr int kMaxPrecision = 1100;

DecimalDigits roundedDigits(double value, int significant) {
    const int precision = std::clamp(significant, 1, kMaxPrecision) - 1;
    return digitsOfScientific(
        charsOf(value, kNumberRoom + static_cast<std::size_t>(precision), std::chars_format::scientific, precision));
}

template <typename IsSeparator>
std::optional<double> readWith(std::string_view t, IsSeparator isSeparator) {
    std::string c;  // the text as from_chars reads it: a point, no plus sign
    std::size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') c.push_back('-');
        ++i;
    }
    for (; i < t.size() && isDigit(t[i]); ++i, ++digits)
        c.push_back(t[i]);
    if (i < t.size() && isSeparator(t[i])) {
        c.push_back('.');
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits)
            c.push_back(t[i]);
    }
    if (digits == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c.push_back('e');
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) c.push_back(t[i++]);
        std::size_t expDigits = 0;
        for (; i < t.size() && isDigit(t[i]); ++i, ++expDigits)
            c.push_back(t[i]);
        if (expDigits == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::general);
    if (ec != std::errc() || end != c.data() + c.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

DecimalDigits exactDecimalDigits(double value) {
    if (value == 0 || !std::isfinite(value)) return {std::signbit(value), "0", 0};
    // 770 decimals after the first digit hold the whole expansion of any double.
    return roundedDigits(value, 771);
}

std::string formatGeneral(double value, int significant, char separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    significant = std::clamp(significant, 1, kMaxPrecision);
    // The form depends on the rounded power of ten: 9.9999996E-5 to 7 digits is 0.0001.
    const DecimalDigits d = roundedDigits(value, significant);
    const std::string& digits = d.digits;
    std::string out = d.negative ? "-" : "";
    if (d.exponent < -4 || d.exponent >= significant) {
        out += digits[0];
        if (digits.size() > 1) (out += separator).append(digits, 1);
        out += 'E' + std::to_string(d.exponent);
    } else if (d.exponent < 0) {
        ((out += '0') += separator).append(static_cast<std::size_t>(-d.exponent - 1), '0') += digits;
    } else {
        const std::size_t intDigits = static_cast<std::size_t>(d.exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            (out.append(digits, 0, intDigits) += separator).append(digits, intDigits);
        }
    }
    return out;
}

std::string formatFixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxPrecision);
    return charsOf(value, kNumberRoom + static_cast<std::size_t>(decimals), std::chars_format::fixed, decimals);
}

std::string formatScientific(double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxPrecision);
    return charsOf(value, kNumberRoom + static_cast<std::size_t>(decimals), std::chars_format::scientific, decimals);
}

std::optional<double> readNumber(std::string_view text, char separator) {
    return readWith(text, [separator](char c) { return c == separator; });
}

std::optional<double> readNumberWithEitherSeparator(std::string_view text) {
    return readWith(text, [](char c) { return c == '.' || c == ','; });
}

}  // namespace base
