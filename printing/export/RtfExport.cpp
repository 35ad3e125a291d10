/*
 * Writes a prepared report as one RTF document. RtfWriter::document writes each page's bands into
 * body_, text objects as table rows and rich views as paragraphs. Only then does it build the
 * head, because fontIndex and colourIndex fill the font and colour tables while the body is
 * written. A page whose format equals the one before follows a page break; any other starts a new
 * section with its own size and margins. The first page's format sets the document's paper.
 */
#include "printing/export/RtfExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Cp1251.h"
#include "printing/export/ExportFile.h"
#include "printing/export/RichParagraphs.h"

namespace printing {

namespace {

using namespace engine;

constexpr double kTwipsPerUnit = 1440.0 / kUnitsPerInch;
// Edges nearer than this are one edge.
constexpr double kEdgeTolerance = 0.5;
// The stored setting of the RTF filter: the pack's default creator text.
constexpr const char* kCreator = "FastReport";

int twips(double units) { return static_cast<int>(std::lround(units * kTwipsPerUnit)); }
// Millimetres to twips at 1440/25.4 per mm: 10 mm gives lround(566.93), which is 567 twips.
int twipsOfMm(double mm) { return static_cast<int>(std::lround(mm * 1440.0 / 25.4)); }
// Font sizes in half-points.
int halfPoints(double units) { return std::max(2, static_cast<int>(std::lround(units * 144.0 / kUnitsPerInch))); }

// Text of an RTF group: Windows-1251 bytes as \'xx, what the code page lacks as \uN with '?'
// for readers that know no Unicode, tabs and line breaks as control words.
std::string escaped(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        // nextUtf8 moves pos past one code point, and start keeps its first byte, so the whole
        // byte sequence can go to the code page check below.
        const char32_t cp = base::nextUtf8(utf8, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp == '\n' || cp == '\r') {
            // A '\r' followed by '\n' is one break: the '\n' is skipped, so it yields a single
            // \line.
            if (cp == '\r' && pos < utf8.size() && utf8[pos] == '\n') ++pos;
            out += "\\line ";
        } else if (cp < 0x20) {
            // Other control characters leave nothing in the output.
            continue;
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (const std::string_view one = utf8.substr(start, pos - start); base::encodableCp1251(one)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\'%02x", static_cast<unsigned char>(base::toCp1251(one)[0]));
            out += buf;
        } else {
            // \u takes a signed 16-bit number; beyond the basic plane, a surrogate pair.
            auto unit = [&out](std::uint32_t u) { out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?"; };
            if (cp >= 0x10000) {
                const std::uint32_t v = cp - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
    return out;
}

const char* alignmentWord(HAlign a) { return a == HAlign::Center ? "\\qc" : a == HAlign::Right ? "\\qr" : "\\ql"; }

const char* alignmentWord(RichAlignment a) {
    switch (a) {
        case RichAlignment::Center: return "\\qc";
        case RichAlignment::Right: return "\\qr";
        case RichAlignment::Justify: return "\\qj";
        default: return "\\ql";
    }
}

class RtfWriter {
public:
    std::string document(const PreparedReport& report) {
        for (std::size_t p = 0; p < report.pages.size(); ++p) {
            const PreparedPage& page = report.pages[p];
            // An unchanged format needs only \page; a changed one needs \sect with a section
            // definition carrying the new paper and margins.
            if (p > 0)
                body_ += page.format == report.pages[p - 1].format ? "\\page\n" : "\\sect" + section(page.format);
            for (const PreparedBand& band : page.bands)
                writeBand(band, mmToUnits(page.format.leftMargin));
        }
        // The head comes last, once the body has named every font and colour it uses.
        std::string head = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049\\uc1\n{\\fonttbl";
        // Font i is \fi; fonts_ starts with Arial, so \f0 is the \deff0 default.
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            head += "{\\f" + std::to_string(i) + "\\fswiss\\fcharset204 " + escaped(fonts_[i]) + ";}";
        // The colour table begins with an empty entry, the automatic colour, so colourIndex
        // numbers its colours from 1.
        head += "}\n{\\colortbl;";
        for (const Color c : colours_)
            head +=
                "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" + std::to_string(c.b) + ";";
        head += "}\n{\\info{\\author " + std::string(kCreator) + "}}\n";
        // With no pages the document has only its head and an empty body.
        if (!report.pages.empty()) {
            const PageFormat& f = report.pages.front().format;
            head += "\\paperw" + std::to_string(twips(f.widthUnits())) + "\\paperh" +
                    std::to_string(twips(f.heightUnits())) + "\\margl" + std::to_string(twipsOfMm(f.leftMargin)) +
                    "\\margr" + std::to_string(twipsOfMm(f.rightMargin)) + "\\margt" +
                    std::to_string(twipsOfMm(f.topMargin)) + "\\margb" + std::to_string(twipsOfMm(f.bottomMargin)) +
                    (f.orientation == Orientation::Landscape ? "\\landscape" : "") + section(f);
        }
        return head + body_ + "}\n";
    }

private:
    // Repeats size, margins and orientation at section level, so a section keeps its own paper
    // after \sect.
    static std::string section(const PageFormat& f) {
        return "\\sectd\\pgwsxn" + std::to_string(twips(f.widthUnits())) + "\\pghsxn" +
               std::to_string(twips(f.heightUnits())) + "\\marglsxn" + std::to_string(twipsOfMm(f.leftMargin)) +
               "\\margrsxn" + std::to_string(twipsOfMm(f.rightMargin)) + "\\margtsxn" +
               std::to_string(twipsOfMm(f.topMargin)) + "\\margbsxn" + std::to_string(twipsOfMm(f.bottomMargin)) +
               (f.orientation == Orientation::Landscape ? "\\lndscpsxn" : "") + "\n";
    }

    int fontIndex(const std::string& family) {
        // An empty family falls back to Arial, index 0; each new name is appended once and keeps
        // its index.
        const std::string name = family.empty() ? "Arial" : family;
        const auto it = std::find(fonts_.begin(), fonts_.end(), name);
        if (it != fonts_.end()) return static_cast<int>(it - fonts_.begin());
        fonts_.push_back(name);
        return static_cast<int>(fonts_.size()) - 1;
    }
    // Entries from 1: entry 0 is the automatic colour.
    int colourIndex(Color c) {
        // A repeated colour returns its first index; a new one is appended and gets the next
        // number.
        const auto it = std::find(colours_.begin(), colours_.end(), c);
        if (it != colours_.end()) return static_cast<int>(it - colours_.begin()) + 1;
        colours_.push_back(c);
        return static_cast<int>(colours_.size());
    }

    std::string run(const FontSpec& font, std::string_view text) {
        return "{\\f" + std::to_string(fontIndex(font.family)) + "\\fs" + std::to_string(halfPoints(font.height)) +
               (font.bold ? "\\b" : "") + (font.italic ? "\\i" : "") + (font.underline ? "\\ul" : "") + "\\cf" +
               std::to_string(colourIndex(font.color)) + " " + escaped(text) + "}";
    }

    void writeBand(const PreparedBand& band, double marginLeft) {
        std::vector<const PreparedText*> texts;
        std::vector<const PreparedRich*> riches;
        for (const PreparedObject& o : band.objects) {
            if (const auto* t = std::get_if<PreparedText>(&o)) {
                // Texts with neither text, frame lines nor fill would make empty cells, so they
                // are left out.
                if (!t->text.empty() || t->frame.lines != 0 || t->fill) texts.push_back(t);
            } else if (const auto* r = std::get_if<PreparedRich>(&o)) {
                riches.push_back(r);
            }
        }
        // Cells are laid out left to right; the stable sort keeps band order among texts with the
        // same left edge.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const PreparedText* a, const PreparedText* b) { return a->rect.left < b->rect.left; });
        // A band with only rich views gets no rows. A band with no objects at all still writes its
        // height as an empty row.
        if (!texts.empty() || riches.empty()) writeRows(band, texts, marginLeft);
        for (const PreparedRich* r : riches)
            writeRich(*r);
    }

    // The band's table: rows between the distinct top and bottom edges of its texts.
    void writeRows(const PreparedBand& band, const std::vector<const PreparedText*>& texts, double marginLeft) {
        // A band of no height and no texts writes nothing.
        if (band.height <= kEdgeTolerance && texts.empty()) return;
        const double bandBottom = band.top + band.height;
        // The band's top and bottom are always edges, and text edges are clamped into the band, so
        // the rows fill exactly its height.
        std::vector<double> ys = {band.top, bandBottom};
        double rowLeft = 0, rowRight = 0;
        bool first = true;
        for (const PreparedText* t : texts) {
            ys.push_back(std::clamp(t->rect.top, band.top, bandBottom));
            ys.push_back(std::clamp(t->rect.bottom(), band.top, bandBottom));
            rowLeft = first ? t->rect.left : std::min(rowLeft, t->rect.left);
            rowRight = first ? t->rect.right() : std::max(rowRight, t->rect.right());
            first = false;
        }
        // Without texts, the row is a single cell one unit wide at the left margin.
        if (first) {
            rowLeft = marginLeft;
            rowRight = marginLeft + 1;
        }
        std::sort(ys.begin(), ys.end());
        std::vector<double> edges;
        // For example, sorted ys 0, 10, 10.3, 20 give edges 0, 10, 20, which become two rows: 0–10
        // and 10–20.
        for (const double y : ys)
            if (edges.empty() || y - edges.back() > kEdgeTolerance) edges.push_back(y);
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            writeRow(edges[i], edges[i + 1], texts, rowLeft - marginLeft, rowRight - marginLeft, marginLeft);
    }

    void writeRow(double y0, double y1, const std::vector<const PreparedText*>& texts, double rowLeft, double rowRight,
                  double marginLeft) {
        struct Cell {
            double right;
            const PreparedText* text = nullptr;  // null: a gap
            bool continued = false;              // the text began in a row above
            std::string extra;                   // texts drawn over it
        };
        std::vector<Cell> cells;
        // cursor is the right edge of the last cell placed; cells must move right.
        double cursor = rowLeft;
        for (const PreparedText* t : texts) {
            // Texts that overlap this row by no more than the tolerance are skipped.
            if (t->rect.top >= y1 - kEdgeTolerance || t->rect.bottom() <= y0 + kEdgeTolerance) continue;
            const double left = t->rect.left - marginLeft, right = t->rect.right() - marginLeft;
            const bool continued = t->rect.top < y0 - kEdgeTolerance;
            // A text ending at or left of the cursor cannot have a cell of its own.
            if (right <= cursor + kEdgeTolerance) {
                // Drawn over the cell before: its text goes there, so nothing is lost.
                if (!continued && !cells.empty() && !t->text.empty()) cells.back().extra += "\n" + t->text;
                continue;
            }
            // Space before the text becomes an empty gap cell.
            if (left > cursor + kEdgeTolerance) cells.push_back({left, nullptr, false, {}});
            cells.push_back({right, t, continued, {}});
            cursor = right;
        }
        const bool empty = cells.empty();
        if (empty) cells.push_back({rowRight, nullptr, false, {}});
        // An empty row keeps its height exactly; a row of texts grows with them.
        const int height = std::max(1, twips(y1 - y0));
        body_ += "\\trowd\\trgaph0\\trleft" + std::to_string(twips(rowLeft)) + "\\trrh" +
                 std::to_string(empty ? -height : height);
        for (const Cell& c : cells) {
            if (const PreparedText* t = c.text) {
                // A text reaching below this row opens a vertical merge with \clvmgf; its rows
                // below join it with \clvmrg.
                const bool spans = t->rect.bottom() > y1 + kEdgeTolerance;
                if (c.continued)
                    body_ += "\\clvmrg";
                else if (spans)
                    body_ += "\\clvmgf";
                body_ += t->valign == VAlign::Center   ? "\\clvertalc"
                         : t->valign == VAlign::Bottom ? "\\clvertalb"
                                                       : "\\clvertalt";
                // \clpadf*3 gives the padding in twips.
                const int padX = twips(t->insetX), padY = twips(t->insetY);
                body_ += "\\clpadl" + std::to_string(padX) + "\\clpadfl3\\clpadr" + std::to_string(padX) +
                         "\\clpadfr3\\clpadt" + std::to_string(padY) + "\\clpadft3\\clpadb" + std::to_string(padY) +
                         "\\clpadfb3";
                const std::pair<std::uint8_t, const char*> sides[] = {{frame::Top, "\\clbrdrt"},
                                                                      {frame::Left, "\\clbrdrl"},
                                                                      {frame::Bottom, "\\clbrdrb"},
                                                                      {frame::Right, "\\clbrdrr"}};
                // Each frame side maps to a cell border; widths are clamped to 1–75 twips.
                for (const auto& [bit, word] : sides)
                    if (t->frame.lines & bit)
                        body_ += std::string(word) + "\\brdrs\\brdrw" +
                                 std::to_string(std::clamp(twips(t->frame.width), 1, 75)) + "\\brdrcf" +
                                 std::to_string(colourIndex(t->frame.color));
                if (t->fill) body_ += "\\clcbpat" + std::to_string(colourIndex(*t->fill));
            }
            body_ += "\\cellx" + std::to_string(twips(c.right));
        }
        body_ += "\n";
        // Second pass: one paragraph per cell, in the order the cells were defined. Gaps and
        // merged continuations stay empty, and overlapped texts follow the cell's own text after
        // '\n', which escaped turns into \line.
        for (const Cell& c : cells) {
            body_ += "\\pard\\intbl";
            if (c.text && !c.continued) {
                body_ += alignmentWord(c.text->halign);
                body_ += run(c.text->font, c.text->text + c.extra);
            }
            body_ += "\\cell\n";
        }
        body_ += "\\row\n";
    }

    // Rich paragraphs each end with \par; table rows close themselves with \row.
    void writeRich(const PreparedRich& rich) {
        for (const RichParagraphRuns& p : paragraphsOf(rich)) {
            if (p.row) {
                writeTableRow(*p.row);
                continue;
            }
            writeParagraph(p, false);
            body_ += "\\par\n";
        }
    }

    // Pictures are not exported: their runs leave nothing.
    void writeParagraph(const RichParagraphRuns& p, bool inTable) {
        // \plain resets character formatting left from the previous run.
        body_ += "\\pard\\plain";
        if (inTable) body_ += "\\intbl";
        body_ += alignmentWord(p.alignment);
        for (const PreparedRichRun& r : p.runs)
            if (!r.picture) body_ += run(r.font, r.text);
    }

    // A row of a title or end block's table stays a table row, its cells at their edges.
    void writeTableRow(const PreparedRichLine& row) {
        // Rich-view table borders use a fixed width of 10 twips; each \cellx is the cell's right
        // edge.
        body_ += "\\trowd\\trgaph0";
        for (const PreparedRichCell& cell : row.cells) {
            const char* sides[] = {"l", "t", "r", "b"};
            const bool drawn[] = {cell.borderLeft, cell.borderTop, cell.borderRight, cell.borderBottom};
            for (std::size_t i = 0; i < 4; ++i)
                if (drawn[i]) body_ += std::string("\\clbrdr") + sides[i] + "\\brdrs\\brdrw10";
            if (cell.shading) body_ += "\\clcbpat" + std::to_string(colourIndex(*cell.shading));
            body_ += "\\cellx" + std::to_string(twips(cell.left + cell.width));
        }
        body_ += "\n";
        for (const PreparedRichCell& cell : row.cells) {
            const std::vector<RichParagraphRuns> paragraphs = paragraphsOf(cell.lines);
            // A cell with no paragraphs still needs \intbl so that its \cell stays inside the
            // table.
            if (paragraphs.empty()) body_ += "\\pard\\plain\\intbl";
            for (std::size_t i = 0; i < paragraphs.size(); ++i) {
                // Paragraphs within a cell are split by \par; the last is closed by \cell.
                if (i > 0) body_ += "\\par\n";
                writeParagraph(paragraphs[i], true);
            }
            body_ += "\\cell\n";
        }
        body_ += "\\row\n";
    }

    // Index 0 is Arial, matching \deff0 and the fallback in fontIndex.
    std::vector<std::string> fonts_ = {"Arial"};  // the default font, \f0
    // Entry i is written as \cf(i+1).
    std::vector<Color> colours_;
    std::string body_;
};

}  // namespace

// A new writer per call, so the font and colour tables start fresh for each document.
std::string rtfDocumentOf(const engine::PreparedReport& report) { return RtfWriter().document(report); }

// The whole text is built in memory first, then handed to writeExportFile.
base::Result exportRtf(const engine::PreparedReport& report, const std::string& path) {
    return writeExportFile(path, rtfDocumentOf(report));
}

}  // namespace printing
