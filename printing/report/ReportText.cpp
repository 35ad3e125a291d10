/*
 * Builds the texts that report variables hold: expression literals, the parts of a text on either
 * side of a substring's first occurrence, the blank test, and the line-break padding the
 * spreadsheet export needs.
 */
#include "printing/report/ReportText.h"

#include "base/TextUtil.h"
#include "printing/export/ExcelModule.h"

namespace printing {

std::string QuoteReportString(std::string_view text) {
    std::string s(text);
    // Control characters become blanks before quoting, so every literal stays on one line; e.g.
    // it's, then a line feed, then ok gives 'it''s ok'.
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return "'" + base::replaceAll(std::move(s), "'", "''") + "'";
}

std::string textBefore(std::string_view text, std::string_view sub) {
    const std::size_t at = text.find(sub);
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string textAfter(std::string_view text, std::string_view sub) {
    const std::size_t at = text.find(sub);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + sub.size()));
}

bool isNonBlank(std::string_view text) { return !base::trim(text).empty(); }

std::string GetXMLAddOn(std::string_view ASource, bool xmlIsYes) {
    if (!xmlIsYes) return {};
    const bool manyLines = TExcelModule::splitTextLines(ASource).size() > 1;
    // A single line of up to 100 characters by utf8Length gets nothing. At 101 characters, or with
    // a second line, the 66-character add-on is returned.
    if (!manyLines && base::utf8Length(ASource) <= 100) return {};
    return "\r\n" + std::string(64, ' ');
}

}  // namespace printing
