/*
 * Converts the reader's paragraph and run document into the engine's rich text, one paragraph at a
 * time. Each paragraph's shape is copied over in points. Its runs are split at line feeds into
 * further paragraphs of the same shape. Any engine paragraph left without runs gets one empty run,
 * so it keeps a line's height.
 */
#include "printing/report/TitleEndRichText.h"

namespace printing {

namespace {

// A twip is a twentieth of a point, so 360 twips give 18.0.
double points(int twips) { return static_cast<double>(twips) / kTwipsPerPoint; }

engine::RichRun runOf(const std::string& text, const RichCharFormat& f) {
    engine::RichRun run;
    run.text = text;
    // An empty family leaves the engine run's own default font name.
    if (!f.fontFamily.empty()) run.fontName = f.fontFamily;
    run.fontSize = f.fontSize;
    run.bold = f.bold;
    run.italic = f.italic;
    run.underline = f.underline;
    run.color = {f.color.red, f.color.green, f.color.blue};
    return run;
}

engine::RichAlignment alignmentOf(RichAlignment a) {
    switch (a) {
        case RichAlignment::Center: return engine::RichAlignment::Center;
        case RichAlignment::Right: return engine::RichAlignment::Right;
        case RichAlignment::Justify: return engine::RichAlignment::Justify;
        // Left and any unlisted value fall back to left alignment.
        default: return engine::RichAlignment::Left;
    }
}

}  // namespace

engine::RichText EngineRichTextOf(const RichTextDocument& document) {
    engine::RichText out;
    for (const RichParagraph& p : document.paragraphs) {
        engine::RichParagraph shape;
        shape.alignment = alignmentOf(p.alignment);
        shape.leftIndent = points(p.leftIndent);
        shape.firstIndent = points(p.firstIndent);
        shape.rightIndent = points(p.rightIndent);
        for (const int stop : p.tabStops)
            shape.tabStops.push_back(points(stop));
        out.paragraphs.push_back(shape);
        for (const RichRun& run : p.runs) {
            std::size_t start = 0;
            while (true) {
                const std::size_t brk = run.text.find('\n', start);
                // With no further break, npos as the length takes the rest. E.g. for "ab\ncd", the
                // first pass gives "ab" (break at 2) and the next, from start 3, gives "cd".
                const std::string piece = run.text.substr(start, brk == std::string::npos ? brk : brk - start);
                // Empty pieces add no run, such as the gap between two consecutive breaks. The
                // guard below still gives such a line an empty run.
                if (!piece.empty()) out.paragraphs.back().runs.push_back(runOf(piece, run.format));
                if (brk == std::string::npos) break;
                // The line goes on as a paragraph of its own; its first line is no first line.
                if (out.paragraphs.back().runs.empty()) out.paragraphs.back().runs.push_back(runOf("", run.format));
                engine::RichParagraph next = shape;
                next.firstIndent = 0;
                out.paragraphs.push_back(next);
                start = brk + 1;
            }
        }
        // A paragraph whose runs yielded no text gets an empty run in the paragraph mark's format,
        // so it takes that font's height.
        if (out.paragraphs.back().runs.empty()) out.paragraphs.back().runs.push_back(runOf("", p.markFormat));
    }
    return out;
}

}  // namespace printing
