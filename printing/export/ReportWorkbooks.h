#pragma once
// The Excel 97 workbooks of the four report kinds: measurement control (kind 0), calibration
// control (1), accuracy control (2) and reference data (3). Each builder writes the head of
// its kind and then its body, row by row, from the report records of the job.

#include "exchange/PrintJobRecords.h"
#include "exchange/ReportRecords.h"
#include "printing/export/ExcelModule.h"

#include <vector>

namespace printing {

// A report as the job carries it: the block and the rows read after it. The builders use
// the block's RowCount limited to 0..100 and never more rows than the vector holds.
struct CalcReportData {
    exchange::INFORM_REPORT_CALC block;
    std::vector<exchange::INFORM_CALC_ROW> rows;
};

struct GradReportData {
    exchange::INFORM_REPORT_GRAD block;
    std::vector<exchange::INFORM_GRAD_ROW> rows;
};

struct AccuracyReportData {
    exchange::INFORM_REPORT_ACCURACY block;
    std::vector<exchange::INFORM_ACCURACY_ROW> rows;
};

void ExportCalcReportToExcel(TExcelModule& m, const CalcReportData& report);
void ExportGradReportToExcel(TExcelModule& m, const GradReportData& report);
void ExportAccuracyReportToExcel(TExcelModule& m, const AccuracyReportData& report);
void ExportComponentsToExcel(TExcelModule& m, const exchange::INFORM_REPORT_COMPONENTS& report);

// The calibration workbook's result sentence: the block's result text as stored when it is
// not blank, else empty (the calibration report shows the same sentence).
std::string gradResultSentence(const exchange::INFORM_REPORT_GRAD& block);

// Registers the builder of the record's report kind on the module. The module reads the
// record when SaveToExcelXLS builds the workbook, so the record must outlive that call.
void registerReportWorkbook(TExcelModule& m, const CalcReportData& report);
void registerReportWorkbook(TExcelModule& m, const GradReportData& report);
void registerReportWorkbook(TExcelModule& m, const AccuracyReportData& report);
void registerReportWorkbook(TExcelModule& m, const exchange::INFORM_REPORT_COMPONENTS& report);

}  // namespace printing
