#pragma once
// The report module of the printing program without its windows: the job it holds, the
// variables and user data sets of the four stored reports, and the routines that fill them
// from the job. The band engine, the printer and the exports work on what this holds.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/job/PrintJobData.h"
#include "printing/report/ReportVariables.h"
#include "printing/richtext/RichText.h"
#include "printing/richtext/TitleEndRtf.h"

namespace printing {

class TVizeroPrintDataModule {
public:
    // DataModuleCreate: the four reports and the data sets as stored in their designs.
    // (Times are always printed "hh:mm:ss", which is what the creation handler arranges.)
    TVizeroPrintDataModule();
    TVizeroPrintDataModule(const TVizeroPrintDataModule&) = delete;
    TVizeroPrintDataModule& operator=(const TVizeroPrintDataModule&) = delete;

    // The report of a job kind 0..3; nullptr for any other kind.
    PrintReport* reportOfKind(std::uint8_t kind);

    // Fill routines, run once per job in the loading order.
    void FillConditionList();
    void FillCalcReportVariables();
    void FillGradReportVariables();
    void FillAccuracyReportVariables();
    void FillCompPropertyReportVariables();
    // The fill of the job's kind, condition list first for kinds 0 and 2.
    void fillReportOfJob();
    // Before the output: TitleRTF and EndRTF become the blocks the job wants, read from their
    // files (empty when not wanted, or when a file fails), and the bands of the two blocks
    // print only for a wanted block. Returns the wanted blocks whose files were refused (too
    // large, or not a text the reader takes) with the reason; a file missing or unreadable is
    // not reported.
    std::vector<RtfBlockRefusal> readRtfBlocks();

    // Per-record handlers (OnFirst, OnNext, OnPrior of the data sets), given the data
    // set's current record number. A number outside the data set's records sets nothing.
    void ChromListDataSetFirst(int record);
    void CompDataSetFirst(int record);
    void StringDataSet1First(int record);
    void FillChromListVariables(int record);
    void FillComponentVariables(int record);
    // What those two set for a record of each kind (the record within the kind's rows).
    void fillCalcChromEntry(std::size_t record);
    void fillGradChromEntries(std::size_t record);
    void fillAccuracyChromEntry(std::size_t record);
    void fillCalcComponent(std::size_t record);
    void fillGradComponent(std::size_t record);
    void fillAccuracyComponent(std::size_t record);
    void fillReferenceComponent(std::size_t record);

    // The text the report's OnBeforePrint handler puts into the named memo, or nothing for
    // an object it leaves alone. conditionRecord: current record of StringDataSet1.
    std::optional<std::string> beforePrintMemoText(const PrintReport& report, std::string_view objectName,
                                                   int conditionRecord) const;

    std::string GetXMLAddOn(std::string_view ASource) const;

    // The job's records (the program's single instance of each).
    PrintJobData Job;
    // Texts the fill routines set and the report handlers show.
    std::string AllGostResultsText1;
    std::string AllGostResultsText2;
    std::string AllGradFileRemarkText;

    PrintReport CalcGost;
    PrintReport GradReport;
    PrintReport ACCReport;
    PrintReport CompPropertyReport;

    UserDataSet CompDataSet;
    UserDataSet ChromListDataSet;
    UserDataSet StringDataSet1;
    UserDataSet TitlePrintDataSet;
    UserDataSet EndPrintDataSet;
    UserDataSet CalcGost0SourceData;
    UserDataSet CalcGost_szComment;
    UserDataSet CalcGost_AllGostResults1;
    UserDataSet CalcGost_AllGostResults2;
    UserDataSet CalcGost_AllGostResults;
    UserDataSet CalcGost_AllGradFileRemark;

    // The job's title and end blocks, read once before the report is prepared.
    RichTextDocument TitleRTF;
    RichTextDocument EndRTF;
    std::string tmp;
    std::array<std::string, 5> CommonConditionList;
    bool MatrixMode = false;
    PrintReport* WorkReport = nullptr;
    bool XMLIsYes = false;

private:
    void setChromEntry(PrintReport& report, std::string_view suffix, const std::string& path, double date);
    void setResultBands(const std::string& comment);
};

}  // namespace printing
