#pragma once
// The export formats of a report: the number the state file keeps and the job header
// carries, and what each program needs to know of each format. A new format is one row of
// kExportFormats and one writer registered in the printing program.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace exchange {

enum class ExportFormat : std::uint8_t {
    PreparedReport = 0,  // the prepared pages whole, a file the preview opens again
    Pdf = 1,
    Html = 2,
    Rtf = 3,
    Spreadsheet = 4,    // an Excel 97 workbook of the prepared pages
    Ods = 5,            // an OpenDocument spreadsheet of the prepared pages
    ExcelWorkbook = 6,  // the Excel 97 workbook of the report kind, from the job's records
};

struct ExportFormatInfo {
    ExportFormat format;
    std::string_view extension;    // of the file, without its point
    std::string_view filterLabel;  // the save dialog's label; its runs of blanks line the masks up
    std::string_view filterMask;
    bool readsTitleEndRtf;  // an export in it reads and prints the title and end RTF blocks
    bool marksLongTexts;    // long texts get the add-on of the spreadsheet filter
};

// One row per format, in the order of the numbers (the save dialog's filter index is the
// number + 1).
inline constexpr std::array<ExportFormatInfo, 7> kExportFormats = {{
    {.format = ExportFormat::PreparedReport,
     .extension = "fp3",
     .filterLabel = "Отчет                                  (*.fp3) ",
     .filterMask = "*.fp3",
     .readsTitleEndRtf = true,
     .marksLongTexts = false},
    {.format = ExportFormat::Pdf,
     .extension = "pdf",
     .filterLabel = "Текстовый                         (*.pdf)",
     .filterMask = "*.pdf",
     .readsTitleEndRtf = true,
     .marksLongTexts = false},
    {.format = ExportFormat::Html,
     .extension = "htm",
     .filterLabel = "Интернет                            (*.htm)",
     .filterMask = "*.htm",
     .readsTitleEndRtf = false,
     .marksLongTexts = false},
    {.format = ExportFormat::Rtf,
     .extension = "rtf",
     .filterLabel = "WinWord                             (*.rtf)",
     .filterMask = "*.rtf",
     .readsTitleEndRtf = true,
     .marksLongTexts = false},
    {.format = ExportFormat::Spreadsheet,
     .extension = "xls",
     .filterLabel = "Excel                                   (*.xls)",
     .filterMask = "*.xls",
     .readsTitleEndRtf = false,
     .marksLongTexts = true},
    {.format = ExportFormat::Ods,
     .extension = "ods",
     .filterLabel = "Open Office Calc                 (*.ods)",
     .filterMask = "*.ods",
     .readsTitleEndRtf = false,
     .marksLongTexts = false},
    {.format = ExportFormat::ExcelWorkbook,
     .extension = "xls",
     .filterLabel = "Excel  табличный               (*.xls)",
     .filterMask = "*.xls",
     .readsTitleEndRtf = false,
     .marksLongTexts = false},
}};

inline constexpr std::size_t kExportFormatCount = kExportFormats.size();
// The highest format number; a larger one (an old or damaged state file, a job of another
// program) names no format.
inline constexpr std::uint8_t kMaxExportFormat = kExportFormatCount - 1;

constexpr std::uint8_t exportFormatNumber(ExportFormat format) { return static_cast<std::uint8_t>(format); }

// The format of a number read from a file or a job; nothing past the table.
constexpr std::optional<ExportFormat> exportFormatOf(std::uint8_t number) {
    if (number > kMaxExportFormat) return std::nullopt;
    return kExportFormats[number].format;
}

constexpr const ExportFormatInfo& exportFormatInfo(ExportFormat format) {
    return kExportFormats[exportFormatNumber(format)];
}

// Whether an export in the numbered format reads the title and end blocks; a number past the
// table writes nothing and leaves them as a print would.
constexpr bool exportReadsTitleEndRtf(std::uint8_t number) {
    const std::optional<ExportFormat> format = exportFormatOf(number);
    return !format || exportFormatInfo(*format).readsTitleEndRtf;
}

// Whether an export in the numbered format marks long texts; never past the table.
constexpr bool exportMarksLongTexts(std::uint8_t number) {
    const std::optional<ExportFormat> format = exportFormatOf(number);
    return format && exportFormatInfo(*format).marksLongTexts;
}

namespace detail {
constexpr bool rowsInNumberOrder() {
    for (std::size_t i = 0; i < kExportFormats.size(); ++i)
        if (exportFormatNumber(kExportFormats[i].format) != i) return false;
    return true;
}
}  // namespace detail
static_assert(detail::rowsInNumberOrder(), "a format's row stands at its number");

}  // namespace exchange
