/*
 * Formats journal numbers with seven significant digits and reads stored fields back leniently,
 * yielding 0 instead of an error. MyReplaceStr runs after formatLogFloat to turn its point into
 * the user's separator.
 */
#include "journal/LogNumbers.h"

#include "base/Locale.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"

#include <charconv>
#include <system_error>

namespace journal {
namespace {

constexpr int kSignificantDigits = 7;

}  // namespace

std::string formatLogFloat(double value) { return base::formatGeneral(value, kSignificantDigits, '.'); }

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
        // from_chars takes a leading '-' but not '+', so the '+' is stripped by hand; "+-5" would
        // then read as -5, hence the early 0.
        if (!s.empty() && s[0] == '-') return 0;
    }
    std::int32_t v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    // Trailing characters also give 0: "12a" reads as 0, not 12.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return 0;
    return v;
}

double SafeStrToFloat(std::string_view text) {
    // Both separators are accepted whatever the user's one is: lines may come from a
    // machine with the other convention.
    return base::readNumberWithEitherSeparator(base::trim(text)).value_or(0);
}

}  // namespace journal
