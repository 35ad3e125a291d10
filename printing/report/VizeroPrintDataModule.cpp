/*
 * Sets up the four stored reports with their design variables and data sets, then fills them from
 * the job. fillReportOfJob runs the kind's whole-report fill, after the condition list when the
 * kind has a sample line. readRtfBlocks loads the title and end blocks. The per-record handlers
 * rewrite row variables as the engine steps through ChromListDataSet, CompDataSet and
 * StringDataSet1. Record counts of the user data sets decide which bands print. The result texts
 * and the condition list are shared between the fills and beforePrintMemoText, and reportKindOf's
 * descriptors of member pointers route each kind to its routines.
 */
#include "printing/report/VizeroPrintDataModule.h"

#include <initializer_list>
#include <utility>

#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/TextUtil.h"
#include "printing/report/DataSetNames.h"
#include "printing/report/ReportKinds.h"
#include "printing/report/ReportText.h"
#include "printing/richtext/TitleEndRtf.h"

namespace printing {

namespace {

// Design values of the variables: a quoted literal, the number 0 or False.
const ReportValue kDash = std::string("'-'");
// The design's version literal, kept until a fill sets the job's own version.
const ReportValue kVersion = std::string("'1.2'");
const ReportValue kZero = 0.0;
const ReportValue kFalse = false;

// Set appends new names at the end in the given order, so the call order becomes the order within
// the category added last.
void addAll(ReportVariables& v, std::initializer_list<const char*> names, const ReportValue& value) {
    for (const char* name : names)
        v.Set(name, value);
}

// The counts given here are design defaults; the fills replace the ones the job governs.
UserDataSet dataSet(const char* name, std::string_view userName, int count) {
    return {name, std::string(userName), count};
}

// Every text goes through QuoteReportString, so the engine reads it as a literal rather than as an
// expression.
ReportValue quoted(std::string_view text) { return QuoteReportString(text); }

}  // namespace

TVizeroPrintDataModule::TVizeroPrintDataModule()
    : CompDataSet(dataSet("CompDataSet", datasets::kComponents, 5)),
      ChromListDataSet(dataSet("ChromListDataSet", datasets::kChromList, 3)),
      StringDataSet1(dataSet("StringDataSet1", datasets::kStrings1, 5)),
      TitlePrintDataSet(dataSet("TitlePrintDataSet", datasets::kTitlePrint, 1)),
      EndPrintDataSet(dataSet("EndPrintDataSet", datasets::kEndPrint, 1)),
      CalcGost0SourceData(dataSet("CalcGost0SourceData", datasets::kSourceData, 1)),
      CalcGost_szComment(dataSet("CalcGost_szComment", datasets::kComment, 1)),
      CalcGost_AllGostResults1(dataSet("CalcGost_AllGostResults1", datasets::kResults1, 1)),
      CalcGost_AllGostResults2(dataSet("CalcGost_AllGostResults2", datasets::kResults2, 1)),
      CalcGost_AllGostResults(dataSet("CalcGost_AllGostResults", datasets::kResultsTitle, 1)),
      CalcGost_AllGradFileRemark(dataSet("CalcGost_AllGradFileRemark", datasets::kGradRemark, 1)) {
    // The calculation and accuracy reports list the same ten data sets. CalcGost_AllGradFileRemark
    // appears only in GradReport's list.
    const std::vector<std::string> controlSets = {"CalcGost_AllGostResults1", "CalcGost_AllGostResults2",
                                                  "CalcGost_AllGostResults",  "CalcGost_szComment",
                                                  "CalcGost0SourceData",      "CompDataSet",
                                                  "EndPrintDataSet",          "TitlePrintDataSet",
                                                  "StringDataSet1",           "ChromListDataSet"};

    CalcGost.Name = "CalcGost";
    CalcGost.DataSets = controlSets;
    {
        ReportVariables& v = CalcGost.Variables;
        v.addCategory(" Разное");
        addAll(v, {"StringHeader1", "StringMain1", "szConcAll"}, kZero);
        v.addCategory(" Общие");
        v.Set("szVersionProgram", kVersion);
        addAll(v, {"ChromPath", "szNameFileChrom"}, kDash);
        addAll(v, {"szNameFileChromDate", "szNameFileChromTime"}, kZero);
        v.Set("szNameMan", kDash);
        // CalcGost starts this flag at 0 and the other reports at False. The fills replace it with
        // the job's Boolean either way.
        v.Set("bFlag_Correct", kZero);
        v.addCategory(" Компоненты");
        addAll(v,
               {"szNameComp", "szConcBegin1", "szConcBegin2", "szConcBegin3", "szConc", "szExpandError", "szDivergence",
                "szNormDivergence", "bFlag_NormConc", "bFlag_NormDivergence"},
               kZero);
    }

    ACCReport.Name = "ACCReport";
    ACCReport.DataSets = controlSets;
    {
        ReportVariables& v = ACCReport.Variables;
        v.addCategory(" Разное");
        addAll(v, {"StringHeader1", "StringMain1"}, kZero);
        v.addCategory(" Общие");
        v.Set("szVersionProgram", kVersion);
        addAll(v, {"ChromPath", "szNameFileChrom", "szNameFileChromDate", "szNameFileChromTime"}, kZero);
        v.Set("szNameMan", kDash);
        v.Set("bFlag_Correct", kFalse);
        v.addCategory(" Компоненты");
        addAll(v,
               {"szNameComp", "szConcBegin1", "szConcBegin2", "szConcBegin3", "szConc", "bFlag_NormConc",
                "szConcControl", "szDivergence", "szNormDivergence", "bFlag_NormDivergence"},
               kZero);
    }

    GradReport.Name = "GradReport";
    GradReport.DataSets = {"CalcGost_szComment",         "CompDataSet",     "EndPrintDataSet", "TitlePrintDataSet",
                           "CalcGost_AllGradFileRemark", "ChromListDataSet"};
    {
        ReportVariables& v = GradReport.Variables;
        v.addCategory(" Общие");
        v.Set("szVersionProgram", kVersion);
        v.Set("ChromPath", kDash);
        addAll(
            v,
            {"szNameFileChrom1", "szNameFileChrom2", "szNameFileChrom3", "szNameFileChromDate1", "szNameFileChromDate2",
             "szNameFileChromDate3", "szNameFileChromTime1", "szNameFileChromTime2", "szNameFileChromTime3"},
            kZero);
        addAll(v, {"szComment", "szResult"}, kDash);
        v.Set("bFlag_Correct", kFalse);
        addAll(v, {"szNameMan", "szNameComp"}, kDash);
        addAll(v,
               {"szArea1", "szArea2", "szArea3", "bFlag_SKO1", "bFlag_SKO2", "bFlag_SKO3", "szRelSKO1", "szRelSKO2",
                "szRelSKO3", "szNorm", "bFlag_Area1", "bFlag_Area2", "bFlag_Area3"},
               kZero);
    }

    CompPropertyReport.Name = "CompPropertyReport";
    CompPropertyReport.DataSets = {"CompDataSet", "EndPrintDataSet", "TitlePrintDataSet"};
    {
        ReportVariables& v = CompPropertyReport.Variables;
        v.addCategory(" Все");
        v.Set("szVersionProgram", kVersion);
        // The design has no dSKO: the first component's fill adds it at the end.
        addAll(
            v,
            {"szName", "szFormula", "szSinonim", "bRange2", "dRange1_start", "dRange1_end", "dRange2_start",
             "dRange2_end", "dCR_start", "dCR_end", "dU", "dConcGrad1", "dConcGrad2", "dConcGrad3", "dConcGradControl"},
            kZero);
    }
}

// controlKindOf maps the byte to a known kind. The descriptor's member pointer then picks the
// report of this module, and an unknown byte gives nullptr.
PrintReport* TVizeroPrintDataModule::reportOfKind(std::uint8_t kind) {
    const std::optional<ControlKind> known = exchange::controlKindOf(kind);
    return known ? &(this->*reportKindOf(*known).report) : nullptr;
}

// Passes the module's XMLIsYes flag, so the add-on appears only while that flag is set.
std::string TVizeroPrintDataModule::GetXMLAddOn(std::string_view ASource) const {
    return printing::GetXMLAddOn(ASource, XMLIsYes);
}

// Each band gets one record when its text is non-blank. The shared results heading shows when
// either result text does. Callers must set AllGostResultsText1 and 2 before calling.
void TVizeroPrintDataModule::setResultBands(const std::string& comment) {
    const bool results1 = isNonBlank(AllGostResultsText1);
    const bool results2 = isNonBlank(AllGostResultsText2);
    SetDataSetVisible(CalcGost_szComment, isNonBlank(comment));
    SetDataSetVisible(CalcGost_AllGostResults1, results1);
    SetDataSetVisible(CalcGost_AllGostResults2, results2);
    SetDataSetVisible(CalcGost_AllGostResults, results1 || results2);
}

// The shared result texts are cleared first, so an earlier job's text cannot show. A blank job
// text leaves them empty, which hides the bands.
void TVizeroPrintDataModule::FillCalcReportVariables() {
    const INFORM_REPORT_CALC& r = Job.ReportCalc;
    AllGostResultsText1.clear();
    AllGostResultsText2.clear();
    SetDataSetVisible(CalcGost0SourceData, r.PrintSourceData);
    if (isNonBlank(r.ResultText)) AllGostResultsText1 = r.ResultText;
    if (isNonBlank(r.ResultDetails)) AllGostResultsText2 = r.ResultDetails;

    ReportVariables& v = CalcGost.Variables;
    v.Set("szVersionProgram", quoted(r.VersionProgram));
    // The path shown is the folder of the first chromatogram file, so ChromFileNames needs at
    // least one entry.
    v.Set("ChromPath", quoted(base::folderOf(r.ChromFileNames[0])));
    v.Set("szNameMan", quoted(r.Operator));
    // Stored as a Boolean value, replacing the design's number.
    v.Set("bFlag_Correct", r.ResultFailed);

    // One list row per chromatogram of the job.
    ChromListDataSet.RecordCount = Job.ChromCount();
    CompDataSet.RecordCount = Job.reportRowCount();
    // Band visibility is set last, after the result texts are in place.
    setResultBands(r.Comment);
}

void TVizeroPrintDataModule::FillAccuracyReportVariables() {
    const INFORM_REPORT_ACCURACY& r = Job.ReportAccuracy;
    AllGostResultsText1.clear();
    AllGostResultsText2.clear();
    if (isNonBlank(r.ResultText)) AllGostResultsText1 = r.ResultText;
    if (isNonBlank(r.ResultDetails)) AllGostResultsText2 = r.ResultDetails;
    // Also after an empty text, which then begins with the line break.
    if (isNonBlank(r.ControlDetails)) AllGostResultsText2 += "\r\n" + r.ControlDetails;
    // The accuracy design hides its source-data bands whatever the block asks.
    CalcGost0SourceData.RecordCount = 1;
    // Cleared here as well, so a grad remark from an earlier job is gone.
    AllGradFileRemarkText.clear();

    ReportVariables& v = ACCReport.Variables;
    v.Set("szVersionProgram", quoted(r.VersionProgram));
    v.Set("ChromPath", quoted(base::folderOf(r.ChromFileNames[0])));
    v.Set("szNameMan", quoted(r.Operator));
    v.Set("bFlag_Correct", r.ResultFailed);

    // Always three list rows. fillAccuracyChromEntry sets nothing for rows past the file list.
    ChromListDataSet.RecordCount = 3;
    CompDataSet.RecordCount = Job.reportRowCount();
    setResultBands(r.Comment);
}

void TVizeroPrintDataModule::FillGradReportVariables() {
    const INFORM_REPORT_GRAD& r = Job.ReportGrad;
    AllGradFileRemarkText.clear();
    // A blank result leaves the remark empty, and the next line then hides its band.
    if (isNonBlank(r.ResultText)) AllGradFileRemarkText = r.ResultText;
    SetDataSetVisible(CalcGost_AllGradFileRemark, isNonBlank(AllGradFileRemarkText));
    SetDataSetVisible(CalcGost_szComment, isNonBlank(r.Comment));
    // Four chromatograms per calibration mixture, named or not.
    ChromListDataSet.RecordCount = 4;
    CompDataSet.RecordCount = Job.reportRowCount();

    ReportVariables& v = GradReport.Variables;
    v.Set("szVersionProgram", quoted(r.VersionProgram));
    // ChromPath is the folder of the first file of the first mixture.
    v.Set("ChromPath", quoted(base::folderOf(r.MixFileNames[0][0])));
    v.Set("szNameMan", quoted(r.Operator));
    v.Set("bFlag_Correct", r.ResultFailed);
}

void TVizeroPrintDataModule::FillCompPropertyReportVariables() {
    // Only the version is set up front; each row's values come from fillReferenceComponent.
    CompPropertyReport.Variables.Set("szVersionProgram", quoted(Job.ReportComponents.VersionProgram));
    CompDataSet.RecordCount = Job.reportRowCount();
}

// The text comes from the kind's sample-line routine. If a kind has none, or the line is blank,
// entry 0 stays empty and StringDataSet1 gets no records, which hides the conditions band. Only
// entry 0 is ever written here.
void TVizeroPrintDataModule::FillConditionList() {
    std::string text;
    if (const std::optional<ControlKind> kind = Job.Kind())
        if (const auto sampleLine = reportKindOf(*kind).sampleLine) text = sampleLine(Job);
    CommonConditionList[0].clear();
    if (isNonBlank(text)) {
        // The add-on keeps the spreadsheet filter from cutting the entry. StringDataSet1First and
        // Memo257 later split the entry at its first colon.
        CommonConditionList[0] = text + GetXMLAddOn(text);
        StringDataSet1.RecordCount = 1;
    } else {
        StringDataSet1.RecordCount = 0;
    }
}

void TVizeroPrintDataModule::fillReportOfJob() {
    const std::optional<ControlKind> kind = Job.Kind();
    // A job of no known kind fills nothing.
    if (!kind) return;
    const ReportKindDescriptor& descriptor = reportKindOf(*kind);
    // The condition list must come before the report fill for kinds that have a sample line.
    if (descriptor.sampleLine) FillConditionList();
    (this->*descriptor.fill)();
}

// Band visibility follows wanted, not success. A wanted block whose file failed still prints its
// band, with whatever document loadRtfBlock returned.
std::vector<RtfBlockRefusal> TVizeroPrintDataModule::readRtfBlocks() {
    RtfBlockContent title = loadRtfBlock(Job.PrintProtocol, RtfBlock::Title);
    RtfBlockContent end = loadRtfBlock(Job.PrintProtocol, RtfBlock::End);
    SetDataSetVisible(TitlePrintDataSet, title.wanted);
    SetDataSetVisible(EndPrintDataSet, end.wanted);
    TitleRTF = std::move(title.document);
    EndRTF = std::move(end.document);
    std::vector<RtfBlockRefusal> refused;
    // Refusals are listed with the title first, then the end block.
    if (title.refused) refused.push_back({RtfBlock::Title, title.error});
    if (end.refused) refused.push_back({RtfBlock::End, end.error});
    return refused;
}

// Each file gives three literals: its name without the folder, and the short date and the time of
// date. The suffix picks GradReport's numbered set; e.g. "2" writes szNameFileChrom2,
// szNameFileChromDate2 and szNameFileChromTime2.
void TVizeroPrintDataModule::setChromEntry(PrintReport& report, std::string_view suffix, const std::string& path,
                                           double date) {
    const std::string s(suffix);
    ReportVariables& v = report.Variables;
    v.Set("szNameFileChrom" + s, quoted(base::fileNameOf(path)));
    v.Set("szNameFileChromDate" + s, quoted(base::formatShortDate(date)));
    v.Set("szNameFileChromTime" + s, quoted(base::formatTime(date)));
}

// Both First handlers only forward the current record to the fill routines.
void TVizeroPrintDataModule::ChromListDataSetFirst(int record) { FillChromListVariables(record); }
void TVizeroPrintDataModule::CompDataSetFirst(int record) { FillComponentVariables(record); }

void TVizeroPrintDataModule::FillChromListVariables(int record) {
    // A record at or past the count sets nothing; e.g. record 3 of a count of 3.
    if (record < 0 || record >= ChromListDataSet.RecordCount) return;
    const std::optional<ControlKind> kind = Job.Kind();
    if (!kind) return;
    // Kinds whose descriptor has no list-row routine leave the variables as they are.
    if (const auto fill = reportKindOf(*kind).chromListRecord) (this->*fill)(static_cast<std::size_t>(record));
}

void TVizeroPrintDataModule::fillCalcChromEntry(std::size_t r) {
    // Rows beyond the job's files, such as accuracy's fixed third row, set nothing.
    if (r < Job.ReportCalc.ChromFileNames.size())
        setChromEntry(CalcGost, "", Job.ReportCalc.ChromFileNames[r], Job.ReportCalc.ChromDates[r]);
}

void TVizeroPrintDataModule::fillGradChromEntries(std::size_t r) {
    // Only the first mixture's list is bounds-checked. The other two mixtures are read at the same
    // index, so they need at least as many entries.
    if (r < Job.ReportGrad.MixFileNames[0].size())
        for (std::size_t m = 0; m < 3; ++m)
            setChromEntry(GradReport, std::to_string(m + 1), Job.ReportGrad.MixFileNames[m][r],
                          Job.ReportGrad.MixDates[m][r]);
}

void TVizeroPrintDataModule::fillAccuracyChromEntry(std::size_t r) {
    if (r < Job.ReportAccuracy.ChromFileNames.size())
        setChromEntry(ACCReport, "", Job.ReportAccuracy.ChromFileNames[r], Job.ReportAccuracy.ChromDates[r]);
}

void TVizeroPrintDataModule::FillComponentVariables(int record) {
    const std::optional<ControlKind> kind = Job.Kind();
    // The record must be below both the data set's count and the job's row count.
    if (!kind || record < 0 || record >= CompDataSet.RecordCount || record >= Job.reportRowCount()) return;
    (this->*reportKindOf(*kind).componentRecord)(static_cast<std::size_t>(record));
}

// Rows are indexed directly; FillComponentVariables has already bounded r.
void TVizeroPrintDataModule::fillCalcComponent(std::size_t r) {
    const INFORM_CALC_ROW& row = Job.CalcRows[r];
    ReportVariables& v = CalcGost.Variables;
    v.Set("szNameComp", quoted(row.CompName));
    // The three starting concentrations go to szConcBegin1, szConcBegin2 and szConcBegin3.
    for (std::size_t i = 0; i < 3; ++i)
        v.Set("szConcBegin" + std::to_string(i + 1), quoted(row.ConcBegin[i]));
    v.Set("szConc", quoted(row.Conc));
    v.Set("szExpandError", quoted(row.ExpandError));
    v.Set("szDivergence", quoted(row.Divergence));
    v.Set("szNormDivergence", quoted(row.NormDivergence));
    // Flags stay Boolean values rather than literals.
    v.Set("bFlag_NormConc", row.ConcOutOfRange);
    v.Set("bFlag_NormDivergence", row.DivergenceOverNorm);
}

void TVizeroPrintDataModule::fillGradComponent(std::size_t r) {
    const INFORM_GRAD_ROW& row = Job.GradRows[r];
    ReportVariables& v = GradReport.Variables;
    v.Set("szNameComp", quoted(row.CompName));
    // Per mixture n = 1..3, area and relative SKO are set as literals and their flags as Booleans.
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        v.Set("szArea" + n, quoted(row.Area[i]));
        v.Set("bFlag_SKO" + n, row.SKOFlag[i]);
        v.Set("szRelSKO" + n, quoted(row.RelSKO[i]));
        v.Set("bFlag_Area" + n, row.AreaFlag[i]);
    }
    v.Set("szNorm", quoted(row.NormSKO));
}

void TVizeroPrintDataModule::fillAccuracyComponent(std::size_t r) {
    const INFORM_ACCURACY_ROW& row = Job.AccuracyRows[r];
    ReportVariables& v = ACCReport.Variables;
    v.Set("szNameComp", quoted(row.CompName));
    for (std::size_t i = 0; i < 3; ++i)
        v.Set("szConcBegin" + std::to_string(i + 1), quoted(row.ConcBegin[i]));
    v.Set("szConc", quoted(row.Conc));
    v.Set("bFlag_NormConc", row.ConcOutOfRange);
    v.Set("szConcControl", quoted(row.ConcControl));
    v.Set("szDivergence", quoted(row.Divergence));
    v.Set("szNormDivergence", quoted(row.NormDivergence));
    v.Set("bFlag_NormDivergence", row.DivergenceOverNorm);
}

void TVizeroPrintDataModule::fillReferenceComponent(std::size_t r) {
    const INFORM_REPORT_COMPONENTS& c = Job.ReportComponents;
    const exchange::INFORM_COMPONENT_REF& ref = c.Components[r];
    ReportVariables& v = CompPropertyReport.Variables;
    v.Set("szName", quoted(ref.Name));
    v.Set("szFormula", quoted(ref.Formula));
    v.Set("szSinonim", quoted(c.Synonyms[r]));
    // Any non-zero HasRange2 counts as true; the numbers below go in as plain double values.
    v.Set("bRange2", ref.HasRange2 != 0);
    v.Set("dRange1_start", ref.Range1Low);
    v.Set("dRange1_end", ref.Range1High);
    v.Set("dRange2_start", ref.Range2Low);
    v.Set("dRange2_end", ref.Range2High);
    v.Set("dSKO", ref.NormSKO);
    v.Set("dCR_start", ref.NormDivergence1);
    v.Set("dCR_end", ref.NormDivergence2);
    v.Set("dU", ref.Uncertainty);
    // MixConc's first three rows feed dConcGrad1 to dConcGrad3, and the fourth row feeds
    // dConcGradControl.
    v.Set("dConcGrad1", c.MixConc[0][r]);
    v.Set("dConcGrad2", c.MixConc[1][r]);
    v.Set("dConcGrad3", c.MixConc[2][r]);
    v.Set("dConcGradControl", c.MixConc[3][r]);
}

// The record indexes the five condition entries. Only kinds with a condition-header report take a
// header, which is the text before the first colon; e.g. "Sample: gas" gives 'Sample'. With no
// colon, the whole entry, add-on included, becomes the header.
void TVizeroPrintDataModule::StringDataSet1First(int record) {
    if (record < 0 || static_cast<std::size_t>(record) >= CommonConditionList.size()) return;
    const std::optional<ControlKind> kind = Job.Kind();
    if (!kind) return;
    const auto report = reportKindOf(*kind).conditionHeaderReport;
    if (!report) return;
    (this->*report)
        .Variables.Set("StringHeader1", quoted(textBefore(CommonConditionList[static_cast<std::size_t>(record)], ":")));
}

// The memo is matched by report identity and object name. Memo257 gets the text after the first
// colon of the current condition entry, which already ends in its add-on. An out-of-range record
// gives an empty text rather than nothing, so the memo is cleared.
std::optional<std::string> TVizeroPrintDataModule::beforePrintMemoText(const PrintReport& report,
                                                                       std::string_view objectName,
                                                                       int conditionRecord) const {
    const auto withAddOn = [this](const std::string& text) { return text + GetXMLAddOn(text); };
    if (&report == &CalcGost || &report == &ACCReport) {
        if (objectName == "Memo257") {
            if (conditionRecord < 0 || static_cast<std::size_t>(conditionRecord) >= CommonConditionList.size())
                return std::string();
            return textAfter(CommonConditionList[static_cast<std::size_t>(conditionRecord)], ":");
        }
        if (objectName == "Memo17") return withAddOn(AllGostResultsText1);
        if (objectName == "Memo1") return withAddOn(AllGostResultsText2);
        // Memo14 shows the comment of whichever of the two reports is printing.
        if (objectName == "Memo14")
            return withAddOn(&report == &CalcGost ? Job.ReportCalc.Comment : Job.ReportAccuracy.Comment);
    } else if (&report == &GradReport) {
        if (objectName == "Memo3") return withAddOn(Job.ReportGrad.Comment);
        if (objectName == "Memo24") return withAddOn(AllGradFileRemarkText);
    }
    // Any other report or object: the memo keeps its design text.
    return std::nullopt;
}

}  // namespace printing
