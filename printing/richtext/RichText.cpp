#include "printing/richtext/RichText.h"

namespace printing {

// Written out rather than defaulted: a cell holds paragraphs that may hold cells, a loop
// some compilers do not resolve.
bool RichTableCell::operator==(const RichTableCell& o) const {
    return right == o.right && borderLeft == o.borderLeft && borderTop == o.borderTop && borderRight == o.borderRight &&
           borderBottom == o.borderBottom && shading == o.shading && paragraphs == o.paragraphs;
}

namespace {

void appendText(const std::vector<RichParagraph>& paragraphs, std::string& out) {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) out += '\n';
        for (const RichRun& run : paragraphs[i].runs)
            out += run.text;
        if (!paragraphs[i].row) continue;
        for (std::size_t c = 0; c < paragraphs[i].row->cells.size(); ++c) {
            if (c > 0) out += '\t';
            appendText(paragraphs[i].row->cells[c].paragraphs, out);
        }
    }
}

}  // namespace

std::string RichTextDocument::plainText() const {
    std::string out;
    appendText(paragraphs, out);
    return out;
}

}  // namespace printing
