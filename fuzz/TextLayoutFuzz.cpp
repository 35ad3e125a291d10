// Any bytes as the text of a memo and of a title block, laid out in a narrow column and cut
// across small pages: every line must stay within its bounds, every character of the text
// must come out once and in order, and the work must stay linear in the text (the input is
// repeated up to 64 times, so long words, long lines and many pages occur).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "printing/engine/ReportEngine.h"
#include "printing/engine/TextLayout.h"

using namespace printing;
using namespace printing::engine;

namespace {

// Widths from the bytes themselves: a control character has none, others 1 to 8 units
// (a whole UTF-8 sequence as wide as its lead byte), and a word is the sum of its letters.
class ByteMeasurer : public TextMeasurer {
public:
    FontMetrics metrics(const FontSpec& font) override { return {font.height * 0.8, font.height * 0.2, font.height}; }
    double width(const FontSpec&, std::string_view text) override {
        double w = 0;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if ((b & 0xC0) != 0x80) w += b < 0x20 ? 0 : 1 + b % 8;
        }
        return w;
    }
};

class NoData : public ReportDataSource {
public:
    std::optional<int> RecordCount(std::string_view) override { return std::nullopt; }
    void selectRecord(std::string_view, int) override {}
    std::optional<Value> variable(std::string_view) override { return std::nullopt; }
    void BeforePrint(ReportObject&) override {}
};

std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const double width = 4 + data[0] % 120;
    const bool wordWrap = (data[1] & 1) != 0;
    const int repeat = 1 + data[2] % 64;
    std::string text;
    const std::string_view once(reinterpret_cast<const char*>(data + 3), size - 3);
    for (int i = 0; i < repeat; ++i)
        text += once;

    ByteMeasurer measurer;
    FontSpec font;
    font.height = 10;

    // Memo lines: nothing lost, nothing wider than the memo unless a single character. A memo
    // no wider than its insets has no room to break into and keeps its lines whole.
    const double room = width - 4;
    const std::vector<std::string> lines = breakText(text, font, room, wordWrap, measurer, width);
    std::string joined;
    for (const std::string& line : lines) {
        joined += line;
        if (wordWrap && room > 0 && line.size() > 4) check(measurer.width(font, line) <= width + 8);
    }
    check(withoutBlanks(joined) == withoutBlanks(text));

    // The same text as a title block of a paragraph per line, cut across pages of four lines.
    RichTextDocument doc;
    std::size_t start = 0;
    while (start <= text.size() && doc.paragraphs.size() < 2000) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        RichParagraph& p = doc.paragraphs.emplace_back();
        if (end > start) p.runs.push_back({text.substr(start, end - start), {}, {}});
        start = end + 1;
    }
    ReportLayout layout;
    layout.name = "Fuzz";
    layout.page.format.paperWidth = unitsToMm(width + 20);
    layout.page.format.paperHeight = unitsToMm(70);
    Band title;
    title.kind = BandKind::ReportTitle;
    title.name = "Title";
    title.allowSplit = (data[1] & 2) != 0;
    RichView rich;
    rich.name = "Rich1";
    rich.width = width;
    rich.content = doc;
    rich.source = "title.rtf";
    title.objects.emplace_back(std::move(rich));
    layout.page.title = std::move(title);

    std::vector<PreparedRichLine> alone;
    layoutRichText(doc, "Arial", width, 2, 1, measurer, alone);
    NoData source;
    base::FixedClock clock{0};
    ReportEngine engine(measurer, clock);
    PreparedReport report;
    if (!engine.prepare(layout, source, report)) {
        check(engine.errorString().find("title.rtf") != std::string::npos);
        return 0;
    }
    check(report.pages.size() <= static_cast<std::size_t>(ReportEngine::kMaxPages));
    std::size_t count = 0;
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& band : page.bands)
            for (const PreparedObject& o : band.objects)
                for (const PreparedRichLine& line : std::get<PreparedRich>(o).lines) {
                    check(count < alone.size() && line.runs == alone[count].runs);
                    check(line.top >= -1e-6);
                    ++count;
                }
    check(count == alone.size());
    return 0;
}
