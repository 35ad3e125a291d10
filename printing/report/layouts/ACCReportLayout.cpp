/*
 * Builds the accuracy report's band layout in print order: title, page header, title block,
 * heading, path, chromatogram list, conditions, comment, a hidden source-data group, result rows,
 * the two result texts, operator and end block. A band bound to a data set prints once per record
 * of the module's user data set with that name, so the fill routines' record counts decide which
 * bands appear.
 */
#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

ReportLayout accReportLayout() {
    LayoutKit kit("ACCReport");
    ReportPage& page = kit.layout().page;
    page.title = kit.titleBand();
    page.pageHeader = kit.PageHeader(22, 1, 412);
    // The page's full band width, used by the topic memos that span it.
    const double w = bandWidth();

    page.bands.push_back(kit.titleRtfBand());
    page.bands.push_back(LayoutKit::once(
        "HeadingBand", 41, {kit.heading("ReportHeading", "Контроль точности измерений  по МВИ № 1 - 08", 41)}));
    page.bands.push_back(kit.pathBand());
    {
        // One row per record of the chromatogram list, under a 30-high header and above an empty
        // 15-high footer.
        DataBand list = LayoutKit::bound("ChromList", datasets::kChromList, 15, kit.chromListCells("", 439));
        list.header =
            LayoutKit::makeBand(BandKind::Header, "ChromListHeader", 30, kit.chromListHead("Хроматограммы", 15, 439));
        list.footer = LayoutKit::makeBand(BandKind::Footer, "ChromListFooter", 15);
        page.bands.push_back(list);
    }
    page.bands.push_back(kit.conditionBand(7));
    {
        // Memo14 receives the accuracy comment from beforePrintMemoText. The band prints only
        // while the comment data set has a record.
        DataBand comment = LayoutKit::bound("CommentBand", datasets::kComment, 19, {kit.commentMemo("Memo14", 0, 19)});
        comment.header = LayoutKit::makeBand(BandKind::Header, "CommentHeader", 18,
                                             {kit.subTopic("CommentTitle", "Комментарии:", 0, 3, w, 15)});
        page.bands.push_back(comment);
    }
    {
        // The source-data group is stored hidden: the accuracy report never shows it.
        DataBand source = LayoutKit::bound("SourceDataBand", datasets::kSourceData, 0);
        source.body.visible = false;
        DataBand rows = LayoutKit::bound(
            "SourceDataRows", datasets::kComponents, 15,
            {kit.Cell("SourceName", "[szNameComp]", 0, 149), kit.Cell("SourceConc1", "[szConcBegin1]", 149, 150),
             kit.Cell("SourceConc2", "[szConcBegin2]", 299, 150), kit.Cell("SourceConc3", "[szConcBegin3]", 449, 150)});
        // The rows nest as detail of the source group and repeat once per component record.
        rows.body.kind = BandKind::DetailData;
        rows.body.visible = false;
        MemoView title = kit.subTopic("SourceTitle", "Исходные данные", 0, 0, w, 19);
        MemoView concHead = kit.head("SourceHeadConc", "Концентрация, объем. ppm", 149, 23, 450, 15);
        // Both titles grow to their text's actual height.
        title.stretch = concHead.stretch = StretchMode::ActualHeight;
        rows.header = LayoutKit::makeBand(
            BandKind::Header, "SourceDataHeader", 53,
            {title, kit.head("SourceHeadName", "Название", 0, 23, 149, 30), concHead,
             kit.head("SourceHead1", "1", 149, 38, 150, 15), kit.head("SourceHead2", "2", 299, 38, 150, 15),
             kit.head("SourceHead3", "3", 449, 38, 150, 15)});
        rows.header->visible = false;
        source.details.push_back(rows);
        page.bands.push_back(source);
    }
    page.bands.push_back(LayoutKit::once("SpacerBand", 6));
    {
        MemoView conc = kit.Cell("ResultConc", "[szConc]", 149, 110);
        // The concentration and divergence cells take highlights tied to the row flags that
        // fillAccuracyComponent sets.
        conc.highlight = LayoutKit::cellHighlight("bFlag_NormConc");
        MemoView divergence = kit.Cell("ResultDivergence", "[szDivergence]", 259, 110);
        divergence.highlight = LayoutKit::cellHighlight("bFlag_NormDivergence");
        // Column x positions are 0, 149, 259, 369 and 479, each the previous one plus its width;
        // e.g. 149 + 110 = 259.
        DataBand rows = LayoutKit::bound("ResultRows", datasets::kComponents, 15,
                                         {kit.Cell("ResultName", "[szNameComp]", 0, 149), conc, divergence,
                                          kit.Cell("ResultNormDivergence", "[szNormDivergence]", 369, 110),
                                          kit.Cell("ResultConcControl", "[szConcControl]", 479, 199.7)});
        MemoView title = kit.subTopic("ResultsTitle", "Данные точности измерения", 0, 0, w, 15);
        title.stretch = StretchMode::ActualHeight;
        rows.header = LayoutKit::makeBand(
            BandKind::Header, "ResultHeader", 49,
            {title, kit.head("ResultHeadName", "Название", 0, 19, 149, 30),
             kit.head("ResultHeadConc", "Концентрация,  объем.  ppm", 149, 19, 110, 30),
             kit.head("ResultHeadDivergence", "Относительное расхождение, %", 259, 19, 110, 30),
             kit.head("ResultHeadNorm", "Норм. относит. расхождения, %", 369, 19, 110, 30),
             kit.head("ResultHeadConcControl", "Концентрация в контрольной смеси,  объем. ppm", 479, 19, 199.7, 30)});
        page.bands.push_back(rows);
    }
    // Memo17 and Memo1 receive AllGostResultsText1 and 2 from beforePrintMemoText. Only the first
    // band carries a highlight, tied to bFlag_Correct.
    page.bands.push_back(kit.resultBand("ResultTextBand", datasets::kResults1, "Memo17", 8, 0,
                                        LayoutKit::sentenceHighlight("bFlag_Correct", 12)));
    page.bands.push_back(kit.resultBand("ResultDetailsBand", datasets::kResults2, "Memo1", 8, 0, std::nullopt));
    // The operator band follows the result texts, with the end block last.
    page.bands.push_back(kit.operatorBand(30, 15));
    page.bands.push_back(kit.endRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
