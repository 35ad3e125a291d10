/*
 * Rebuilds paragraphs from the engine's broken lines. paragraphsOf walks the lines in order: it
 * opens a paragraph at the first line after a paragraph end or a table row, and appends each
 * line's runs until a line sets paragraphEnd. A line with cells becomes an entry of its own that
 * points at that row. plainTextOf flattens the result and recurses into each row's cells.
 */
#include "printing/export/RichParagraphs.h"

namespace printing {

namespace {

// True when the last run with text ends in a blank or tab, and also when no run has text, so an
// empty paragraph never gets a joining blank.
bool endsBlank(const std::vector<engine::PreparedRichRun>& runs) {
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        if (!it->text.empty()) return it->text.back() == ' ' || it->text.back() == '\t';
    return true;
}

bool startsBlank(const std::vector<engine::PreparedRichRun>& runs) {
    for (const engine::PreparedRichRun& run : runs)
        if (!run.text.empty()) return run.text.front() == ' ' || run.text.front() == '\t';
    return true;
}

}  // namespace

std::vector<RichParagraphRuns> paragraphsOf(const engine::PreparedRich& rich) { return paragraphsOf(rich.lines); }

std::vector<RichParagraphRuns> paragraphsOf(const std::vector<engine::PreparedRichLine>& lines) {
    std::vector<RichParagraphRuns> out;
    bool open = false;
    for (const engine::PreparedRichLine& line : lines) {
        if (!line.cells.empty()) {
            out.push_back({RichAlignment::Left, {}, &line});
            open = false;
            continue;
        }
        if (!open) {
            out.push_back({line.alignment, {}});
            open = true;
        } else if (!endsBlank(out.back().runs) && !startsBlank(line.runs) && !line.runs.empty()) {
            out.back().runs.push_back({std::string(1, ' '), line.runs.front().font, line.runs.front().x, 0, {}, 0});
        }
        for (const engine::PreparedRichRun& run : line.runs)
            out.back().runs.push_back(run);
        if (line.paragraphEnd) open = false;
    }
    return out;
}

namespace {

void appendPlainText(const std::vector<engine::PreparedRichLine>& lines, std::string& s) {
    const std::vector<RichParagraphRuns> paragraphs = paragraphsOf(lines);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) s += '\n';
        for (const engine::PreparedRichRun& run : paragraphs[i].runs)
            s += run.text;
        // Only a table row has cells; its text follows its runs, cells split by tabs and each
        // cell's own paragraphs by '\n'.
        if (!paragraphs[i].row) continue;
        for (std::size_t c = 0; c < paragraphs[i].row->cells.size(); ++c) {
            if (c > 0) s += '\t';
            appendPlainText(paragraphs[i].row->cells[c].lines, s);
        }
    }
}

}  // namespace

std::string plainTextOf(const engine::PreparedRich& rich) {
    std::string s;
    appendPlainText(rich.lines, s);
    return s;
}

}  // namespace printing
