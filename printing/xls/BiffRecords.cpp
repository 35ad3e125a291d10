#include "printing/xls/BiffRecords.h"

#include <stdexcept>

namespace printing::biff {

void writeBOF(BiffStream& s, std::uint16_t substream) {
    s.beginRecord(kBOF);
    s.u16(0x0600);  // BIFF8
    s.u16(substream);
    s.u16(0x0DBB);  // build and year of Excel 97
    s.u16(0x07CC);
    s.u32(0);       // file history flags
    s.u32(0x0006);  // lowest BIFF version that can read the file
    s.endRecord();
}

void writeEOF(BiffStream& s) {
    s.beginRecord(kEOF);
    s.endRecord();
}

void writeCODEPAGE(BiffStream& s) {
    s.beginRecord(kCODEPAGE);
    s.u16(1200);
    s.endRecord();
}

void writeWINDOW1(BiffStream& s) {
    s.beginRecord(kWINDOW1);
    s.u16(0);  // window position and size, in twips
    s.u16(0);
    s.u16(0x4000);
    s.u16(0x2000);
    s.u16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    s.u16(0);       // active sheet
    s.u16(0);       // first visible tab
    s.u16(1);       // selected sheets
    s.u16(0x0258);  // tab bar width, per mille
    s.endRecord();
}

void writeFONT(BiffStream& s, const WorkbookFont& font) {
    const std::u16string name = toUtf16(font.name);
    if (name.empty() || name.size() > 31) throw std::invalid_argument("font name must have 1 to 31 characters");
    if (font.height < 20 || font.height > 8180) throw std::invalid_argument("font size outside 1..409 pt");
    s.beginRecord(kFONT);
    s.u16(font.height);
    // Bit 0 repeats the weight's boldness, as Excel writes it; some readers look only there.
    s.u16(static_cast<std::uint16_t>((font.bold ? 0x0001 : 0) | (font.italic ? 0x0002 : 0)));
    s.u16(font.colour);
    s.u16(font.bold ? 700 : 400);
    s.u16(0);  // no super- or subscript
    s.u8(static_cast<std::uint8_t>(font.underline));
    s.u8(2);    // family: swiss (sans serif)
    s.u8(204);  // Cyrillic character set: every text of these workbooks is Russian
    s.u8(0);
    s.unicodeString8(name);
    s.endRecord();
}

namespace {
// The attribute groups of an XF, in its "used attributes" bits.
constexpr std::uint8_t kAtrNumber = 0x04, kAtrFont = 0x08, kAtrAlignment = 0x10, kAtrBorder = 0x20, kAtrPattern = 0x40,
                       kAtrProtection = 0x80;

void xfBody(BiffStream& s, std::uint16_t fontIndex, std::uint16_t typeAndParent, std::uint8_t alignment,
            std::uint8_t usedAttributes, std::uint8_t borders = 0, std::uint16_t borderColour = 0,
            std::uint16_t numberFormat = 0) {
    s.beginRecord(kXF);
    s.u16(fontIndex);
    s.u16(numberFormat);
    s.u16(typeAndParent);
    s.u8(alignment);
    s.u8(0);  // no rotation
    s.u8(0);  // no indent, shrink or reading order
    s.u8(usedAttributes);
    // Line styles (1: thin) of left, right, top and bottom, then the colours of left and
    // right; the next word starts with the colours of top and bottom.
    const auto line = [borders](std::uint8_t side, int shift) {
        return (borders & side) != 0 ? std::uint32_t{1} << shift : 0u;
    };
    const std::uint32_t colour = borders != 0 ? borderColour & 0x7Fu : 0u;
    s.u32(line(border::Left, 0) | line(border::Right, 4) | line(border::Top, 8) | line(border::Bottom, 12) |
          colour << 16 | colour << 23);
    s.u32(colour | colour << 7);
    s.u16(0x20C0);  // pattern colours: system foreground 64 and background 65, no fill
    s.endRecord();
}
}  // namespace

void writeStyleXF(BiffStream& s, std::uint16_t fontIndex, bool fontOnly) {
    // Locked, style XF, parent field 0xFFF. The style XFs after "Normal" carry only a font
    // and mark every other group as not set, as Excel writes them.
    const std::uint8_t ignored =
        fontOnly ? (kAtrNumber | kAtrAlignment | kAtrBorder | kAtrPattern | kAtrProtection) : 0;
    xfBody(s, fontIndex, 0xFFF5, 0x20, ignored);
}

void writeFORMAT(BiffStream& s, std::uint16_t index, const std::u16string& code) {
    if (code.size() > 255) throw std::length_error("number format too long");
    s.beginRecord(kFORMAT);
    s.u16(index);
    // An XLUnicodeString: a 16-bit character count.
    s.u16(static_cast<std::uint16_t>(code.size()));
    s.u8(1);
    s.characters(code, 0, code.size(), true);
    s.endRecord();
}

void writeXF(BiffStream& s, std::uint16_t fontIndex, const CellFormat& format, std::uint16_t numberFormat) {
    const std::uint8_t alignment =
        static_cast<std::uint8_t>(static_cast<unsigned>(format.horizontal) | (format.wrap ? 0x08u : 0u) |
                                  (static_cast<unsigned>(format.vertical) << 4));
    // A cell XF that sets a group must say so, or readers take that group from "Normal".
    const std::uint8_t used = kAtrNumber | kAtrFont | kAtrAlignment | kAtrBorder | kAtrPattern | kAtrProtection;
    if (format.borders > (border::Left | border::Top | border::Right | border::Bottom) ||
        (format.borders != 0 && (format.borderColour < 8 || format.borderColour > 63)))
        throw std::invalid_argument("border lines or colour outside the palette");
    xfBody(s, fontIndex, 0x0001, alignment, used, format.borders, format.borderColour, numberFormat);
}

void writeSTYLE(BiffStream& s) {
    s.beginRecord(kSTYLE);
    s.u16(0x8000);  // built-in style on XF 0
    s.u8(0);        // "Normal"
    s.u8(0xFF);
    s.endRecord();
}

std::size_t writeBOUNDSHEET(BiffStream& s, const std::u16string& name) {
    s.beginRecord(kBOUNDSHEET);
    const std::size_t positionField = s.size();
    s.u32(0);
    s.u8(0);  // visible
    s.u8(0);  // worksheet
    s.unicodeString8(name);
    s.endRecord();
    return positionField;
}

void writeDEFAULTROWHEIGHT(BiffStream& s) {
    s.beginRecord(kDEFAULTROWHEIGHT);
    s.u16(0);
    s.u16(kDefaultRowHeight);
    s.endRecord();
}

void writeDEFCOLWIDTH(BiffStream& s) {
    s.beginRecord(kDEFCOLWIDTH);
    s.u16(8);
    s.endRecord();
}

void writeCOLINFO(BiffStream& s, std::uint16_t column, std::uint16_t width) {
    s.beginRecord(kCOLINFO);
    s.u16(column);
    s.u16(column);
    s.u16(width);
    s.u16(kFirstCellXf);
    s.u16(0x0002);  // width set by the user
    s.u16(0);
    s.endRecord();
}

void writeDIMENSIONS(BiffStream& s, std::uint32_t firstRow, std::uint32_t rowsEnd, std::uint16_t firstColumn,
                     std::uint16_t columnsEnd) {
    s.beginRecord(kDIMENSIONS);
    s.u32(firstRow);
    s.u32(rowsEnd);
    s.u16(firstColumn);
    s.u16(columnsEnd);
    s.u16(0);
    s.endRecord();
}

void writeROW(BiffStream& s, std::uint16_t row, std::uint16_t firstColumn, std::uint16_t columnsEnd, int heightTwips) {
    const bool custom = heightTwips >= 0;
    s.beginRecord(kROW);
    s.u16(row);
    s.u16(firstColumn);
    s.u16(columnsEnd);
    s.u16(custom ? static_cast<std::uint16_t>(heightTwips) : static_cast<std::uint16_t>(0x8000 | kDefaultRowHeight));
    s.u16(0);
    s.u16(0);
    s.u32(custom ? 0x0140u : 0x0100u);  // 0x40: height differs from the font's
    s.endRecord();
}

void writeLABELSST(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t sstIndex) {
    s.beginRecord(kLABELSST);
    s.u16(row);
    s.u16(column);
    s.u16(xf);
    s.u32(sstIndex);
    s.endRecord();
}

void writeNUMBER(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
    s.beginRecord(kNUMBER);
    s.u16(row);
    s.u16(column);
    s.u16(xf);
    s.f64(value);
    s.endRecord();
}

void writeBLANK(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf) {
    s.beginRecord(kBLANK);
    s.u16(row);
    s.u16(column);
    s.u16(xf);
    s.endRecord();
}

void writeWINDOW2(BiffStream& s, bool selected) {
    s.beginRecord(kWINDOW2);
    // Grid lines, headers, zero values, automatic grid colour, outline symbols; the
    // selected sheet is also the one shown.
    s.u16(selected ? 0x06B6 : 0x00B6);
    s.u16(0);   // top row
    s.u16(0);   // left column
    s.u32(64);  // grid colour: system window text
    s.u16(0);
    s.u16(0);
    s.u32(0);
    s.endRecord();
}

void writeMERGEDCELLS(BiffStream& s, const CellRange* areas, std::size_t count) {
    if (count > kMergedAreasPerRecord) throw std::logic_error("too many areas for one MERGEDCELLS record");
    s.beginRecord(kMERGEDCELLS);
    s.u16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        s.u16(areas[i].firstRow);
        s.u16(areas[i].lastRow);
        s.u16(areas[i].firstColumn);
        s.u16(areas[i].lastColumn);
    }
    s.endRecord();
}

}  // namespace printing::biff
