#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

ReportLayout ACCReportLayout() {
    LayoutKit kit("ACCReport");
    ReportPage& page = kit.layout().page;
    page.title = kit.TitleBand();
    page.pageHeader = kit.PageHeader(22, 1, 412);
    const double w = BandWidth();

    page.bands.push_back(kit.TitleRtfBand());
    page.bands.push_back(LayoutKit::Once(
        "HeadingBand", 41, {kit.Heading("ReportHeading", "Контроль точности измерений  по МВИ № 1 - 08", 41)}));
    page.bands.push_back(kit.PathBand());
    {
        DataBand list = LayoutKit::Bound("ChromList", datasets::kChromList, 15, kit.ChromListCells("", 439));
        list.header =
            LayoutKit::MakeBand(BandKind::Header, "ChromListHeader", 30, kit.ChromListHead("Хроматограммы", 15, 439));
        list.footer = LayoutKit::MakeBand(BandKind::Footer, "ChromListFooter", 15);
        page.bands.push_back(list);
    }
    page.bands.push_back(kit.ConditionBand(7));
    {
        DataBand comment = LayoutKit::Bound("CommentBand", datasets::kComment, 19, {kit.CommentMemo("Memo14", 0, 19)});
        comment.header = LayoutKit::MakeBand(BandKind::Header, "CommentHeader", 18,
                                             {kit.SubTopic("CommentTitle", "Комментарии:", 0, 3, w, 15)});
        page.bands.push_back(comment);
    }
    {
        // The source-data group is stored hidden: the accuracy report never shows it.
        DataBand source = LayoutKit::Bound("SourceDataBand", datasets::kSourceData, 0);
        source.body.visible = false;
        DataBand rows = LayoutKit::Bound(
            "SourceDataRows", datasets::kComponents, 15,
            {kit.Cell("SourceName", "[szNameComp]", 0, 149), kit.Cell("SourceConc1", "[szConcBegin1]", 149, 150),
             kit.Cell("SourceConc2", "[szConcBegin2]", 299, 150), kit.Cell("SourceConc3", "[szConcBegin3]", 449, 150)});
        rows.body.kind = BandKind::DetailData;
        rows.body.visible = false;
        MemoView title = kit.SubTopic("SourceTitle", "Исходные данные", 0, 0, w, 19);
        MemoView concHead = kit.Head("SourceHeadConc", "Концентрация, объем. ppm", 149, 23, 450, 15);
        title.stretch = concHead.stretch = StretchMode::ActualHeight;
        rows.header = LayoutKit::MakeBand(
            BandKind::Header, "SourceDataHeader", 53,
            {title, kit.Head("SourceHeadName", "Название", 0, 23, 149, 30), concHead,
             kit.Head("SourceHead1", "1", 149, 38, 150, 15), kit.Head("SourceHead2", "2", 299, 38, 150, 15),
             kit.Head("SourceHead3", "3", 449, 38, 150, 15)});
        rows.header->visible = false;
        source.details.push_back(rows);
        page.bands.push_back(source);
    }
    page.bands.push_back(LayoutKit::Once("SpacerBand", 6));
    {
        MemoView conc = kit.Cell("ResultConc", "[szConc]", 149, 110);
        conc.highlight = LayoutKit::CellHighlight("bFlag_NormConc");
        MemoView divergence = kit.Cell("ResultDivergence", "[szDivergence]", 259, 110);
        divergence.highlight = LayoutKit::CellHighlight("bFlag_NormDivergence");
        DataBand rows = LayoutKit::Bound("ResultRows", datasets::kComponents, 15,
                                         {kit.Cell("ResultName", "[szNameComp]", 0, 149), conc, divergence,
                                          kit.Cell("ResultNormDivergence", "[szNormDivergence]", 369, 110),
                                          kit.Cell("ResultConcControl", "[szConcControl]", 479, 199.7)});
        MemoView title = kit.SubTopic("ResultsTitle", "Данные точности измерения", 0, 0, w, 15);
        title.stretch = StretchMode::ActualHeight;
        rows.header = LayoutKit::MakeBand(
            BandKind::Header, "ResultHeader", 49,
            {title, kit.Head("ResultHeadName", "Название", 0, 19, 149, 30),
             kit.Head("ResultHeadConc", "Концентрация,  объем.  ppm", 149, 19, 110, 30),
             kit.Head("ResultHeadDivergence", "Относительное расхождение, %", 259, 19, 110, 30),
             kit.Head("ResultHeadNorm", "Норм. относит. расхождения, %", 369, 19, 110, 30),
             kit.Head("ResultHeadConcControl", "Концентрация в контрольной смеси,  объем. ppm", 479, 19, 199.7, 30)});
        page.bands.push_back(rows);
    }
    page.bands.push_back(kit.ResultBand("ResultTextBand", datasets::kResults1, "Memo17", 8, 0,
                                        LayoutKit::SentenceHighlight("bFlag_Correct", 12)));
    page.bands.push_back(kit.ResultBand("ResultDetailsBand", datasets::kResults2, "Memo1", 8, 0, std::nullopt));
    page.bands.push_back(kit.OperatorBand(30, 15));
    page.bands.push_back(kit.EndRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
