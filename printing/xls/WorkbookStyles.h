#pragma once
// The font list and the cell format list of a workbook. Index 0 of each is the
// workbook's default (Arial 10 pt, General alignment, bottom); cells that are given no
// format use format 0.

#include <cstdint>
#include <string>
#include <vector>

namespace printing {

// Colour indexes of the standard Excel 97 palette.
namespace palette {
inline constexpr std::uint16_t Black = 8;
inline constexpr std::uint16_t White = 9;
inline constexpr std::uint16_t Red = 10;
inline constexpr std::uint16_t Green = 11;
inline constexpr std::uint16_t Blue = 12;
// The window text colour: what a font has until a colour is chosen.
inline constexpr std::uint16_t Automatic = 0x7FFF;
// The entry of the standard palette (8..63) nearest to a colour 0xRRGGBB.
std::uint16_t nearest(std::uint32_t rgb);
}  // namespace palette

// Thin lines on the sides of a cell.
namespace border {
inline constexpr std::uint8_t Left = 1;
inline constexpr std::uint8_t Top = 2;
inline constexpr std::uint8_t Right = 4;
inline constexpr std::uint8_t Bottom = 8;
}  // namespace border

enum class Underline : std::uint8_t { None = 0, Single = 1, Double = 2 };
enum class HorizontalAlignment : std::uint8_t { General = 0, Left = 1, Centre = 2, Right = 3 };
enum class VerticalAlignment : std::uint8_t { Top = 0, Centre = 1, Bottom = 2 };

struct WorkbookFont {
    std::string name = "Arial";
    std::uint16_t height = 200;  // twentieths of a point
    bool bold = false;
    bool italic = false;
    Underline underline = Underline::None;
    std::uint16_t colour = palette::Automatic;

    void setSizePoints(int points) { height = static_cast<std::uint16_t>(points * 20); }
    bool operator==(const WorkbookFont&) const = default;
};

struct CellFormat {
    int font = 0;  // index into the font list
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    std::uint8_t borders = 0;                     // border:: bits
    std::uint16_t borderColour = palette::Black;  // a palette index 8..63
    // How a number shows ("0.00", "0."); empty: General.
    std::string numberFormat;

    bool operator==(const CellFormat&) const = default;
};

class WorkbookStyles {
public:
    // Excel 97 keeps at most 4050 cell formats (beside its 16 built-in ones) and 507 fonts.
    static constexpr int kMaxFonts = 507;
    static constexpr int kMaxFormats = 4000;

    WorkbookStyles();

    int fontCount() const { return static_cast<int>(fonts_.size()); }
    const WorkbookFont& font(int index) const;
    WorkbookFont& font(int index);
    // Appends a new default font and returns its index.
    int appendFont();

    int formatCount() const { return static_cast<int>(formats_.size()); }
    const CellFormat& format(int index) const;
    CellFormat& format(int index);
    // Appends a new default format and returns its index.
    int appendFormat();

    // Index of an equal font or format, appended when there is none yet. Used where a
    // single cell's look is changed, so repeated changes share one entry.
    int fontFor(const WorkbookFont& f);
    int formatFor(const CellFormat& f);

private:
    std::vector<WorkbookFont> fonts_;
    std::vector<CellFormat> formats_;
};

}  // namespace printing
