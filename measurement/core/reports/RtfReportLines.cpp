/*
 * Re-formats the line last appended to an RtfComposer: the label up to the first ':' turns bold
 * and black, or one tab-separated field turns red and italic. Each reads the line back as UTF-8
 * and converts byte offsets to character counts for formatRange.
 */
#include "measurement/core/reports/RtfReportLines.h"

#include "base/Cp1251.h"
#include "base/TextUtil.h"

namespace measurement {

std::string ConvE(std::string_view text) { return text.empty() ? std::string(" ") : std::string(text); }

void SetFontBold(RtfComposer& rtf) {
    if (rtf.lineCount() == 0) return;
    const std::size_t line = rtf.lineCount() - 1;
    const std::string text = rtf.lineText(line);
    const std::size_t colon = text.find(':');
    if (rtf.lineLength(line) < 2 || colon == std::string::npos) return;
    // The colon is included: for "Масса: 5" the colon sits at byte 10, and the five characters
    // before it plus one give 6.
    const std::size_t labelChars = base::utf8Length(std::string_view(text).substr(0, colon)) + 1;
    rtf.formatRange(line, 0, labelChars, {.bold = true, .italic = {}, .underline = {}, .color = kRtfBlack});
}

void SetColorRed(RtfComposer& rtf, int column) {
    if (rtf.lineCount() == 0 || column < 0) return;
    const std::size_t line = rtf.lineCount() - 1;
    const std::string text = rtf.lineText(line);
    std::size_t start = 0;  // in characters
    int field = 0;
    std::size_t pos = 0, chars = 0;
    while (pos < text.size()) {
        const bool tab = text[pos] == '\t';
        base::nextUtf8(text, pos);
        ++chars;
        if (!tab) continue;
        // For "a\tbb\tc" and column 1, the first tab sets start to 2, and the second tab (chars 5)
        // formats characters 2..4, "bb\t".
        if (field == column) {
            rtf.formatRange(line, start, chars - start,
                            {.bold = {}, .italic = true, .underline = {}, .color = kRtfRed});
            return;
        }
        ++field;
        start = chars;
    }
}

}  // namespace measurement
