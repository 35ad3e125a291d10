#pragma once
// A prepared rich text view read back as paragraphs of runs: the engine broke its paragraphs
// into lines; the exports that let their reader break lines join them again.

#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing {

struct RichParagraphRuns {
    RichAlignment alignment = RichAlignment::Left;
    std::vector<engine::PreparedRichRun> runs;  // a blank joins the text of two lines where the break took one
    // A table row in place of a paragraph: the cells' paragraphs are paragraphsOf their lines.
    const engine::PreparedRichLine* row = nullptr;
};

std::vector<RichParagraphRuns> paragraphsOf(const std::vector<engine::PreparedRichLine>& lines);
std::vector<RichParagraphRuns> paragraphsOf(const engine::PreparedRich& rich);

// The paragraphs' text, joined by '\n'; the cells of a table row by tabs.
std::string plainTextOf(const engine::PreparedRich& rich);

}  // namespace printing
