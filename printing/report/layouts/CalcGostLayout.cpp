/*
 * Builds the measurement control report as a fixed stack of bands, appended to page.bands in print
 * order: the title RTF band, a framed heading, the chromatogram path and list, the conditions, the
 * comments, the source concentrations, the results table with flagged cells, two texts filled in
 * by a handler, the operator line and the end RTF band. The finished layout is returned by value
 * from kit.layout().
 */
#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

ReportLayout calcGostLayout() {
    LayoutKit kit("CalcGost");
    ReportPage& page = kit.layout().page;
    page.title = kit.titleBand();
    // The page header memos sit 1 below the band top. The program line takes the left 412, and the
    // page info takes the rest of bandWidth().
    page.pageHeader = kit.PageHeader(22, 1, 412);
    const double w = bandWidth();

    page.bands.push_back(kit.titleRtfBand());
    {
        MemoView heading = kit.heading("ReportHeading", "Контроль измерений  по МВИ № 1 - 08", 50);
        heading.frame = {0, colors::Gray, 0.5};
        page.bands.push_back(LayoutKit::once("HeadingBand", 50, {heading}));
    }
    page.bands.push_back(kit.pathBand());
    {
        // This zero-height band only hosts the list. Its header holds the column heads, and its
        // DetailData child bound to kChromList holds the 15-high rows.
        DataBand list = LayoutKit::once("ChromListBand", 0);
        list.header = LayoutKit::makeBand(BandKind::Header, "ChromListHeader", 30,
                                          kit.chromListHead("Имя хроматограммы", 15, 438.7));
        // An empty suffix makes the cells read [szNameFileChrom], [szNameFileChromDate] and
        // [szNameFileChromTime]. With a name width of 438.7, the date column starts at 478.7 and
        // the time column ends at 678.7, under the heads built above.
        DataBand detail = LayoutKit::bound("ChromList", datasets::kChromList, 15, kit.chromListCells("", 438.7));
        detail.body.kind = BandKind::DetailData;
        list.details.push_back(detail);
        page.bands.push_back(list);
    }
    page.bands.push_back(kit.conditionBand(4));
    {
        DataBand comment = LayoutKit::bound("CommentBand", datasets::kComment, 8, {kit.commentMemo("Memo14", 0, 8)});
        comment.header = LayoutKit::makeBand(BandKind::Header, "CommentHeader", 24,
                                             {kit.subTopic("CommentTitle", "Комментарии:", 0, 2, w, 22)});
        page.bands.push_back(comment);
    }
    {
        // The source data: a band of its own carrying the component table.
        DataBand source = LayoutKit::bound("SourceDataBand", datasets::kSourceData, 0);
        // The name column runs from 0 to 149, followed by three 150-wide concentration columns at
        // 149, 299 and 449, so the table ends at 599.
        DataBand rows = LayoutKit::bound(
            "SourceDataRows", datasets::kComponents, 15,
            {kit.Cell("SourceName", "[szNameComp]", 0, 149), kit.Cell("SourceConc1", "[szConcBegin1]", 149, 150),
             kit.Cell("SourceConc2", "[szConcBegin2]", 299, 150), kit.Cell("SourceConc3", "[szConcBegin3]", 449, 150)});
        rows.body.kind = BandKind::DetailData;
        MemoView title = kit.subTopic("SourceTitle", "Исходные данные", 0, 0, w, 19);
        // This head spans the three concentration columns (149 + 450 = 599). The 1, 2 and 3 heads
        // start at 38 = 23 + 15. Like the 30-high name head that starts at 23, they end at 53, the
        // header's height.
        MemoView concHead = kit.head("SourceHeadConc", "Концентрация, объем. ppm", 149, 23, 450, 15);
        // Memos with others below them grow with their text only.
        title.stretch = concHead.stretch = StretchMode::ActualHeight;
        rows.header = LayoutKit::makeBand(
            BandKind::Header, "SourceDataHeader", 53,
            {title, kit.head("SourceHeadName", "Компонент", 0, 23, 149, 30), concHead,
             kit.head("SourceHead1", "1", 149, 38, 150, 15), kit.head("SourceHead2", "2", 299, 38, 150, 15),
             kit.head("SourceHead3", "3", 449, 38, 150, 15)});
        rows.footer = LayoutKit::makeBand(BandKind::Footer, "SourceDataFooter", 14);
        source.details.push_back(rows);
        page.bands.push_back(source);
    }
    {
        DataBand results =
            LayoutKit::once("ResultsBand", 27, {kit.subTopic("ResultsTitle", "Результаты контроля", 0, 4, w, 23)});
        // Only the concentration and divergence cells carry cellHighlight, keyed on bFlag_NormConc
        // and bFlag_NormDivergence respectively.
        MemoView conc = kit.Cell("ResultConc", "[szConc]", 149, 110);
        conc.highlight = LayoutKit::cellHighlight("bFlag_NormConc");
        MemoView divergence = kit.Cell("ResultDivergence", "[szDivergence]", 409, 120);
        divergence.highlight = LayoutKit::cellHighlight("bFlag_NormDivergence");
        // The columns are name 0–149, concentration 149–259, uncertainty 259–409, divergence
        // 409–529 and norm 529–678.7. The 35-high heads reuse these lefts and widths.
        DataBand rows = LayoutKit::bound("ResultRows", datasets::kComponents, 15,
                                         {kit.Cell("ResultName", "[szNameComp]", 0, 149), conc,
                                          kit.Cell("ResultExpandError", "[szExpandError]", 259, 150), divergence,
                                          kit.Cell("ResultNormDivergence", "[szNormDivergence]", 529, 149.7)});
        rows.body.kind = BandKind::DetailData;
        rows.header = LayoutKit::makeBand(
            BandKind::Header, "ResultHeader", 35,
            {kit.head("ResultHeadName", "Компонент", 0, 0, 149, 35),
             kit.head("ResultHeadConc", "Концентрация, объем. ppm", 149, 0, 110, 35),
             kit.head("ResultHeadExpandError", "Отн. расширенная  неопределенность,  %", 259, 0, 150, 35),
             kit.head("ResultHeadDivergence", "Относительное расхождение, %", 409, 0, 120, 35),
             kit.head("ResultHeadNorm", "Норматив относит. расхождения, %", 529, 0, 149.7, 35)});
        results.details.push_back(rows);
        page.bands.push_back(results);
    }
    // Both texts are 8-high handler memos starting at the band top (memoTop 0). Only the one bound
    // to kResults1 gets a 13-point sentence highlight on bFlag_Correct.
    page.bands.push_back(kit.resultBand("ResultTextBand", datasets::kResults1, "Memo17", 8, 0,
                                        LayoutKit::sentenceHighlight("bFlag_Correct", 13)));
    page.bands.push_back(kit.resultBand("ResultDetailsBand", datasets::kResults2, "Memo1", 8, 0, std::nullopt));
    page.bands.push_back(kit.operatorBand(31, 16));
    page.bands.push_back(kit.endRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
