#include "journal/LogNumbers.h"

#include "base/Locale.h"
#include "base/TextUtil.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace journal {
namespace {

constexpr int kSignificantDigits = 7;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape [sign] digits [. digits] [E [sign] digits] with at least one mantissa
// digit, so words like "inf" or "nan" that the library parser takes are refused.
bool isPlainReal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::string formatLogFloat(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // Round to 7 significant digits first: the form depends on the rounded exponent
    // (9.9999996E-5 is written 0.0001). to_chars ignores the C locale.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));  // "-d.dddddde-05"
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c)) digits.push_back(c);
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= kSignificantDigits) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += 'E' + std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out += digits + std::string(intDigits - digits.size(), '0');
        } else {
            out += digits.substr(0, intDigits) + '.' + digits.substr(intDigits);
        }
    }
    return out;
}

void MyReplaceStr(std::string& text) {
    const char sep = base::currentLocale().decimalSeparator() == '.' ? '.' : ',';
    for (char& c : text)
        if (c == '.' || c == ',') c = sep;
}

std::int32_t SafeStrToInt(std::string_view text) {
    const std::string t = base::trim(text);
    std::string_view s(t);
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return 0;
    }
    std::int32_t v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
    return v;
}

double SafeStrToFloat(std::string_view text) {
    std::string t = base::trim(text);
    // Both separators are accepted whatever the user's one is: lines may come from a
    // machine with the other convention. The parser wants a point.
    for (char& c : t)
        if (c == ',') c = '.';
    if (!isPlainReal(t)) return 0;
    std::string_view s(t);
    if (s[0] == '+') s.remove_prefix(1);
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return 0;
    return v;
}

}  // namespace journal
