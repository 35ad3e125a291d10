#include "measurement/core/calc/ReportNumber.h"

#include "base/Locale.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace measurement {
namespace {

// The exact decimal expansion of |x| (> 0): significant digits without leading zeros and
// the power of ten of the first one, so rounding decisions below see the true value.
void exactDigits(double x, std::string& digits, int& exp10) {
    base::DecimalDigits d = base::exactDecimalDigits(x);
    digits = std::move(d.digits);
    exp10 = d.exponent;
}

// Keeps `keep` significant digits, rounding half away from zero. keep may be 0 (the value
// may still round up to one unit of the next place) or negative (the value rounds to 0).
// Returns false when nothing remains (the value rounds to zero).
bool roundDigits(std::string& digits, int& exp10, int keep) {
    if (keep < 0) return false;
    if (static_cast<std::size_t>(keep) >= digits.size()) return true;
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++exp10;
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return !digits.empty();
}

// Digit at the decimal place p (10^p) of the number digits × 10^(exp10 - len + 1).
char digitAt(const std::string& digits, int exp10, int p) {
    const int idx = exp10 - p;
    return idx >= 0 && idx < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(idx)] : '0';
}

// Fixed notation with `decimals` decimals from at most `precision` significant digits
// (further digits print as 0), rounded half away from zero.
std::string fixedText(double x, int precision, int decimals, char sep) {
    std::string digits;
    int exp10 = 0;
    bool nonZero = x != 0.0;
    if (nonZero) {
        exactDigits(x, digits, exp10);
        nonZero = roundDigits(digits, exp10, std::min(precision, exp10 + decimals + 1));
    }
    if (!nonZero) {
        digits = "0";
        exp10 = 0;
    }
    std::string out;
    if (nonZero && x < 0) out.push_back('-');
    for (int p = std::max(exp10, 0); p >= 0; --p)
        out.push_back(digitAt(digits, exp10, p));
    if (decimals > 0) {
        out.push_back(sep);
        for (int p = -1; p >= -decimals; --p)
            out.push_back(digitAt(digits, exp10, p));
    }
    return out;
}

constexpr std::size_t kMaxText = 14;

// "1,234567E15": as many significant digits as the field holds beside the exponent.
std::string scientificText(double x, char sep) {
    std::string digits;
    int exp10 = 0;
    exactDigits(x, digits, exp10);
    const std::string probe = "E" + std::to_string(exp10 + 1);  // rounding may raise the exponent
    const int room = static_cast<int>(kMaxText - probe.size()) - (x < 0 ? 1 : 0) - 1;  // less the separator
    roundDigits(digits, exp10, std::max(room, 1));
    std::string out = x < 0 ? "-" : "";
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out.push_back(sep);
        out.append(digits, 1, std::string::npos);
    }
    return out + "E" + std::to_string(exp10);
}

}  // namespace

std::string FormatReportNumber(std::int32_t n, double x) {
    if (!std::isfinite(x)) return " - ";
    int d;
    if (x >= 1) {
        d = n - 1;
        if (x >= 10) --d;
        if (x >= 100) --d;
    } else if (x == 0) {
        d = 1;
    } else {
        d = n;
        double t = 0.1;
        for (int step = 0; x < t && step < 10; ++step) {
            ++d;
            t = t * 0.1;
        }
    }
    d = std::clamp(d, 0, 40);  // a rounding setting from a damaged state file must not run away

    const char sep = base::currentLocale().decimalSeparator();
    std::string text = fixedText(x, 10, d, sep);
    // An integer part wider than the field would be cut into another number: such a value
    // is shown in scientific notation instead.
    if (std::min(text.find(sep), text.size()) > kMaxText) return scientificText(x, sep);
    if (text.size() > kMaxText) text.resize(kMaxText);
    // Only zeros after the separator are trailing decimals; those of an integer are digits.
    if (text.find(sep) == std::string::npos) return text;
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '0')
        trimmed.pop_back();
    if (trimmed.size() <= 2) return text.substr(0, 3);
    return trimmed;
}

std::string formatGeneralNumber(double x) {
    if (!std::isfinite(x)) return " - ";
    if (x == 0) return "0";
    const char sep = base::currentLocale().decimalSeparator();
    std::string digits;
    int exp10 = 0;
    exactDigits(x, digits, exp10);
    roundDigits(digits, exp10, 15);
    std::string out = x < 0 ? "-" : "";
    if (exp10 >= -5 && exp10 < 15) {
        for (int p = std::max(exp10, 0); p >= 0; --p)
            out.push_back(digitAt(digits, exp10, p));
        const int last = exp10 - static_cast<int>(digits.size()) + 1;  // place of the last digit
        if (last < 0) {
            out.push_back(sep);
            for (int p = -1; p >= last; --p)
                out.push_back(digitAt(digits, exp10, p));
        }
        return out;
    }
    out.push_back(digits[0]);
    if (digits.size() > 1) {
        out.push_back(sep);
        out.append(digits, 1, std::string::npos);
    }
    out += "E" + std::to_string(exp10);
    return out;
}

}  // namespace measurement
