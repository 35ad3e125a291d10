/*
 * Turns a measurement calculation's report stream into the RTF control report and stores it in the
 * chromatogram. writeMeasurementReport reads the stream twice: copyCalcReport copies the block and
 * rows, and isNegativeCalcReport judges the result; if either fails, nothing is written. FillRTF0
 * clears the composer and lays out the header, chromatogram list, optional sample, comment and
 * source data, results table, result text and operator line. Each part sets its own tabs and
 * style. writeReportBlock then stores the text with the result flags.
 */
#include "measurement/core/reports/MeasurementReportRtf.h"

#include <algorithm>
#include <initializer_list>

#include "base/Clock.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "measurement/core/reports/RtfReportLines.h"

namespace measurement {

namespace {

// Whitespace-only text counts as blank, so a section holding only spaces is left out.
bool isBlank(std::string_view text) { return base::trim(text).empty(); }

// The character style as a whole: "bold" alone means not italic and not underlined.
void setStyle(RtfComposer& rtf, bool bold, bool italic = false, bool underline = false) {
    rtf.setBold(bold);
    rtf.setItalic(italic);
    rtf.setUnderline(underline);
}

void setTabs(RtfComposer& rtf, std::initializer_list<int> points) {
    // Tab i takes the i-th point, so {150, 250} sets tabs 0 and 1. Later tabs keep their earlier
    // positions, which is why FillRTF0 zeroes tabs 0 to 5 first.
    std::size_t i = 0;
    for (const int p : points)
        rtf.setTab(i++, p);
}

// Only a stream of the measurement kind whose validate() reports nothing is read.
bool wholeCalcReport(const ReportStream& s) { return s.kind() == ControlKind::Measurement && s.validate().empty(); }

}  // namespace

std::optional<CalcReportCopy> copyCalcReport(const ReportStream& calcReport) {
    if (!wholeCalcReport(calcReport)) return std::nullopt;
    CalcReportCopy copy;
    if (!calcReport.readBlock(copy.CalcData)) return std::nullopt;
    // A negative RowCount counts as 0 and a larger one is cut to kMaxRows; for example, RowCount
    // -3 gives no rows.
    const std::size_t rows =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(copy.CalcData.RowCount, 0)), CalcReportCopy::kMaxRows);
    copy.CalcDataOneComp.resize(rows);
    for (std::size_t i = 0; i < rows; ++i)
        if (!calcReport.readRow(i, copy.CalcDataOneComp[i])) return std::nullopt;
    return copy;
}

std::optional<bool> isNegativeCalcReport(const ReportStream& calcReport) {
    if (!wholeCalcReport(calcReport)) return std::nullopt;
    INFORM_REPORT_CALC block;
    if (!calcReport.readBlock(block)) return std::nullopt;
    // Any result details make the result negative without reading the rows.
    if (!block.ResultDetails.empty()) return true;
    // Otherwise, a single row whose divergence is over the norm makes it negative; a failed row
    // read gives no answer.
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(block.RowCount, 0)); ++i) {
        INFORM_CALC_ROW row;
        if (!calcReport.readRow(i, row)) return std::nullopt;
        if (row.DivergenceOverNorm) return true;
    }
    return false;
}

void FillRTF0(RtfComposer& rtf, const CalcReportCopy& report) {
    const INFORM_REPORT_CALC& data = report.CalcData;
    // Bounded again, so a copy filled elsewhere with more rows still prints at most kMaxRows.
    const std::size_t rowCount = std::min(report.CalcDataOneComp.size(), CalcReportCopy::kMaxRows);

    rtf.clear();
    rtf.setDefaultCharFormat();
    rtf.setAlignment(RtfAlignment::Left);
    rtf.setFirstIndent(0);
    for (std::size_t k = 0; k <= 5; ++k)
        rtf.setTab(k, 0);
    setStyle(rtf, true);
    setTabs(rtf, {150, 250});

    const double now = base::currentClock().now();
    rtf.addLine("VentrixDravik " + ConvE(data.VersionProgram) + "\t" + ConvE(base::formatShortDate(now)) + "\t" +
                ConvE(base::formatTime(now)));
    rtf.addLine("");

    setStyle(rtf, true);
    rtf.addLine("Контроль измерений по МВИ № 1 - 08");
    rtf.addLine("");

    rtf.addLine("Путь: " + base::folderOf(data.ChromFileNames[0]));
    SetFontBold(rtf);
    rtf.addLine("");

    setTabs(rtf, {30, 220, 270});
    setStyle(rtf, true, false, true);
    rtf.addLine("№\tХроматограмма\tДата\tВремя");
    setStyle(rtf, false);
    // The count comes with the record; never list beyond its three names.
    const std::size_t chromCount = std::min<std::size_t>(data.ChromCount, data.ChromFileNames.size());
    for (std::size_t i = 1; i <= chromCount; ++i) {
        // Numbering starts at 1 while the name and date arrays start at 0. One date value fills
        // both the date and the time column.
        const double date = data.ChromDates[i - 1];
        rtf.addLine(std::to_string(i) + "\t" + ConvE(base::fileNameOf(data.ChromFileNames[i - 1])) + "\t" +
                    ConvE(base::formatShortDate(date)) + "\t" + ConvE(base::formatTime(date)));
    }

    if (!isBlank(data.SampleLine)) {
        rtf.addLine("");
        rtf.addLine(data.SampleLine);  // each line of it a line of its own
    }

    if (!isBlank(data.Comment)) {
        rtf.addLine("");
        setStyle(rtf, true);
        rtf.addLine("Комментарии:");
        setStyle(rtf, true);
        rtf.addLine(data.Comment);
    }

    if (data.PrintSourceData) {
        rtf.addLine("");
        setStyle(rtf, true);
        rtf.addLine("Исходные данные");
        rtf.addLine("");
        setTabs(rtf, {130, 210, 290});
        setStyle(rtf, true, false, true);
        rtf.addLine("Компонент\tКонцентрация 1\tКонцентрация 2\tКонцентрация 3");
        for (std::size_t i = 0; i < rowCount; ++i) {
            const INFORM_CALC_ROW& row = report.CalcDataOneComp[i];
            rtf.addLine(ConvE(row.CompName) + "\t" + ConvE(row.ConcBegin[0]) + "\t" + ConvE(row.ConcBegin[1]) + "\t" +
                        ConvE(row.ConcBegin[2]));
        }
        rtf.addLine("");
    }

    setStyle(rtf, true);
    rtf.addLine("Результаты контроля");
    rtf.addLine("");
    setTabs(rtf, {120, 210, 300, 390});
    setStyle(rtf, true);
    rtf.addLine(" \tКонцентрация,\tОтн. расширенная\tОтносительное,\tНорматив относит.");
    setStyle(rtf, true, false, true);
    // The fifth letter of the last heading is a Latin "c", as the station has always shown it.
    rtf.addLine("Компонент\tобъем. ppm\tнеопредел.,%\tрасхождение, %\tраcхождения, %");
    setStyle(rtf, false);

    for (std::size_t i = 0; i < rowCount; ++i) {
        const INFORM_CALC_ROW& row = report.CalcDataOneComp[i];
        rtf.addLine(ConvE(row.CompName) + "\t" + ConvE(row.Conc) + "\t" + ConvE(row.ExpandError) + "\t" +
                    ConvE(row.Divergence) + "\t" + ConvE(row.NormDivergence));
        // Columns count from 0 at the component name: 1 is the concentration and 3 the divergence.
        if (row.ConcOutOfRange) SetColorRed(rtf, 1);      // the mean concentration
        if (row.DivergenceOverNorm) SetColorRed(rtf, 3);  // the divergence
    }

    // The result part appears when either text is not blank.
    if (!isBlank(data.ResultDetails) || !isBlank(data.ResultText)) {
        rtf.addLine("");
        // A failed result is shown red italic, any other black upright.
        if (data.ResultFailed) {
            rtf.setColor(kRtfRed);
            setStyle(rtf, false, true);
        } else {
            rtf.setColor(kRtfBlack);
            setStyle(rtf, false);
        }
        if (!isBlank(data.ResultText)) rtf.addLine(data.ResultText);
        // Black again before the details, which keep the italic of a failed result.
        rtf.setColor(kRtfBlack);
        if (!isBlank(data.ResultDetails)) rtf.addLine(data.ResultDetails);  // in the style of the result
    }

    // The style is left as the result had it: after a failed result these lines stay italic.
    rtf.setColor(kRtfBlack);
    rtf.addLine("");
    rtf.setTab(0, 100);
    rtf.addLine("Оператор: " + data.Operator);
}

ReportWrite writeMeasurementReport(ReportChromatogram& chrom, const std::string& path, RtfComposer& rtfEdit,
                                   const ReportStream& calcReport, const std::optional<std::string>& pairedFileName) {
    const std::optional<CalcReportCopy> copy = copyCalcReport(calcReport);
    const std::optional<bool> negative = isNegativeCalcReport(calcReport);
    // Both reads must succeed; otherwise Failed is returned before the composer is touched.
    if (!copy || !negative) return ReportWrite::Failed;
    FillRTF0(rtfEdit, *copy);
    // The result is always marked stored. Negativity comes from the stream, and the paired name
    // passes through as given.
    return writeReportBlock(chrom, path, rtfEdit,
                            {.resultStored = true, .resultNegative = *negative, .pairedFileName = pairedFileName});
}

}  // namespace measurement
