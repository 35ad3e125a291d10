#pragma once
// One function per BIFF8 record, each named after the record it writes. Every field a
// function does not take is written with the value Excel 97 itself writes by default.

#include "printing/xls/BiffStream.h"
#include "printing/xls/WorkbookStyles.h"

#include <cstdint>
#include <string>

namespace printing::biff {

// Record numbers.
enum : std::uint16_t {
    kBOF = 0x0809,
    kEOF = 0x000A,
    kCODEPAGE = 0x0042,
    kWINDOW1 = 0x003D,
    kFONT = 0x0031,
    kXF = 0x00E0,
    kFORMAT = 0x041E,
    kSTYLE = 0x0293,
    kBOUNDSHEET = 0x0085,
    kSST = 0x00FC,
    kCONTINUE = 0x003C,
    kEXTSST = 0x00FF,
    kDEFAULTROWHEIGHT = 0x0225,
    kDEFCOLWIDTH = 0x0055,
    kCOLINFO = 0x007D,
    kDIMENSIONS = 0x0200,
    kROW = 0x0208,
    kLABELSST = 0x00FD,
    kNUMBER = 0x0203,
    kBLANK = 0x0201,
    kWINDOW2 = 0x023E,
    kMERGEDCELLS = 0x00E5,
};

// Substream kinds of BOF.
enum : std::uint16_t { kGlobalsSubstream = 0x0005, kWorksheetSubstream = 0x0010 };

// Standard height of a row of the default font, in twentieths of a point.
inline constexpr std::uint16_t kDefaultRowHeight = 255;
// The first cell XF: XFs 0..14 are the style XFs every Excel 97 file carries.
inline constexpr std::uint16_t kFirstCellXf = 15;
// Areas in one MERGEDCELLS record; more go into further records.
inline constexpr std::size_t kMergedAreasPerRecord = 1026;

void writeBOF(BiffStream& s, std::uint16_t substream);
void writeEOF(BiffStream& s);
void writeCODEPAGE(BiffStream& s);  // 1200: strings are UTF-16
void writeWINDOW1(BiffStream& s);
void writeFONT(BiffStream& s, const WorkbookFont& font);
// The first index of a number format of the workbook's own; lower ones are built in.
inline constexpr std::uint16_t kFirstOwnNumberFormat = 164;
void writeFORMAT(BiffStream& s, std::uint16_t index, const std::u16string& code);
// A style XF (fStyle set, no parent) or a cell XF with parent style XF 0.
void writeStyleXF(BiffStream& s, std::uint16_t fontIndex, bool fontOnly);
// numberFormat: the index of the format's number format (0: General).
void writeXF(BiffStream& s, std::uint16_t fontIndex, const CellFormat& format, std::uint16_t numberFormat = 0);
void writeSTYLE(BiffStream& s);  // the built-in style "Normal" on XF 0
// Returns the stream offset of the sheet position field, filled in once the sheet is written.
std::size_t writeBOUNDSHEET(BiffStream& s, const std::u16string& name);
void writeDEFAULTROWHEIGHT(BiffStream& s);
void writeDEFCOLWIDTH(BiffStream& s);
void writeCOLINFO(BiffStream& s, std::uint16_t column, std::uint16_t width);
void writeDIMENSIONS(BiffStream& s, std::uint32_t firstRow, std::uint32_t rowsEnd, std::uint16_t firstColumn,
                     std::uint16_t columnsEnd);
// heightTwips < 0: the row keeps the default height.
void writeROW(BiffStream& s, std::uint16_t row, std::uint16_t firstColumn, std::uint16_t columnsEnd, int heightTwips);
void writeLABELSST(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t sstIndex);
void writeNUMBER(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
void writeBLANK(BiffStream& s, std::uint16_t row, std::uint16_t column, std::uint16_t xf);
void writeWINDOW2(BiffStream& s, bool selected);

struct CellRange {
    std::uint16_t firstRow, lastRow, firstColumn, lastColumn;
};
// At most kMergedAreasPerRecord areas.
void writeMERGEDCELLS(BiffStream& s, const CellRange* areas, std::size_t count);

}  // namespace printing::biff
