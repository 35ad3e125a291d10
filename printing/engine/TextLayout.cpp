#include "printing/engine/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace printing::engine {

namespace {

std::size_t utf8CharLength(std::string_view s, std::size_t pos) {
    const auto c = static_cast<unsigned char>(s[pos]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - pos);
}

std::string_view rtrimBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// A text longer than this is never measured whole: its width is the sum of its characters'
// advances, so that a line of millions of characters is not shaped in one piece.
constexpr std::size_t kMeasureWholeBytes = 1024;
// A piece cut from a word holds at most this much, however narrow its characters.
constexpr std::size_t kMaxPieceBytes = 4096;

double textWidth(std::string_view s, const FontSpec& font, TextMeasurer& measurer) {
    if (s.size() <= kMeasureWholeBytes) return measurer.width(font, s);
    double sum = 0;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t n = utf8CharLength(s, pos);
        sum += measurer.width(font, s.substr(pos, n));
        pos += n;
    }
    return sum;
}

// The end of the longest stretch of s[from, end) (one character at least) whose characters'
// advances add up to no more than `room`.
std::size_t fittingEnd(std::string_view s, std::size_t from, std::size_t end, double room, const FontSpec& font,
                       TextMeasurer& measurer) {
    double sum = 0;
    std::size_t pos = from;
    while (pos < end) {
        const std::size_t n = std::min(utf8CharLength(s, pos), end - pos);
        const double advance = measurer.width(font, s.substr(pos, n));
        if (pos > from && (sum + advance > room || pos + n - from > kMaxPieceBytes)) break;
        sum += advance;
        pos += n;
    }
    return pos;
}

// Each word and each stretch of blanks is measured once; a line's width is the sum of its
// parts, so finding the break takes no longer than the paragraph.
void breakParagraph(std::string_view p, const FontSpec& font, double maxWidth, double wordLimit, TextMeasurer& measurer,
                    std::vector<std::string>& out) {
    std::size_t lineStart = 0, lineEnd = 0;  // the current line is p[lineStart, lineEnd)
    double lineWidth = 0;
    bool lineHasWord = false;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t j = i;
        while (j < p.size() && p[j] == ' ')
            ++j;
        std::size_t k = j;
        while (k < p.size() && p[k] != ' ')
            ++k;
        const double blanks = j > i ? textWidth(p.substr(i, j - i), font, measurer) : 0.0;
        const double word = k > j ? textWidth(p.substr(j, k - j), font, measurer) : 0.0;
        if (lineWidth + blanks + word <= maxWidth) {
            lineEnd = k;
            lineWidth += blanks + word;
            lineHasWord = lineHasWord || k > j;
            i = k;
            continue;
        }
        if (lineHasWord) {
            // The word goes to the next line; the blanks before it go nowhere.
            out.emplace_back(rtrimBlanks(p.substr(lineStart, lineEnd - lineStart)));
            lineStart = lineEnd = j;
            lineWidth = 0;
            lineHasWord = false;
            i = j;
            continue;
        }
        // A word too wide for a line of its own: cut between characters.
        lineEnd = k;
        lineWidth += blanks + word;
        lineHasWord = k > j;
        i = k;
        if (lineWidth <= wordLimit) continue;
        while (true) {
            const std::size_t cut = fittingEnd(p, lineStart, lineEnd, wordLimit, font, measurer);
            if (cut >= lineEnd) break;
            out.emplace_back(p.substr(lineStart, cut - lineStart));
            lineStart = cut;
        }
        lineWidth = textWidth(p.substr(lineStart, lineEnd - lineStart), font, measurer);
    }
    out.emplace_back(rtrimBlanks(p.substr(lineStart, lineEnd - lineStart)));
}

}  // namespace

std::vector<std::string> breakText(std::string_view text, const FontSpec& font, double maxWidth, bool wordWrap,
                                   TextMeasurer& measurer, double wordLimit) {
    wordLimit = std::max(wordLimit, maxWidth);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string paragraph(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
        if (!wordWrap || maxWidth <= 0 || textWidth(paragraph, font, measurer) <= maxWidth)
            lines.push_back(std::move(paragraph));
        else
            breakParagraph(paragraph, font, maxWidth, wordLimit, measurer, lines);
        if (end == std::string_view::npos) break;
        pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

double placeTextLines(const std::vector<std::string>& lines, const FontSpec& font, double width, double height,
                      double insetX, double insetY, HAlign halign, VAlign valign, TextMeasurer& measurer,
                      std::vector<PreparedTextLine>& out) {
    const FontMetrics m = measurer.metrics(font);
    const double lh = m.lineHeight;
    const double total = lh * static_cast<double>(lines.size());
    double y = insetY;
    if (total <= height - 2 * insetY) {
        if (valign == VAlign::Center) y = (height - total) / 2;
        if (valign == VAlign::Bottom) y = height - insetY - total;
    }
    const double baselineOffset = (lh - m.ascent - m.descent) / 2 + m.ascent;
    out.clear();
    out.reserve(lines.size());
    for (const std::string& text : lines) {
        PreparedTextLine line;
        line.text = text;
        line.width = text.empty() ? 0 : textWidth(text, font, measurer);
        switch (halign) {
            case HAlign::Left: line.x = std::min(insetX, width - line.width); break;
            case HAlign::Center: line.x = (width - line.width) / 2; break;
            case HAlign::Right: line.x = std::max(width - insetX - line.width, 0.0); break;
        }
        line.x = std::max(line.x, 0.0);
        line.top = y;
        line.baseline = y + baselineOffset;
        out.push_back(std::move(line));
        y += lh;
    }
    return lh;
}

namespace {

// Past the last tab stop, tabs go to multiples of this: the RTF default, half an inch.
constexpr double kDefaultTabTwips = 720;

// The fonts of a block's runs. Each family and size a block shows in is a font the painter,
// the printer and the PDF make and keep: a block makes at most kMaxRichTextFonts of them.
// Beyond them a run takes the nearest one made (of its family, else of the view's family,
// else any; of the nearest size): its text stays whole and readable.
class BlockFonts {
public:
    explicit BlockFonts(const std::string& defaultFamily) : defaultFamily_(defaultFamily) {}

    FontSpec of(const RichCharFormat& format) {
        FontSpec f;
        f.family = format.fontFamily.empty() ? defaultFamily_ : format.fontFamily;
        f.height = pointsToUnits(format.fontSize > 0 ? format.fontSize : RichCharFormat{}.fontSize);
        f.bold = format.bold;
        f.italic = format.italic;
        f.underline = format.underline;
        f.color = {format.color.red, format.color.green, format.color.blue};
        const auto same = [&f](const Made& m) { return m.family == f.family && m.height == f.height; };
        if (std::find_if(made_.begin(), made_.end(), same) != made_.end()) return f;
        if (made_.size() < kMaxRichTextFonts) {
            made_.push_back({f.family, f.height});
            return f;
        }
        const auto rank = [&](const Made& m) {
            const int family = m.family == f.family ? 0 : m.family == defaultFamily_ ? 1 : 2;
            return std::make_pair(family, std::abs(m.height - f.height));
        };
        const Made& nearest = *std::min_element(made_.begin(), made_.end(),
                                                [&](const Made& a, const Made& b) { return rank(a) < rank(b); });
        f.family = nearest.family;
        f.height = nearest.height;
        return f;
    }

private:
    struct Made {
        std::string family;
        double height;
    };
    const std::string& defaultFamily_;
    std::vector<Made> made_;
};

// A word, a stretch of blanks, a tab or a line break, in the look of its run.
struct Piece {
    enum class Kind { Word, Blanks, Tab, Break, Picture } kind;
    std::string_view text;
    std::size_t font;  // index into the paragraph's fonts
};

// A piece placed on the current line; x from the line's start.
struct Placed {
    Piece::Kind kind;
    std::string text;
    std::size_t font;
    double x, width;
};

// The pieces of a paragraph's runs in order, read as they are needed: a paragraph of
// millions of words is never held as pieces.
class PieceReader {
public:
    explicit PieceReader(const RichParagraph& p) : p_(p) {}

    bool next(Piece& piece) {
        // A picture's run has no text: it is one piece.
        while (run_ < p_.runs.size() && !p_.runs[run_].picture && at_ >= p_.runs[run_].text.size()) {
            ++run_;
            at_ = 0;
        }
        if (run_ >= p_.runs.size()) return false;
        if (p_.runs[run_].picture) {
            piece = {Piece::Kind::Picture, {}, run_++};
            at_ = 0;
            return true;
        }
        const std::string_view t = p_.runs[run_].text;
        const std::size_t i = at_;
        if (t[i] == '\t' || t[i] == '\n') {
            piece = {t[i] == '\t' ? Piece::Kind::Tab : Piece::Kind::Break, {}, run_};
            at_ = i + 1;
            return true;
        }
        const bool blank = t[i] == ' ';
        std::size_t j = i;
        while (j < t.size() && t[j] != '\t' && t[j] != '\n' && (t[j] == ' ') == blank)
            ++j;
        piece = {blank ? Piece::Kind::Blanks : Piece::Kind::Word, t.substr(i, j - i), run_};
        at_ = j;
        return true;
    }

private:
    const RichParagraph& p_;
    std::size_t run_ = 0, at_ = 0;
};

// A line of letters smaller than these counts as high as them in the page limit: a text of
// tiny letters makes no fewer lines to lay out and paint.
constexpr double kMinCountedLineUnits = pointsToUnits(6);

// What a block's text counts beyond its height in the page limit: the cells of its table rows
// one after another (a row of many narrow cells holds as many lines as a column that much
// taller), and each line at least kMinCountedLineUnits high. It is bounded as such a column of
// text would be.
struct Stacked {
    double extra = 0;
};

class RichLineBuilder {
public:
    RichLineBuilder(const RichParagraph& p, const std::vector<FontSpec>& fonts, double width, double insetX,
                    double maxHeight, Stacked& stacked, TextMeasurer& measurer)
        : p_(p),
          fonts_(fonts),
          width_(width),
          insetX_(insetX),
          maxHeight_(maxHeight),
          stacked_(stacked),
          measurer_(measurer),
          lastFont_(fonts.size() - 1) {}

    void Layout(double& top, std::vector<PreparedRichLine>& out) {
        top += twipsToUnits(p_.spaceBefore);
        startLine();
        Piece piece{};
        for (PieceReader pieces(p_); pieces.next(piece);) {
            if (beyond(top)) return;
            lastFont_ = piece.font;
            const FontSpec& font = fonts_[piece.font];
            if (piece.kind == Piece::Kind::Break) {
                finishLine(top, out, Ending::Break);
                startLine();
                continue;
            }
            if (piece.kind == Piece::Kind::Picture) {
                const double w = twipsToUnits(p_.runs[piece.font].picture->width);
                if (x_ + w > available() && hasWords_) {
                    finishLine(top, out, Ending::Wrap);
                    startLine();
                }
                add(piece.kind, {}, piece.font, w);
                continue;
            }
            if (piece.kind == Piece::Kind::Tab) {
                double stop = nextTabStop(lineStart_ + x_);
                if (stop - lineStart_ > available() && hasWords_) {
                    finishLine(top, out, Ending::Wrap);
                    startLine();
                    stop = nextTabStop(lineStart_ + x_);
                }
                // A stop beyond the line's end moves nothing.
                if (stop - lineStart_ <= available()) x_ = stop - lineStart_;
                tabEnd_ = placed_.size();
                continue;
            }
            double w = textWidth(piece.text, font, measurer_);
            if (piece.kind == Piece::Kind::Blanks) {
                // Blanks that begin a wrapped line go; those after a paragraph or line start stay.
                if (hasWords_ || x_ > 0 || !wrapped_) add(piece.kind, std::string(piece.text), piece.font, w);
                continue;
            }
            if (x_ + w > available() && hasWords_) {
                finishLine(top, out, Ending::Wrap);
                startLine();
            }
            const std::string_view text = piece.text;
            std::size_t from = 0;
            if (x_ + w > available() && !hasWords_) {
                // A word wider than a whole line is cut between characters, where their
                // advances add up to the line's width.
                while (!beyond(top)) {
                    const std::size_t cut = fittingEnd(text, from, text.size(), available() - x_, font, measurer_);
                    if (cut >= text.size()) break;
                    const std::string_view part = text.substr(from, cut - from);
                    add(Piece::Kind::Word, std::string(part), piece.font, textWidth(part, font, measurer_));
                    finishLine(top, out, Ending::Wrap);
                    startLine();
                    from = cut;
                }
                if (from > 0) w = textWidth(text.substr(from), font, measurer_);
            }
            add(Piece::Kind::Word, std::string(text.substr(from)), piece.font, w);
        }
        finishLine(top, out, Ending::Paragraph);
        top += twipsToUnits(p_.spaceAfter);
    }

private:
    enum class Ending { Wrap, Break, Paragraph };

    bool beyond(double top) const { return top + stacked_.extra > maxHeight_; }

    double firstIndent() const { return lineNo_ == 0 ? twipsToUnits(p_.firstIndent) : 0.0; }

    double available() const {
        return std::max(0.0, width_ - 2 * insetX_ - twipsToUnits(p_.leftIndent + p_.rightIndent) - firstIndent());
    }

    double nextTabStop(double at) const {
        for (const int stop : p_.tabStops)
            if (twipsToUnits(stop) > at + 0.01) return twipsToUnits(stop);
        const double step = twipsToUnits(kDefaultTabTwips);
        return (std::floor(at / step + 0.01) + 1) * step;
    }

    void startLine() {
        x_ = 0;
        hasWords_ = false;
        tabEnd_ = 0;
        lineStart_ = twipsToUnits(p_.leftIndent) + firstIndent();
        placed_.clear();
    }

    void add(Piece::Kind kind, std::string text, std::size_t font, double w) {
        placed_.push_back({kind, std::move(text), font, x_, w});
        if (kind == Piece::Kind::Word || kind == Piece::Kind::Picture) hasWords_ = true;
        x_ += w;
    }

    void finishLine(double& top, std::vector<PreparedRichLine>& out, Ending ending) {
        // Blanks hanging at the end of the line take no room.
        while (!placed_.empty() && placed_.back().kind == Piece::Kind::Blanks)
            placed_.pop_back();
        double ascent = 0, descent = 0, lh = 0;
        auto measure = [&](std::size_t f) {
            const FontMetrics m = measurer_.metrics(fonts_[f]);
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            lh = std::max(lh, m.lineHeight);
        };
        for (const Placed& p : placed_) {
            // A picture stands on the baseline.
            if (p.kind == Piece::Kind::Picture)
                ascent = std::max(ascent, twipsToUnits(p_.runs[p.font].picture->height));
            else
                measure(p.font);
        }
        // A line without text is as high as the text it stands in.
        if (placed_.empty()) measure(lastFont_);

        const double contentWidth = placed_.empty() ? 0.0 : placed_.back().x + placed_.back().width;
        const double spare = std::max(0.0, available() - contentWidth);
        double offset = 0;
        if (p_.alignment == RichAlignment::Center) offset = spare / 2;
        if (p_.alignment == RichAlignment::Right) offset = spare;
        // Justified: a wrapped line fills the width, the blanks after its last tab grow alike.
        std::size_t gaps = 0;
        const bool justify = p_.alignment == RichAlignment::Justify && ending == Ending::Wrap;
        if (justify)
            for (std::size_t i = tabEnd_; i < placed_.size(); ++i)
                gaps += placed_[i].kind == Piece::Kind::Blanks && i > tabEnd_ ? 1 : 0;

        PreparedRichLine line;
        double shift = 0;
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            const Placed& p = placed_[i];
            const bool grows = gaps > 0 && i > tabEnd_ && p.kind == Piece::Kind::Blanks;
            const double x = insetX_ + lineStart_ + offset + p.x + shift;
            if (grows) {
                shift += spare / static_cast<double>(gaps);
                continue;  // the gap is room between words, nothing to draw
            }
            PreparedRichRun* last = line.runs.empty() ? nullptr : &line.runs.back();
            if (p.kind == Piece::Kind::Picture) {
                const RichPicture& picture = *p_.runs[p.font].picture;
                line.runs.push_back({{}, fonts_[p.font], x, p.width, picture, twipsToUnits(picture.height)});
            } else if (last && !last->picture && last->font == fonts_[p.font] &&
                       std::abs(last->x + last->width - x) < 1e-9) {
                last->text += p.text;
                last->width += p.width;
            } else {
                line.runs.push_back({p.text, fonts_[p.font], x, p.width, {}, 0});
            }
        }
        line.height = std::max(lh, ascent + descent);
        line.top = top;
        line.baseline = top + (line.height - ascent - descent) / 2 + ascent;
        line.alignment = p_.alignment;
        line.paragraphEnd = ending == Ending::Paragraph;
        top += line.height;
        stacked_.extra += std::max(0.0, kMinCountedLineUnits - line.height);
        out.push_back(std::move(line));
        wrapped_ = ending == Ending::Wrap;
        ++lineNo_;
    }

    const RichParagraph& p_;
    const std::vector<FontSpec>& fonts_;
    double width_, insetX_;
    double maxHeight_;  // lines below it, counted with stacked_, are not laid out
    Stacked& stacked_;
    TextMeasurer& measurer_;
    std::vector<Placed> placed_;
    std::size_t lastFont_;    // of the last piece met: the height of an empty line
    std::size_t tabEnd_ = 0;  // placed_ before it lie left of the line's last tab
    double x_ = 0, lineStart_ = 0;
    bool hasWords_ = false;
    bool wrapped_ = false;  // the line began where the one above was wrapped
    int lineNo_ = 0;
};

}  // namespace

namespace {

double layoutParagraphs(const std::vector<RichParagraph>& paragraphs, BlockFonts& fonts, double width, double insetX,
                        double top, double maxHeight, Stacked& stacked, TextMeasurer& measurer,
                        std::vector<PreparedRichLine>& out);

// A table row: each cell's paragraphs laid out between its edges, less the gap on either
// side; the row as high as its highest cell. Each cell is laid out only as far as the cells
// before it, stacked, leave room below maxHeight.
void layoutRow(const RichParagraph& p, BlockFonts& fonts, double insetX, double& top, double maxHeight,
               Stacked& stacked, TextMeasurer& measurer, std::vector<PreparedRichLine>& out) {
    const RichTableRow& row = *p.row;
    PreparedRichLine line;
    line.top = top;
    line.paragraphEnd = true;
    const double gap = twipsToUnits(row.gap);
    int left = row.left;
    double cellsBottom = top + stacked.extra;  // where the next cell would begin, stacked
    for (const RichTableCell& cell : row.cells) {
        if (cellsBottom > maxHeight) break;
        PreparedRichCell c;
        c.left = insetX + twipsToUnits(left);
        c.width = std::max(0.0, twipsToUnits(cell.right - left));
        c.borderLeft = cell.borderLeft;
        c.borderTop = cell.borderTop;
        c.borderRight = cell.borderRight;
        c.borderBottom = cell.borderBottom;
        if (cell.shading) c.shading = Color{cell.shading->red, cell.shading->green, cell.shading->blue};
        Stacked inCell;
        const double height = layoutParagraphs(cell.paragraphs, fonts, c.width, gap, 0, maxHeight - cellsBottom, inCell,
                                               measurer, c.lines);
        cellsBottom += height + inCell.extra;
        for (PreparedRichLine& l : c.lines)
            for (PreparedRichRun& run : l.runs)
                run.x += c.left;
        line.height = std::max(line.height, height);
        line.cells.push_back(std::move(c));
        left = std::max(left, cell.right);
    }
    if (line.cells.empty()) line.height = measurer.metrics(fonts.of(p.markFormat)).lineHeight;
    line.baseline = top;
    top += line.height;
    stacked.extra = std::max(stacked.extra, cellsBottom - top);
    out.push_back(std::move(line));
}

double layoutParagraphs(const std::vector<RichParagraph>& paragraphs, BlockFonts& fonts, double width, double insetX,
                        double top, double maxHeight, Stacked& stacked, TextMeasurer& measurer,
                        std::vector<PreparedRichLine>& out) {
    for (const RichParagraph& p : paragraphs) {
        if (top + stacked.extra > maxHeight) break;
        if (p.row) {
            layoutRow(p, fonts, insetX, top, maxHeight, stacked, measurer, out);
            continue;
        }
        // The paragraph mark's look comes last: an empty paragraph is as high as it.
        std::vector<FontSpec> runFonts;
        for (const RichRun& run : p.runs)
            runFonts.push_back(fonts.of(run.format));
        runFonts.push_back(fonts.of(p.markFormat));
        RichLineBuilder builder(p, runFonts, width, insetX, maxHeight, stacked, measurer);
        builder.Layout(top, out);
    }
    return top;
}

}  // namespace

double layoutRichText(const RichTextDocument& text, const std::string& defaultFamily, double width, double insetX,
                      double insetY, TextMeasurer& measurer, std::vector<PreparedRichLine>& out, double maxHeight) {
    out.clear();
    BlockFonts fonts(defaultFamily);
    Stacked stacked;
    const double bottom =
        layoutParagraphs(text.paragraphs, fonts, width, insetX, insetY, maxHeight, stacked, measurer, out);
    // Beyond maxHeight only with the cells stacked: the height says so.
    return (bottom + stacked.extra > maxHeight ? bottom + stacked.extra : bottom) + insetY;
}

}  // namespace printing::engine
