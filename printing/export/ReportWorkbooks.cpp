/*
 * Fills spreadsheet workbooks through TExcelModule for the measurement, calibration, accuracy and
 * reference-data reports. Each writer moves the shared cursor m.Row down as it places heads,
 * chromatogram tables, comments, result tables and the operator line, so the order of calls is the
 * order of rows on the sheet. Rows come from usedRows, which bounds a block's own row count by the
 * rows actually read. The registerReportWorkbook overloads give the module one builder per control
 * kind that captures the report by reference, so the report must still exist when the module runs
 * the builder.
 */
#include "printing/export/ReportWorkbooks.h"

#include "base/TextUtil.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <utility>

namespace printing {
namespace {

bool isNotBlank(const std::string& text) { return !base::trim(text).empty(); }

// The rows a report shows: its RowCount limited to 0..100, and never past the rows read.
template <typename R>
std::span<const R> usedRows(std::int32_t rowCount, const std::vector<R>& rows) {
    // Example: a RowCount of 7 with only 5 rows read shows 5 rows. A negative RowCount shows none.
    const std::int32_t limited = std::clamp(rowCount, std::int32_t{0}, exchange::kMaxReportRows);
    return std::span<const R>(rows).first(std::min(static_cast<std::size_t>(limited), rows.size()));
}

std::vector<ChromTableEntry> chromEntries(std::span<const std::string> paths, std::span<const double> dates,
                                          std::size_t count) {
    std::vector<ChromTableEntry> entries;
    // The count is bounded by both arrays. A count of 4 with 3 paths gives 3 entries.
    count = std::min({count, paths.size(), dates.size()});
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({paths[i], dates[i]});
    return entries;
}

void writeHead(TExcelModule& m, ControlKind kind, const std::string& version, const std::string& firstChromPath) {
    m.writeWorkbookHead(workbookHeadLayoutOf(kind), version, firstChromPath);
}

using HeaderCells = std::initializer_list<std::pair<int, const char*>>;

void writeHeaderCells(TExcelModule& m, HeaderCells cells) {
    for (const auto& [column, text] : cells)
        m.writeTextCell(column, text, m.TitleCenterFormat);
}

// The header of a component table; "Компонент" or "Название" spans the first columns.
void writeTableHeader(TExcelModule& m, int nameLastColumn, HeaderCells cells) {
    // Names span columns 0..nameLastColumn, so value columns start at nameLastColumn + 1.
    m.mergeColumns(0, nameLastColumn);
    writeHeaderCells(m, cells);
}

void writeLinesIfNotBlank(TExcelModule& m, const std::string& text, bool red) {
    if (isNotBlank(text)) m.WriteTextLines(text, red);
}

// The heading of the results (a merged line of standard height that shows bold), one
// empty row, and the header of the results table.
void writeResultsHead(TExcelModule& m, const char* title, HeaderCells header) {
    ++m.Row;
    m.WriteTextLines(title, false);
    m.Sheet().setFormat(0, m.Row, m.TitleFormat);
    // Skips the empty row and lands on the header row.
    m.Row += 2;
    writeTableHeader(m, 1, header);
}

// The comment of the measurement and accuracy workbooks: left out when blank.
void writeComment(TExcelModule& m, const std::string& comment) {
    if (!isNotBlank(comment)) return;
    ++m.Row;
    m.MergeRowCells();
    m.writeTextCell(0, "Комментарии:", m.TitleFormat);
    m.WriteTextLines(comment, false);
    ++m.Row;
}

void writeOperator(TExcelModule& m, const std::string& name) {
    // Leaves one empty row before the operator line.
    m.Row += 2;
    m.MergeRowCells();
    m.Sheet().setText(0, m.Row, "Оператор: " + name);
}

// A component row of the three result tables: the name over the first columns.
void beginComponentRow(TExcelModule& m, int nameLastColumn, const std::string& name) {
    ++m.Row;
    m.mergeColumns(0, nameLastColumn);
    m.Sheet().setText(0, m.Row, name);
}

}  // namespace

void ExportCalcReportToExcel(TExcelModule& m, const CalcReportData& report) {
    const exchange::INFORM_REPORT_CALC& b = report.block;
    const auto rows = usedRows(b.RowCount, report.rows);
    // The head is given the first chromatogram path whatever ChromCount holds.
    writeHead(m, ControlKind::Measurement, b.VersionProgram, b.ChromFileNames[0]);

    ++m.Row;
    m.writeChromTable(m.Row, chromEntries(b.ChromFileNames, b.ChromDates, b.ChromCount));
    ++m.Row;
    if (isNotBlank(b.SampleLine)) {
        m.WriteTextLines(b.SampleLine, false);
        ++m.Row;
    }
    writeComment(m, b.Comment);
    if (b.PrintSourceData) {
        ++m.Row;
        m.MergeRowCells();
        m.writeTextCell(0, "Исходные данные", m.TitleFormat);
        ++m.Row;
        // Source concentrations fill columns 2..4, one per ConcBegin entry, none highlighted.
        writeTableHeader(m, 1, {{0, "Название"}, {2, "Концентрация 1"}, {3, "Концентрация 2"}, {4, "Концентрация 3"}});
        for (const exchange::INFORM_CALC_ROW& r : rows) {
            beginComponentRow(m, 1, r.CompName);
            for (int i = 0; i < 3; ++i)
                m.WriteNumberCell(r.ConcBegin[static_cast<std::size_t>(i)], 2 + i, false);
        }
    }

    // Results go on a second sheet, index 1. The cursor is reset to row 0 and EndColumn is set to
    // 5 for the merges done there.
    m.ExcelDoc.appendSheet();
    m.SheetNumber = 1;
    m.ExcelDoc.renameSheet(m.SheetNumber, "Расчет");
    m.Row = 0;
    m.EndColumn = 5;
    const double widths[] = {5, 25, 15, 20, 20, 20, 20, 16, 16};
    m.setColumnWidths(widths);

    writeResultsHead(m, "Результаты контроля",
                     {{0, "Компонент"},
                      {2, "Концентрация, объем. ppm"},
                      {3, "Расширенная абс. неопределенность, %"},
                      {4, "Относительное расхождение, %"},
                      {5, "Норматив относительного расхождения, %"}});
    for (const exchange::INFORM_CALC_ROW& r : rows) {
        beginComponentRow(m, 1, r.CompName);
        // The second argument of WriteNumberCell is the column, and the flag marks the value, for
        // example a concentration out of range.
        m.WriteNumberCell(r.Conc, 2, r.ConcOutOfRange);
        m.WriteNumberCell(r.ExpandError, 3, false);
        m.WriteNumberCell(r.Divergence, 4, r.DivergenceOverNorm);
        m.WriteNumberCell(r.NormDivergence, 5, false);
    }
    ++m.Row;
    // ResultFailed marks the result text in red, while the details are written plain.
    writeLinesIfNotBlank(m, b.ResultText, b.ResultFailed);
    writeLinesIfNotBlank(m, b.ResultDetails, false);
    writeOperator(m, b.Operator);
}

std::string gradResultSentence(const exchange::INFORM_REPORT_GRAD& block) {
    // Blank text is turned into an empty string, so the caller needs only an emptiness test.
    return isNotBlank(block.ResultText) ? block.ResultText : std::string();
}

void ExportGradReportToExcel(TExcelModule& m, const GradReportData& report) {
    const exchange::INFORM_REPORT_GRAD& b = report.block;
    const auto rows = usedRows(b.RowCount, report.rows);
    writeHead(m, ControlKind::Calibration, b.VersionProgram, b.MixFileNames[0][0]);

    // Every mixture in MixFileNames gets its own titled block, numbered from 1, and each block
    // takes at most 4 chromatograms.
    for (std::size_t mix = 0; mix < b.MixFileNames.size(); ++mix) {
        m.Row += 2;
        m.MergeRowCells();
        m.writeTextCell(0, "Градуировочная смесь " + std::to_string(mix + 1), m.TitleFormat);
        m.Row += 2;
        m.writeChromTable(m.Row, chromEntries(b.MixFileNames[mix], b.MixDates[mix], 4));
    }

    // A comment of blanks is still written here: the test is on its length alone.
    ++m.Row;
    if (!b.Comment.empty()) {
        m.MergeRowCells();
        m.WriteTextLines("Комментарий:\r\n" + b.Comment, false);
        ++m.Row;
    }
    m.MergeRowCells();
    m.WriteTextLines("Результаты контроля", false);

    ++m.Row;
    // Names span columns 0..2 here, so the three areas fall in columns 3..5.
    writeTableHeader(m, 2,
                     {{0, "Компонент"},
                      {3, "Сред.площадь 1, мв*мин"},
                      {4, "Сред.площадь 2, мв*мин"},
                      {5, "Сред.площадь 3, мв*мин"}});
    for (const exchange::INFORM_GRAD_ROW& r : rows) {
        beginComponentRow(m, 2, r.CompName);
        // AreaFlag[i] marks Area[i], and the pairs share the same index.
        for (std::size_t i = 0; i < 3; ++i)
            m.WriteNumberCell(r.Area[i], 3 + static_cast<int>(i), r.AreaFlag[i]);
    }
    ++m.Row;
    writeTableHeader(m, 2,
                     {{0, "Компонент"},
                      {3, "Относительное СКО 1, %"},
                      {4, "Относительное СКО 2, %"},
                      {5, "Относительное СКО 3, %"},
                      {6, "Норматив относительного СКО, %"}});
    for (const exchange::INFORM_GRAD_ROW& r : rows) {
        beginComponentRow(m, 2, r.CompName);
        // Each relative SKO is marked by its own flag, while the norm in column 6 is never marked.
        for (std::size_t i = 0; i < 3; ++i)
            m.WriteNumberCell(r.RelSKO[i], 3 + static_cast<int>(i), r.SKOFlag[i]);
        m.WriteNumberCell(r.NormSKO, 6, false);
    }

    const std::string sentence = gradResultSentence(b);
    if (!sentence.empty()) {
        ++m.Row;
        m.MergeRowCells();
        m.WriteTextLines(sentence, b.ResultFailed);
        ++m.Row;
    }
    writeOperator(m, b.Operator);
}

void ExportAccuracyReportToExcel(TExcelModule& m, const AccuracyReportData& report) {
    const exchange::INFORM_REPORT_ACCURACY& b = report.block;
    const auto rows = usedRows(b.RowCount, report.rows);
    writeHead(m, ControlKind::Accuracy, b.VersionProgram, b.ChromFileNames[0]);

    ++m.Row;
    // The accuracy table takes at most 3 chromatograms.
    m.writeChromTable(m.Row, chromEntries(b.ChromFileNames, b.ChromDates, 3));
    ++m.Row;
    writeLinesIfNotBlank(m, b.SampleLine, false);
    // The cursor advances even when the sample line is blank, leaving an empty row.
    ++m.Row;
    writeComment(m, b.Comment);

    // The accuracy workbook has no source-data table, whatever PrintSourceData holds.
    writeResultsHead(m, "Данные точности измерения",
                     {{0, "Компонент"},
                      {2, "Концентрация, объем. ppm"},
                      {3, "Относительное расхождение, %"},
                      {4, "Норматив отн. расхождения, %"},
                      {5, "Концентрация в контрольной смеси,%"}});
    for (const exchange::INFORM_ACCURACY_ROW& r : rows) {
        beginComponentRow(m, 1, r.CompName);
        m.WriteNumberCell(r.Conc, 2, r.ConcOutOfRange);
        m.WriteNumberCell(r.Divergence, 3, r.DivergenceOverNorm);
        m.WriteNumberCell(r.NormDivergence, 4, false);
        m.WriteNumberCell(r.ConcControl, 5, false);
    }
    ++m.Row;
    writeLinesIfNotBlank(m, b.ResultText, b.ResultFailed);
    writeLinesIfNotBlank(m, b.ResultDetails, false);
    writeLinesIfNotBlank(m, b.ControlDetails, false);
    writeOperator(m, b.Operator);
}

void ExportComponentsToExcel(TExcelModule& m, const exchange::INFORM_REPORT_COMPONENTS& report) {
    using Components = exchange::INFORM_REPORT_COMPONENTS;
    writeHead(m, ControlKind::ReferenceData, report.VersionProgram, "");

    m.Row += 2;
    // The concentration title spans columns 4..7 above the mixture columns.
    m.mergeColumns(4, 7);
    m.writeTextCell(4, "Концентрация, объем. ppm", m.TitleCenterFormat);
    ++m.Row;
    writeHeaderCells(m, {{0, "№"},
                         {1, "Наименование"},
                         {2, "Синоним"},
                         {3, "Формула"},
                         {4, "Градуир.смесь 1"},
                         {5, "Градуир.смесь 2"},
                         {6, "Градуир.смесь 3"},
                         {7, "Контрольная смесь"}});
    ++m.Row;

    // CompCount is clamped to 0..kComponents, so a negative or oversized count cannot index past
    // the arrays.
    const int count = std::clamp(report.CompCount, std::int32_t{0}, std::int32_t{Components::kComponents});
    for (int i = 0; i < count; ++i) {
        const auto c = static_cast<std::size_t>(i);
        ++m.Row;
        Worksheet& sheet = m.Sheet();
        // Components are numbered from 1 in column 0.
        sheet.setInteger(0, m.Row, i + 1);
        sheet.setText(1, m.Row, report.Components[c].Name);
        sheet.setText(2, m.Row, report.Synonyms[c]);
        sheet.setText(3, m.Row, report.Components[c].Formula);
        for (int mix = 0; mix < Components::kMixtures; ++mix) {
            const double value = report.MixConc[static_cast<std::size_t>(mix)][c];
            // A cell cannot hold an undefined or infinite number: such a value shows as an
            // empty cell, as an unreadable result text does.
            if (std::isfinite(value)) {
                sheet.setNumber(4 + mix, m.Row, value);
                sheet.setFormat(4 + mix, m.Row, m.ValueFormat);
            } else {
                sheet.setText(4 + mix, m.Row, "");
            }
        }
    }
}

void registerReportWorkbook(TExcelModule& m, const CalcReportData& report) {
    // The builder keeps a reference to report, not a copy; report must outlive any call the module
    // makes to it.
    m.setReportBuilder(ControlKind::Measurement,
                       [&report](TExcelModule& mod) { ExportCalcReportToExcel(mod, report); });
}

void registerReportWorkbook(TExcelModule& m, const GradReportData& report) {
    m.setReportBuilder(ControlKind::Calibration,
                       [&report](TExcelModule& mod) { ExportGradReportToExcel(mod, report); });
}

void registerReportWorkbook(TExcelModule& m, const AccuracyReportData& report) {
    m.setReportBuilder(ControlKind::Accuracy,
                       [&report](TExcelModule& mod) { ExportAccuracyReportToExcel(mod, report); });
}

void registerReportWorkbook(TExcelModule& m, const exchange::INFORM_REPORT_COMPONENTS& report) {
    m.setReportBuilder(ControlKind::ReferenceData,
                       [&report](TExcelModule& mod) { ExportComponentsToExcel(mod, report); });
}

}  // namespace printing
