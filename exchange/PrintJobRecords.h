#pragma once
// The records of a print job, as both programs see them: the printer record (the whole
// mmf_PRINTER_DATA mapping), the job header at the start of mmf_PROTOCOL, and the
// reference-data report block. Packed, little-endian, Windows-1251 text fields; each
// record is written at the offsets below from a zero-filled buffer. Inside the programs
// the texts are UTF-8.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/ByteRecord.h"
#include "exchange/ControlKind.h"

namespace exchange {

// DEVMODE codes the printer record carries, as the system's printer structure defines them.
namespace devmode {
inline constexpr std::uint32_t DM_ORIENTATION = 0x00000001;
inline constexpr std::uint32_t DM_PAPERSIZE = 0x00000002;
inline constexpr std::uint32_t DM_PAPERLENGTH = 0x00000004;
inline constexpr std::uint32_t DM_PAPERWIDTH = 0x00000008;
inline constexpr std::uint32_t DM_SCALE = 0x00000010;
inline constexpr std::uint32_t DM_COPIES = 0x00000100;
inline constexpr std::uint32_t DM_DEFAULTSOURCE = 0x00000200;
inline constexpr std::uint32_t DM_PRINTQUALITY = 0x00000400;
inline constexpr std::uint32_t DM_COLOR = 0x00000800;
inline constexpr std::uint32_t DM_DUPLEX = 0x00001000;
inline constexpr std::uint32_t DM_YRESOLUTION = 0x00002000;
inline constexpr std::uint32_t DM_TTOPTION = 0x00004000;
inline constexpr std::uint32_t DM_COLLATE = 0x00008000;

inline constexpr std::int16_t DMORIENT_PORTRAIT = 1;
inline constexpr std::int16_t DMORIENT_LANDSCAPE = 2;
inline constexpr std::int16_t DMPAPER_LETTER = 1;
inline constexpr std::int16_t DMPAPER_LEGAL = 5;
inline constexpr std::int16_t DMPAPER_A3 = 8;
inline constexpr std::int16_t DMPAPER_A4 = 9;
inline constexpr std::int16_t DMPAPER_A5 = 11;
inline constexpr std::int16_t DMCOLOR_MONOCHROME = 1;
inline constexpr std::int16_t DMCOLOR_COLOR = 2;
inline constexpr std::int16_t DMDUP_SIMPLEX = 1;
inline constexpr std::int16_t DMDUP_VERTICAL = 2;
inline constexpr std::int16_t DMDUP_HORIZONTAL = 3;
inline constexpr std::int16_t DMCOLLATE_FALSE = 0;
inline constexpr std::int16_t DMCOLLATE_TRUE = 1;
}  // namespace devmode

// Printer index of a job when the system has no printer.
inline constexpr std::int32_t kNoPrinterIndex = -2;

struct INFORM_PRINTER_DATA {
    static constexpr std::size_t kSize = 36;
    enum Offset : std::size_t {
        oPrinterIndex = 0,
        oLandscape = 4,
        oSimplePrint = 5,
        odmFields = 6,
        odmOrientation = 10,  // then the twelve other 16-bit members, 2 bytes apart
        odmCollate = 34,
    };
    // The thirteen 16-bit DEVMODE members in the structure's own order.
    static constexpr int kDevModeValues = 13;
    enum DevModeValue {
        dmOrientation,
        dmPaperSize,
        dmPaperLength,
        dmPaperWidth,
        dmScale,
        dmCopies,
        dmDefaultSource,
        dmPrintQuality,
        dmColor,
        dmDuplex,
        dmYResolution,
        dmTTOption,
        dmCollate
    };

    std::int32_t PrinterIndex = 0;
    std::uint8_t Landscape = 0;
    std::uint8_t SimplePrint = 0;
    std::uint32_t dmFields = 0;
    std::array<std::int16_t, kDevModeValues> dm{};

    base::FixedRecord<kSize> toRecord() const;
    // Reads a record of exactly kSize bytes.
    static INFORM_PRINTER_DATA fromRecord(base::ConstByteView record);
};

// What a job asks the printing program to do; the job header sets one of DoPrint, DoPreview
// and DoExport by it.
enum class PrintAction : std::uint8_t { Print = 0, Preview = 1, Export = 2 };

struct INFORM_PRINT_PROTOCOL {
    static constexpr std::size_t kSize = 788;
    static constexpr std::size_t kPathWidth = 260;
    enum Offset : std::size_t {
        oMarker = 0,
        oReportKind = 1,
        oDoPrint = 2,
        oDoPreview = 3,
        oDoExport = 4,
        oExportFormat = 5,
        oExportFileName = 6,
        oPrintTitleRTF = 266,
        oPrintEndRTF = 267,
        oTitleRTFFileName = 268,
        oEndRTFFileName = 528,
    };

    std::uint8_t Marker = 1;
    std::uint8_t ReportKind = 0;
    std::uint8_t DoPrint = 0;
    std::uint8_t DoPreview = 0;
    std::uint8_t DoExport = 0;
    std::uint8_t ExportFormat = 0;
    std::string ExportFileName;  // UTF-8; at most 259 Windows-1251 bytes are stored
    std::uint8_t PrintTitleRTF = 0;
    std::uint8_t PrintEndRTF = 0;
    std::string TitleRTFFileName;
    std::string EndRTFFileName;

    base::FixedRecord<kSize> toRecord() const;
    static INFORM_PRINT_PROTOCOL fromRecord(base::ConstByteView record);
};

// One component of the procedure, byte for byte as the component table holds it.
struct INFORM_COMPONENT_REF {
    static constexpr std::size_t kSize = 100;
    enum Offset : std::size_t {
        oName = 0,
        oFormula = 25,
        oHasRange2 = 35,
        oRange1Low = 36,
        oRange1High = 44,
        oRange2Low = 52,
        oRange2High = 60,
        oNormSKO = 68,
        oNormDivergence1 = 76,
        oNormDivergence2 = 84,
        oUncertainty = 92,
    };
    static constexpr std::size_t kNameWidth = 25;
    static constexpr std::size_t kFormulaWidth = 10;

    std::string Name;
    std::string Formula;
    std::uint8_t HasRange2 = 0;
    double Range1Low = 0, Range1High = 0, Range2Low = 0, Range2High = 0;
    double NormSKO = 0, NormDivergence1 = 0, NormDivergence2 = 0, Uncertainty = 0;

    void write(base::ByteView record) const;
    static INFORM_COMPONENT_REF read(base::ConstByteView record);
};

struct INFORM_REPORT_COMPONENTS {
    static constexpr std::size_t kSize = 1123;
    static constexpr int kComponents = 7;
    static constexpr int kMixtures = 4;
    static constexpr std::size_t kVersionWidth = 20;
    static constexpr std::size_t kSynonymWidth = 25;
    enum Offset : std::size_t {
        oVersionProgram = 0,
        oCompCount = 20,
        oComponents = 24,
        oSynonyms = 724,
        oMixConc = 899,
    };

    std::string VersionProgram;
    std::int32_t CompCount = 0;
    std::array<INFORM_COMPONENT_REF, kComponents> Components{};
    std::array<std::string, kComponents> Synonyms{};  // at most 24 bytes each are stored
    std::array<std::array<double, kComponents>, kMixtures> MixConc{};

    base::FixedRecord<kSize> toRecord() const;
    static INFORM_REPORT_COMPONENTS fromRecord(base::ConstByteView record);
};

// Where the report blocks of the three result reports keep their row count, and how
// large blocks and rows are: the protocol mapping holds the header, the block and the rows.
struct ReportBlockLayout {
    std::size_t blockSize;
    std::size_t rowCountOffset;
    std::size_t rowSize;
};
// The layout of the report of a calculation; the reference-data report is one block of its own.
ReportBlockLayout reportBlockLayout(CalculationKind kind);
// Most rows a report carries: the printing program holds no more.
inline constexpr std::int32_t kMaxReportRows = 100;

}  // namespace exchange
