/*
 * Holds a workbook's font list and cell format list, each opening with a default entry at index 0,
 * and maps RGB colours onto the standard palette. Entries are reached by range-checked index and
 * appended under a fixed cap. fontFor and formatFor reuse an equal entry before appending a new
 * one, and formatFor needs its font index to be in the font list already.
 */
#include "printing/xls/WorkbookStyles.h"

#include <array>
#include <stdexcept>

namespace printing {

namespace palette {

std::uint16_t nearest(std::uint32_t rgb) {
    // The standard colours of Excel 97, entries 8 to 63.
    static constexpr std::array<std::uint32_t, 56> kStandard = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
        0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
        0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
        0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
        0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::size_t best = 0;
    // -1 marks that nothing is measured yet, so the first entry is always taken. A later entry
    // wins only when it is strictly closer, so a tie keeps the lower index.
    long bestDistance = -1;
    for (std::size_t i = 0; i < kStandard.size(); ++i) {
        long d = 0;
        for (const int shift : {16, 8, 0}) {
            const long delta = channel(rgb, shift) - channel(kStandard[i], shift);
            d += delta * delta;
        }
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // The table starts at palette entry 8: 0xFFFFFF matches table position 1 exactly and gives 9,
    // which is palette::White.
    return static_cast<std::uint16_t>(8 + best);
}

}  // namespace palette

// Index 0 of each list always exists, and default format 0 names font 0.
WorkbookStyles::WorkbookStyles() : fonts_(1), formats_(1) {}

const WorkbookFont& WorkbookStyles::font(int index) const {
    if (index < 0 || index >= fontCount()) throw std::out_of_range("font index outside the font list");
    return fonts_[static_cast<std::size_t>(index)];
}

WorkbookFont& WorkbookStyles::font(int index) {
    return const_cast<WorkbookFont&>(static_cast<const WorkbookStyles&>(*this).font(index));
}

int WorkbookStyles::appendFont() {
    // Throws at the cap before adding anything, so the list is left unchanged.
    if (fontCount() >= kMaxFonts) throw std::length_error("too many fonts in the workbook");
    fonts_.emplace_back();
    return fontCount() - 1;
}

const CellFormat& WorkbookStyles::format(int index) const {
    if (index < 0 || index >= formatCount()) throw std::out_of_range("format index outside the format list");
    return formats_[static_cast<std::size_t>(index)];
}

CellFormat& WorkbookStyles::format(int index) {
    return const_cast<CellFormat&>(static_cast<const WorkbookStyles&>(*this).format(index));
}

int WorkbookStyles::appendFormat() {
    if (formatCount() >= kMaxFormats) throw std::length_error("too many cell formats in the workbook");
    formats_.emplace_back();
    return formatCount() - 1;
}

int WorkbookStyles::fontFor(const WorkbookFont& f) {
    // Compares every field of the font and takes the first equal entry, so repeated requests share
    // one index.
    for (int i = 0; i < fontCount(); ++i)
        if (fonts_[static_cast<std::size_t>(i)] == f) return i;
    const int i = appendFont();
    fonts_.back() = f;
    return i;
}

int WorkbookStyles::formatFor(const CellFormat& f) {
    // Checked before the search, so a format whose font index lies outside the list throws and
    // nothing is appended.
    font(f.font);  // refuses a format that names no font
    for (int i = 0; i < formatCount(); ++i)
        if (formats_[static_cast<std::size_t>(i)] == f) return i;
    const int i = appendFormat();
    formats_.back() = f;
    return i;
}

}  // namespace printing
