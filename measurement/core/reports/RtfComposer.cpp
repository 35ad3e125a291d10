/*
 * Keeps a document as lines of Unicode text, each with its own paragraph format and one character
 * format per character, and writes it out as RTF in code page 1251. addLine splits text into lines
 * under the current formats, and formatRange changes character formats afterwards. saveRtf builds
 * a colour table from the colours in use, then has RtfWriter emit a header and one self-contained
 * paragraph per line. Under a byte limit, whole trailing paragraphs are dropped and the output
 * still ends with its closing brace.
 */
#include "measurement/core/reports/RtfComposer.h"

#include <algorithm>

#include "base/Cp1251.h"

namespace measurement {

namespace {

// The rich edit control's own limit for indents and tab positions (22 inches).
constexpr int kMaxPoints = 1584;

// Points are clamped to [low, 1584]; 2000 becomes 1584.
int boundPoints(int points, int low) { return std::clamp(points, low, kMaxPoints); }

// RTF measures in twips, 20 to the point: 36 points gives "720".
std::string twips(int points) { return std::to_string(points * 20); }

// Character state the RTF reader holds at a point of the document.
struct WrittenState {
    bool bold = false, italic = false, underline = false;
    std::size_t color = 0;  // colour table index; 0 = the reader's automatic colour
};

class RtfWriter {
public:
    // The colour table starts with an empty entry, so \cf0 is the automatic colour and colors_[k]
    // is \cf(k+1). \fs counts half-points, so size 10 gives \fs20. colors_ is a reference, so the
    // vector passed must outlive the writer, as saveRtf's local does.
    RtfWriter(const std::string& fontName, int fontSize, const std::vector<RtfColor>& colors) : colors_(colors) {
        header_ = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 ";
        // The font name goes through the same escaping as text, so a brace or backslash in it
        // cannot break the font table.
        for (const char32_t c : decode(fontName))
            appendChar(header_, c);
        header_ += ";}}\r\n{\\colortbl ;";
        for (const RtfColor& c : colors_)
            header_ += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
                       std::to_string(c.blue) + ";";
        header_ += "}\r\n\\viewkind4\\uc1\r\n";
        plain_ = "\\plain\\f0\\fs" + std::to_string(fontSize * 2);
    }

    const std::string& header() const { return header_; }

    static std::u32string decode(std::string_view utf8) {
        std::u32string out;
        std::size_t pos = 0;
        while (pos < utf8.size())
            out.push_back(base::nextUtf8(utf8, pos));
        return out;
    }

    // Every paragraph restates its character format from the plain one: some readers drop
    // character attributes at a paragraph end, and a paragraph that stands alone can be cut off
    // the end of the document without touching the ones before it.
    std::string paragraphStart(const RtfParaFormat& para, WrittenState& state) const {
        // After \plain the reader is back at plain formatting, so the tracked state is reset to
        // match; otherwise charAtom would skip control words that the reader now needs.
        state = WrittenState{};
        std::string s = "\\pard";
        switch (para.alignment) {
            case RtfAlignment::Left: break;
            case RtfAlignment::Center: s += "\\qc"; break;
            case RtfAlignment::Right: s += "\\qr"; break;
            case RtfAlignment::Justify: s += "\\qj"; break;
        }
        // A zero indent writes nothing; a negative one writes a negative \fi.
        if (para.firstIndent != 0) s += "\\fi" + twips(para.firstIndent);
        // Readers expect the stops in ascending order; slots left at 0 hold no stop.
        std::vector<int> stops;
        for (const int t : para.tabs)
            if (t > 0) stops.push_back(t);
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        for (const int t : stops)
            s += "\\tx" + twips(t);
        // The trailing space ends the last control word, so the first character is not read as
        // part of it.
        return s + plain_ + " ";
    }

    static constexpr std::string_view kParagraphEnd = "\\par\r\n";

    // One character with the control words that bring the reader to its format.
    std::string charAtom(char32_t c, const RtfCharFormat& f, WrittenState& state) const {
        std::string s;
        // Only attributes that differ from the tracked state are written, so a run of equally
        // formatted characters costs one control group at its start.
        if (f.bold != state.bold) s += f.bold ? "\\b" : "\\b0";
        if (f.italic != state.italic) s += f.italic ? "\\i" : "\\i0";
        if (f.underline != state.underline) s += f.underline ? "\\ul" : "\\ulnone";
        const std::size_t color = colorIndex(f.color);
        if (color != state.color) s += "\\cf" + std::to_string(color);
        // The first character of a paragraph always gets a \cf, because colorIndex is at least 1.
        // Example: a bold 'A' gives "\b\cf1 A".
        if (!s.empty()) s += ' ';
        state = {f.bold, f.italic, f.underline, color};
        appendChar(s, c);
        return s;
    }

    static void appendChar(std::string& out, char32_t c) {
        if (c == U'\t') {
            out += "\\tab ";
        } else if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            std::string utf8;
            base::appendUtf8(utf8, c);
            bool ok = true;
            const std::string cp = base::toCp1251(utf8, &ok);
            // A character with a single-byte 1251 form is written as \'hh with two lowercase hex
            // digits.
            if (ok && cp.size() == 1) {
                static constexpr char kHex[] = "0123456789abcdef";
                const auto b = static_cast<unsigned char>(cp[0]);
                out += "\\'";
                out += kHex[b >> 4];
                out += kHex[b & 15];
            } else {
                // Outside the code page: Unicode with '?' for readers that know only the code page.
                appendUnicode(out, c);
            }
        }
    }

private:
    static void appendUnicode(std::string& out, char32_t c) {
        auto unit = [&out](std::uint32_t u) {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) + "?";
        };
        // Beyond the 16-bit range the character becomes a surrogate pair: U+1F600 gives v =
        // 0xF600, then units 0xD83D and 0xDE00.
        if (c > 0xFFFF) {
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            unit(0xD800 + (v >> 10));
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(static_cast<std::uint32_t>(c));
        }
    }

    // Indices are 1-based to match the empty first slot of \colortbl; saveRtf collects every
    // colour a character uses, so each lookup there finds its entry.
    std::size_t colorIndex(const RtfColor& c) const {
        const auto it = std::find(colors_.begin(), colors_.end(), c);
        return static_cast<std::size_t>(it - colors_.begin()) + 1;
    }

    const std::vector<RtfColor>& colors_;
    std::string header_;
    std::string plain_;
};

}  // namespace

RtfComposer::RtfComposer(std::string fontName, int fontSize)
    : fontName_(std::move(fontName)), fontSize_(std::clamp(fontSize, 1, 1638)) {}

void RtfComposer::clear() {
    // The current formats are reset too, so lines added afterwards start from the defaults.
    lines_.clear();
    char_ = RtfCharFormat{};
    para_ = RtfParaFormat{};
}

void RtfComposer::setTab(std::size_t index, int points) {
    // An index past the tab slots is ignored, and negative points become 0, which paragraphStart
    // treats as no stop.
    if (index < para_.tabs.size()) para_.tabs[index] = boundPoints(points, 0);
}

void RtfComposer::appendLine(std::u32string text) {
    Line line;
    line.para = para_;
    // Only the stored copy of the indent is bounded, to ±1584 points; the current format keeps its
    // raw value.
    line.para.firstIndent = boundPoints(para_.firstIndent, -kMaxPoints);
    // Each character starts with the current character format, which formatRange may change later.
    line.formats.assign(text.size(), char_);
    line.text = std::move(text);
    lines_.push_back(std::move(line));
}

void RtfComposer::addLine(std::string_view utf8) {
    const std::u32string all = RtfWriter::decode(utf8);
    std::u32string current;
    // Example: "a\r\nb" gives the lines a and b. "a\n" gives only a, since pending turns false at
    // the last character. An empty string still appends one empty line.
    bool pending = true;  // a line has been started and not yet appended
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if (c == U'\r' || c == U'\n') {
            // A CR LF pair counts as one break, and a lone CR or LF each ends a line.
            if (c == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
            appendLine(std::move(current));
            current.clear();
            pending = i + 1 < all.size();
        } else if (c == U'\t' || c >= 0x20) {
            current.push_back(c);
        }
    }
    if (pending) appendLine(std::move(current));
}

std::string RtfComposer::lineText(std::size_t i) const {
    std::string out;
    if (i < lines_.size())
        for (const char32_t c : lines_[i].text)
            base::appendUtf8(out, c);
    return out;
}

std::size_t RtfComposer::lineLength(std::size_t i) const { return i < lines_.size() ? lines_[i].text.size() : 0; }

RtfCharFormat RtfComposer::charFormatAt(std::size_t line, std::size_t pos) const {
    // Outside the text the current format is returned, the one the next added line would get.
    if (line < lines_.size() && pos < lines_[line].formats.size()) return lines_[line].formats[pos];
    return char_;
}

RtfParaFormat RtfComposer::paraFormatOf(std::size_t line) const {
    return line < lines_.size() ? lines_[line].para : para_;
}

void RtfComposer::formatRange(std::size_t line, std::size_t start, std::size_t length,
                              const RtfCharFormatChange& change) {
    if (line >= lines_.size()) return;
    auto& formats = lines_[line].formats;
    // The range is cut to the line: a start at or past its end touches nothing, and min(length,
    // size - start) keeps a huge length from overflowing.
    const std::size_t end = start >= formats.size() ? start : start + std::min(length, formats.size() - start);
    for (std::size_t i = start; i < end; ++i) {
        RtfCharFormat& f = formats[i];
        // Only members the change sets are applied; unset ones keep each character's own value.
        if (change.bold) f.bold = *change.bold;
        if (change.italic) f.italic = *change.italic;
        if (change.underline) f.underline = *change.underline;
        if (change.color) f.color = *change.color;
    }
}

// SIZE_MAX as the limit means the document is never shortened.
std::vector<std::uint8_t> RtfComposer::saveRtf() const { return saveRtf(SIZE_MAX); }

std::vector<std::uint8_t> RtfComposer::saveRtf(std::size_t maxBytes) const {
    // Colours in the order of their first use, so equal content gives an equal table.
    std::vector<RtfColor> colors;
    // A colour used only by dropped trailing lines still keeps its entry in the table.
    for (const Line& line : lines_)
        for (const RtfCharFormat& f : line.formats)
            if (std::find(colors.begin(), colors.end(), f.color) == colors.end()) colors.push_back(f.color);

    const RtfWriter writer(fontName_, fontSize_, colors);
    std::string out = writer.header();
    constexpr std::size_t kClose = 1;  // the final '}'
    // Room for the final brace is reserved in every test, so any paragraph that is added leaves
    // space to close the document.
    auto fits = [&](std::size_t more) { return out.size() + more + kClose <= maxBytes; };

    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        // State is kept per paragraph because paragraphStart puts the reader back at \plain.
        WrittenState state;
        std::string para = writer.paragraphStart(line.para, state);
        const std::size_t startSize = para.size();
        std::size_t whole = line.text.size();  // characters kept
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const std::string atom = writer.charAtom(line.text[i], line.formats[i], state);
            // For the first line only, this remembers the first character whose atom would
            // overflow. Example: with room for ten atoms, whole becomes 10.
            if (n == 0 && whole == line.text.size() &&
                !fits(para.size() + atom.size() + RtfWriter::kParagraphEnd.size()))
                whole = i;  // where the first line would have to be cut
            para += atom;
        }
        para += RtfWriter::kParagraphEnd;
        // Later lines go in whole or not at all, and the loop stops at the first that does not
        // fit, so no shorter line is written after a gap.
        if (fits(para.size())) {
            out += para;
            continue;
        }
        // Not even the first line fits: keep as much of it as does, still as a whole paragraph.
        if (n == 0 && fits(startSize + RtfWriter::kParagraphEnd.size())) {
            WrittenState cut;
            // The paragraph is rebuilt with a fresh state, because the atoms made above carry
            // state changes for the whole line.
            out += writer.paragraphStart(line.para, cut);
            for (std::size_t i = 0; i < whole; ++i)
                out += writer.charAtom(line.text[i], line.formats[i], cut);
            out += RtfWriter::kParagraphEnd;
        }
        break;
    }
    // The closing brace is written on every path, so the output is a closed document even when
    // lines were dropped.
    out += '}';
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

}  // namespace measurement
