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

// Past the last tab stop, tabs go to multiples of this: the RTF default, half an inch.
constexpr double kDefaultTabTwips = 720;

FontSpec fontOf(const RichCharFormat& format, const std::string& defaultFamily) {
    FontSpec f;
    f.family = format.fontFamily.empty() ? defaultFamily : format.fontFamily;
    f.height = PointsToUnits(format.fontSize > 0 ? format.fontSize : RichCharFormat{}.fontSize);
    f.bold = format.bold;
    f.italic = format.italic;
    f.underline = format.underline;
    f.color = {format.color.red, format.color.green, format.color.blue};
    return f;
}

// A word, a stretch of blanks, a tab or a line break, in the look of its run.
struct Piece {
    enum class Kind { Word, Blanks, Tab, Break } kind;
    std::string text;
    std::size_t font;  // index into the paragraph's fonts
};

// A piece placed on the current line; x from the line's start.
struct Placed {
    Piece::Kind kind;
    std::string text;
    std::size_t font;
    double x, width;
};

class RichLineBuilder {
public:
    RichLineBuilder(const RichParagraph& p, const std::vector<FontSpec>& fonts, double width, double insetX,
                    TextMeasurer& measurer)
        : p_(p), fonts_(fonts), width_(width), insetX_(insetX), measurer_(measurer), lastFont_(fonts.size() - 1) {}

    void Layout(double& top, std::vector<PreparedRichLine>& out) {
        top += TwipsToUnits(p_.spaceBefore);
        startLine();
        for (const Piece& piece : split()) {
            lastFont_ = piece.font;
            const FontSpec& font = fonts_[piece.font];
            if (piece.kind == Piece::Kind::Break) {
                finishLine(top, out, Ending::Break);
                startLine();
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
            double w = measurer_.Width(font, piece.text);
            if (piece.kind == Piece::Kind::Blanks) {
                // Blanks that begin a wrapped line go; those after a paragraph or line start stay.
                if (hasWords_ || x_ > 0 || !wrapped_) add(piece.kind, piece.text, piece.font, w);
                continue;
            }
            if (x_ + w > available() && hasWords_) {
                finishLine(top, out, Ending::Wrap);
                startLine();
            }
            // A word wider than a whole line is cut between characters.
            std::string_view rest = piece.text;
            while (x_ + w > available() && !hasWords_ && rest.size() > utf8CharLength(rest, 0)) {
                const std::size_t cut = fittingPrefix(rest, font, available() - x_, measurer_);
                if (cut >= rest.size()) break;
                add(Piece::Kind::Word, std::string(rest.substr(0, cut)), piece.font,
                    measurer_.Width(font, rest.substr(0, cut)));
                finishLine(top, out, Ending::Wrap);
                startLine();
                rest.remove_prefix(cut);
                w = measurer_.Width(font, rest);
            }
            add(Piece::Kind::Word, std::string(rest), piece.font, w);
        }
        finishLine(top, out, Ending::Paragraph);
        top += TwipsToUnits(p_.spaceAfter);
    }

private:
    enum class Ending { Wrap, Break, Paragraph };

    std::vector<Piece> split() const {
        std::vector<Piece> pieces;
        for (std::size_t r = 0; r < p_.runs.size(); ++r) {
            const std::string& t = p_.runs[r].text;
            std::size_t i = 0;
            while (i < t.size()) {
                if (t[i] == '\t' || t[i] == '\n') {
                    pieces.push_back({t[i] == '\t' ? Piece::Kind::Tab : Piece::Kind::Break, {}, r});
                    ++i;
                    continue;
                }
                const bool blank = t[i] == ' ';
                std::size_t j = i;
                while (j < t.size() && t[j] != '\t' && t[j] != '\n' && (t[j] == ' ') == blank)
                    ++j;
                pieces.push_back({blank ? Piece::Kind::Blanks : Piece::Kind::Word, t.substr(i, j - i), r});
                i = j;
            }
        }
        return pieces;
    }

    double firstIndent() const { return lineNo_ == 0 ? TwipsToUnits(p_.firstIndent) : 0.0; }

    double available() const {
        return std::max(0.0, width_ - 2 * insetX_ - TwipsToUnits(p_.leftIndent + p_.rightIndent) - firstIndent());
    }

    double nextTabStop(double at) const {
        for (const int stop : p_.tabStops)
            if (TwipsToUnits(stop) > at + 0.01) return TwipsToUnits(stop);
        const double step = TwipsToUnits(kDefaultTabTwips);
        return (std::floor(at / step + 0.01) + 1) * step;
    }

    void startLine() {
        x_ = 0;
        hasWords_ = false;
        tabEnd_ = 0;
        lineStart_ = TwipsToUnits(p_.leftIndent) + firstIndent();
        placed_.clear();
    }

    void add(Piece::Kind kind, std::string text, std::size_t font, double w) {
        placed_.push_back({kind, std::move(text), font, x_, w});
        if (kind == Piece::Kind::Word) hasWords_ = true;
        x_ += w;
    }

    void finishLine(double& top, std::vector<PreparedRichLine>& out, Ending ending) {
        // Blanks hanging at the end of the line take no room.
        while (!placed_.empty() && placed_.back().kind == Piece::Kind::Blanks)
            placed_.pop_back();
        double ascent = 0, descent = 0, lh = 0;
        auto measure = [&](std::size_t f) {
            const FontMetrics m = measurer_.Metrics(fonts_[f]);
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            lh = std::max(lh, m.lineHeight);
        };
        for (const Placed& p : placed_)
            measure(p.font);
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
            if (last && last->font == fonts_[p.font] && std::abs(last->x + last->width - x) < 1e-9) {
                last->text += p.text;
                last->width += p.width;
            } else {
                line.runs.push_back({p.text, fonts_[p.font], x, p.width});
            }
        }
        line.height = std::max(lh, ascent + descent);
        line.top = top;
        line.baseline = top + (line.height - ascent - descent) / 2 + ascent;
        line.alignment = p_.alignment;
        line.paragraphEnd = ending == Ending::Paragraph;
        top += line.height;
        out.push_back(std::move(line));
        wrapped_ = ending == Ending::Wrap;
        ++lineNo_;
    }

    const RichParagraph& p_;
    const std::vector<FontSpec>& fonts_;
    double width_, insetX_;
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

double LayoutRichText(const RichTextDocument& text, const std::string& defaultFamily, double width, double insetX,
                      double insetY, TextMeasurer& measurer, std::vector<PreparedRichLine>& out) {
    out.clear();
    double top = insetY;
    for (const RichParagraph& p : text.paragraphs) {
        // The paragraph mark's look comes last: an empty paragraph is as high as it.
        std::vector<FontSpec> fonts;
        for (const RichRun& run : p.runs)
            fonts.push_back(fontOf(run.format, defaultFamily));
        fonts.push_back(fontOf(p.markFormat, defaultFamily));
        RichLineBuilder builder(p, fonts, width, insetX, measurer);
        builder.Layout(top, out);
    }
    return top + insetY;
}

}  // namespace printing::engine
