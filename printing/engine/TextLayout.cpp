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

std::string rtrimBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The longest head of `s` (one character at least) not wider than maxWidth.
std::size_t fittingPrefix(std::string_view s, const FontSpec& font, double maxWidth, TextMeasurer& measurer) {
    std::size_t end = utf8CharLength(s, 0);
    while (end < s.size()) {
        const std::size_t next = end + utf8CharLength(s, end);
        if (measurer.Width(font, s.substr(0, next)) > maxWidth) break;
        end = next;
    }
    return end;
}

void breakParagraph(std::string_view p, const FontSpec& font, double maxWidth, double wordLimit, TextMeasurer& measurer,
                    std::vector<std::string>& out) {
    std::string line;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t j = i;
        while (j < p.size() && p[j] == ' ')
            ++j;
        std::size_t k = j;
        while (k < p.size() && p[k] != ' ')
            ++k;
        std::string candidate = line;
        candidate.append(p.substr(i, k - i));
        if (measurer.Width(font, candidate) <= maxWidth) {
            line = std::move(candidate);
            i = k;
            continue;
        }
        if (line.find_first_not_of(' ') != std::string::npos) {
            // The word goes to the next line; the blanks before it go nowhere.
            out.push_back(rtrimBlanks(std::move(line)));
            line.clear();
            i = j;
            continue;
        }
        // A word too wide for a line of its own: cut between characters.
        line = std::move(candidate);
        i = k;
        while (measurer.Width(font, line) > wordLimit) {
            const std::size_t cut = fittingPrefix(line, font, wordLimit, measurer);
            if (cut >= line.size()) break;
            out.push_back(line.substr(0, cut));
            line.erase(0, cut);
        }
    }
    out.push_back(rtrimBlanks(std::move(line)));
}

}  // namespace

std::vector<std::string> BreakText(std::string_view text, const FontSpec& font, double maxWidth, bool wordWrap,
                                   TextMeasurer& measurer, double wordLimit) {
    wordLimit = std::max(wordLimit, maxWidth);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string paragraph(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
        if (!wordWrap || maxWidth <= 0 || measurer.Width(font, paragraph) <= maxWidth)
            lines.push_back(std::move(paragraph));
        else
            breakParagraph(paragraph, font, maxWidth, wordLimit, measurer, lines);
        if (end == std::string_view::npos) break;
        pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

double PlaceTextLines(const std::vector<std::string>& lines, const FontSpec& font, double width, double height,
                      double insetX, double insetY, HAlign halign, VAlign valign, TextMeasurer& measurer,
                      std::vector<PreparedTextLine>& out) {
    const FontMetrics m = measurer.Metrics(font);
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
        line.width = text.empty() ? 0 : measurer.Width(font, text);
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

FontSpec fontOfRun(const RichRun& run) {
    FontSpec f;
    f.family = run.fontName.empty() ? "Arial" : run.fontName;
    f.height = PointsToUnits(run.fontSize > 0 ? run.fontSize : kDefaultRichFontSize);
    f.bold = run.bold;
    f.italic = run.italic;
    f.underline = run.underline;
    f.color = run.color;
    return f;
}

// A word, a stretch of blanks or a tab, in the look of its run.
struct Piece {
    enum class Kind { Word, Blanks, Tab } kind;
    std::string text;
    std::size_t font;  // index into the paragraph's fonts
};

class RichLineBuilder {
public:
    RichLineBuilder(const RichParagraph& p, const std::vector<FontSpec>& fonts, double width, double insetX,
                    TextMeasurer& measurer)
        : p_(p), fonts_(fonts), width_(width), insetX_(insetX), measurer_(measurer) {}

    void Layout(double& top, std::vector<PreparedRichLine>& out) {
        std::vector<Piece> pieces = split();
        startLine();
        for (Piece& piece : pieces) {
            const FontSpec& font = fonts_[piece.font];
            if (piece.kind == Piece::Kind::Tab) {
                double stop = nextTabStop(lineStart_ + x_);
                if (stop - lineStart_ > available() && hasWords_) {
                    finishLine(top, out, false);
                    startLine();
                    stop = nextTabStop(lineStart_ + x_);
                }
                // A stop beyond the line's end moves nothing.
                if (stop - lineStart_ <= available()) x_ = stop - lineStart_;
                continue;
            }
            double w = measurer_.Width(font, piece.text);
            if (piece.kind == Piece::Kind::Blanks) {
                if (hasWords_ || x_ > 0 || lineNo_ == 0) add(piece, w);
                continue;
            }
            if (x_ + w > available() && hasWords_) {
                finishLine(top, out, false);
                startLine();
            }
            // A word wider than a whole line is cut between characters.
            std::string_view rest = piece.text;
            while (x_ + w > available() && !hasWords_ && rest.size() > utf8CharLength(rest, 0)) {
                const std::size_t cut = fittingPrefix(rest, font, available() - x_, measurer_);
                if (cut >= rest.size()) break;
                add({Piece::Kind::Word, std::string(rest.substr(0, cut)), piece.font},
                    measurer_.Width(font, rest.substr(0, cut)));
                finishLine(top, out, false);
                startLine();
                rest.remove_prefix(cut);
                w = measurer_.Width(font, rest);
            }
            add({Piece::Kind::Word, std::string(rest), piece.font}, w);
        }
        finishLine(top, out, true);
    }

private:
    std::vector<Piece> split() const {
        std::vector<Piece> pieces;
        for (std::size_t r = 0; r < p_.runs.size(); ++r) {
            const std::string& t = p_.runs[r].text;
            std::size_t i = 0;
            while (i < t.size()) {
                if (t[i] == '\t') {
                    pieces.push_back({Piece::Kind::Tab, "\t", r});
                    ++i;
                    continue;
                }
                const bool blank = t[i] == ' ';
                std::size_t j = i;
                while (j < t.size() && t[j] != '\t' && (t[j] == ' ') == blank)
                    ++j;
                pieces.push_back({blank ? Piece::Kind::Blanks : Piece::Kind::Word, t.substr(i, j - i), r});
                i = j;
            }
        }
        return pieces;
    }

    double available() const {
        return std::max(0.0, width_ - 2 * insetX_ - PointsToUnits(p_.leftIndent + p_.rightIndent) -
                                 (lineNo_ == 0 ? PointsToUnits(p_.firstIndent) : 0.0));
    }

    double nextTabStop(double at) const {
        for (const double stop : p_.tabStops)
            if (PointsToUnits(stop) > at + 0.01) return PointsToUnits(stop);
        const double step = PointsToUnits(kDefaultTabWidthPoints);
        return (std::floor(at / step + 0.01) + 1) * step;
    }

    void startLine() {
        x_ = 0;
        hasWords_ = false;
        lineStart_ = PointsToUnits(p_.leftIndent) + (lineNo_ == 0 ? PointsToUnits(p_.firstIndent) : 0.0);
        current_ = {};
    }

    void add(const Piece& piece, double w) {
        if (!current_.runs.empty() && currentFonts_.back() == piece.font &&
            std::abs(current_.runs.back().x + current_.runs.back().width - x_) < 1e-9) {
            current_.runs.back().text += piece.text;
            current_.runs.back().width += w;
        } else {
            current_.runs.push_back({piece.text, fonts_[piece.font], x_, w});
            currentFonts_.push_back(piece.font);
        }
        if (piece.kind == Piece::Kind::Word) {
            hasWords_ = true;
            contentEnd_ = x_ + w;
        }
        x_ += w;
    }

    void finishLine(double& top, std::vector<PreparedRichLine>& out, bool paragraphEnd) {
        PreparedRichLine line = std::move(current_);
        double ascent = 0, descent = 0, lh = 0;
        std::vector<std::size_t> used = currentFonts_;
        if (used.empty()) used.push_back(0);
        for (const std::size_t f : used) {
            const FontMetrics m = measurer_.Metrics(fonts_[f]);
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            lh = std::max(lh, m.lineHeight);
        }
        // Blanks hanging at the end of the line take no room.
        while (!line.runs.empty() && line.runs.back().text.find_first_not_of(' ') == std::string::npos) {
            line.runs.pop_back();
        }
        const double contentWidth = hasWords_ ? contentEnd_ : 0.0;
        double offset = 0;
        if (p_.alignment == RichAlignment::Center) offset = (available() - contentWidth) / 2;
        if (p_.alignment == RichAlignment::Right) offset = available() - contentWidth;
        for (PreparedRichRun& run : line.runs)
            run.x += insetX_ + lineStart_ + offset;
        line.height = std::max(lh, ascent + descent);
        line.top = top;
        line.baseline = top + (line.height - ascent - descent) / 2 + ascent;
        line.alignment = p_.alignment;
        line.paragraphEnd = paragraphEnd;
        top += line.height;
        out.push_back(std::move(line));
        currentFonts_.clear();
        contentEnd_ = 0;
        ++lineNo_;
    }

    const RichParagraph& p_;
    const std::vector<FontSpec>& fonts_;
    double width_, insetX_;
    TextMeasurer& measurer_;
    PreparedRichLine current_;
    std::vector<std::size_t> currentFonts_;
    double x_ = 0, lineStart_ = 0, contentEnd_ = 0;
    bool hasWords_ = false;
    int lineNo_ = 0;
};

}  // namespace

double LayoutRichText(const RichText& text, double width, double insetX, double insetY, TextMeasurer& measurer,
                      std::vector<PreparedRichLine>& out) {
    out.clear();
    double top = insetY;
    for (const RichParagraph& p : text.paragraphs) {
        std::vector<FontSpec> fonts;
        for (const RichRun& run : p.runs)
            fonts.push_back(fontOfRun(run));
        if (fonts.empty()) fonts.push_back(fontOfRun(RichRun{}));
        RichLineBuilder(p, fonts, width, insetX, measurer).Layout(top, out);
    }
    return top + insetY;
}

}  // namespace printing::engine
