/*
 * Reads journal lines back into events. GetDecodedEvent decodes a line in place, splits it on TAB
 * and converts the first five fields through the lenient number readers. DecodeEventDate turns a
 * day file's name into a day count for the clean-up.
 */
#include "journal/LogReading.h"

#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "journal/LogLineCodec.h"
#include "journal/LogNumbers.h"

#include <cmath>
#include <cstdint>

namespace journal {

void StrToStrings(std::string_view text, char separator, std::vector<std::string>& list, bool addEmpty) {
    list.clear();
    std::size_t p;
    while ((p = text.find(separator)) != std::string_view::npos) {
        if (p > 0 || addEmpty) list.emplace_back(text.substr(0, p));
        text.remove_prefix(p + 1);
    }
    if (!text.empty()) list.emplace_back(text);
}

TChromEvent GetDecodedEvent(std::string& line) {
    DecodeLogStr(line);
    std::vector<std::string> items;
    // Empty fields are kept so that an empty value field cannot shift the code into the value
    // position.
    StrToStrings(line, Log_Divider, items, true);
    TChromEvent e;
    if (items.size() < 5) return e;
    e.DateTime = DecodeEventTime(items[0]);
    e.Value = SafeStrToFloat(items[1]);
    e.InUse = SafeStrToInt(items[2]);
    e.Code = SafeStrToInt(items[3]);
    e.Text = base::fromCp1251(items[4]);
    return e;
}

double DecodeEventTime(std::string_view text) {
    const double t = SafeStrToFloat(text);
    if (t != 0) return t;
    return std::trunc(base::currentClock().now());
}

double DecodeEventDate(std::string_view text) {
    const std::vector<std::string> parts = base::split(text, '-');
    if (parts.size() < 3) return base::currentClock().now();
    // Each part is taken as an unsigned 16-bit number, as the names were always read.
    const auto part = [&](std::size_t i) { return static_cast<std::uint16_t>(SafeStrToInt(parts[i])); };
    double date = 0;
    // Parts are day-month-year, read as "5-3-2021" gives day 5, month 3, year 2021; a negative or
    // over-large part wraps in the 16-bit cast, e.g. -1 becomes 65535.
    if (!base::encodeDate(part(2), part(1), part(0), date)) return 0;
    return date;
}

}  // namespace journal
