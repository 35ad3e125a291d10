#include "printing/xls/WorkbookStyles.h"

#include <stdexcept>

namespace printing {

WorkbookStyles::WorkbookStyles() : fonts_(1), formats_(1) {}

const WorkbookFont& WorkbookStyles::font(int index) const {
    if (index < 0 || index >= fontCount()) throw std::out_of_range("font index outside the font list");
    return fonts_[static_cast<std::size_t>(index)];
}

WorkbookFont& WorkbookStyles::font(int index) {
    return const_cast<WorkbookFont&>(static_cast<const WorkbookStyles&>(*this).font(index));
}

int WorkbookStyles::appendFont() {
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
    for (int i = 0; i < fontCount(); ++i)
        if (fonts_[static_cast<std::size_t>(i)] == f) return i;
    const int i = appendFont();
    fonts_.back() = f;
    return i;
}

int WorkbookStyles::formatFor(const CellFormat& f) {
    font(f.font);  // refuses a format that names no font
    for (int i = 0; i < formatCount(); ++i)
        if (formats_[static_cast<std::size_t>(i)] == f) return i;
    const int i = appendFormat();
    formats_.back() = f;
    return i;
}

}  // namespace printing
