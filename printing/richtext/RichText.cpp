#include "printing/richtext/RichText.h"

namespace printing {

std::string RichTextDocument::plainText() const {
    std::string out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) out += '\n';
        for (const RichRun& run : paragraphs[i].runs)
            out += run.text;
    }
    return out;
}

}  // namespace printing
