#pragma once
// Composes RTF text line by line, the way the report blocks of the chromatograms are built:
// every appended line is one paragraph that takes the paragraph format (alignment, first
// indent, tab stops) and the character format (bold, italic, underline, colour) in force
// when it is appended; a range of a line can be re-formatted afterwards. The text is saved
// as Windows-1251 RTF ("\rtf1\ansi\ansicpg1251", font table with "\fcharset204", a colour
// table, one "\pard ... \par" per line, non-ASCII as "\'xx").
//
// The output depends on the content alone: the same lines and formats give the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace measurement {

struct RtfColor {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const RtfColor&) const = default;
};

inline constexpr RtfColor kRtfBlack{0, 0, 0};
inline constexpr RtfColor kRtfRed{255, 0, 0};

struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    RtfColor color = kRtfBlack;
    bool operator==(const RtfCharFormat&) const = default;
};

// A change of some character attributes; the unset ones stay as they are.
struct RtfCharFormatChange {
    std::optional<bool> bold, italic, underline;
    std::optional<RtfColor> color;
};

enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfParaFormat {
    // The rich edit control keeps at most 32 tab stops per paragraph.
    static constexpr std::size_t kMaxTabStops = 32;

    RtfAlignment alignment = RtfAlignment::Left;
    int firstIndent = 0;                   // points
    std::array<int, kMaxTabStops> tabs{};  // points; 0 = no stop in that slot
    bool operator==(const RtfParaFormat&) const = default;
};

class RtfComposer {
public:
    static constexpr std::string_view kDefaultFontName = "Microsoft Sans Serif";
    static constexpr int kDefaultFontSize = 8;  // points, the class library's default size

    explicit RtfComposer(std::string fontName = std::string(kDefaultFontName), int fontSize = kDefaultFontSize);

    // Empties the text and returns both current formats to their defaults.
    void clear();

    // Current character format for the lines appended next.
    const RtfCharFormat& charFormat() const { return char_; }
    void setDefaultCharFormat() { char_ = RtfCharFormat{}; }
    void setBold(bool on) { char_.bold = on; }
    void setItalic(bool on) { char_.italic = on; }
    void setUnderline(bool on) { char_.underline = on; }
    void setColor(RtfColor color) { char_.color = color; }

    // Current paragraph format for the lines appended next.
    const RtfParaFormat& paraFormat() const { return para_; }
    void setAlignment(RtfAlignment a) { para_.alignment = a; }
    void setFirstIndent(int points) { para_.firstIndent = points; }
    // Tab stop `index` at `points` (0 removes it); an index beyond the control's 32 slots is ignored.
    void setTab(std::size_t index, int points);

    // Appends UTF-8 text as lines: each line break ("\r\n", "\n" or "\r") in it starts a new
    // line; a break at the very end ends the last line without adding an empty one, and an empty
    // text adds one empty line. Tabs are kept; other control characters are dropped.
    void addLine(std::string_view utf8);

    std::size_t lineCount() const { return lines_.size(); }
    // Text of line i (UTF-8), empty for an index out of range.
    std::string lineText(std::size_t i) const;
    // Number of characters of line i.
    std::size_t lineLength(std::size_t i) const;
    // Character format of character `pos` of line i; the current format when out of range.
    RtfCharFormat charFormatAt(std::size_t line, std::size_t pos) const;
    RtfParaFormat paraFormatOf(std::size_t line) const;

    // Re-formats characters [start, start + length) of line i; the parts outside the line are ignored.
    void formatRange(std::size_t line, std::size_t start, std::size_t length, const RtfCharFormatChange& change);

    // The whole text as an RTF document.
    std::vector<std::uint8_t> saveRtf() const;

    // The text as an RTF document of at most maxBytes bytes that is still whole: when the full
    // document is longer, the trailing lines that do not fit are left out and the document is
    // closed after the last line kept. When not even the first line fits, that line is cut after
    // the last character that fits. A bound below the empty document (header and closing brace)
    // gives the empty document.
    std::vector<std::uint8_t> saveRtf(std::size_t maxBytes) const;

private:
    struct Line {
        RtfParaFormat para;
        std::u32string text;
        std::vector<RtfCharFormat> formats;  // one per character
    };

    void appendLine(std::u32string text);

    std::string fontName_;
    int fontSize_;
    RtfCharFormat char_;
    RtfParaFormat para_;
    std::vector<Line> lines_;
};

}  // namespace measurement
