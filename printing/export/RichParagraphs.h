#pragma once
// A prepared rich text view read back as paragraphs of runs: the engine broke its paragraphs
// into lines; the exports that let their reader break lines join them again.

#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing {

struct RichParagraphRuns {
    RichAlignment alignment = RichAlignment::Left;
    std::vector<engine::PreparedRichRun> runs;  // a blank joins the text of two lines where the break took one
};

std::vector<RichParagraphRuns> ParagraphsOf(const engine::PreparedRich& rich);

// The paragraphs' text, joined by '\n'.
std::string PlainTextOf(const engine::PreparedRich& rich);

}  // namespace printing
