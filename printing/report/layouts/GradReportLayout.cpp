#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

namespace {

// A head cell of the results tables: the head's colours in 11 bold.
MemoView smallHead(const LayoutKit& kit, std::string name, std::string text, double left, double width) {
    MemoView m = kit.Head(std::move(name), std::move(text), left, 0, width, 30);
    m.font.height = 11;
    return m;
}

}  // namespace

ReportLayout GradReportLayout() {
    LayoutKit kit("GradReport");
    ReportPage& page = kit.layout().page;
    page.title = kit.TitleBand();
    page.pageHeader = kit.PageHeader(22, 1, 412);
    const double w = BandWidth();

    page.bands.push_back(kit.TitleRtfBand());
    page.bands.push_back(LayoutKit::Once("HeadingBand", 29,
                                         {kit.Heading("ReportHeading", "Контроль градуировки  по МВИ № 1 - 08", 29)}));
    {
        DataBand path = kit.PathBand();
        path.footer = LayoutKit::MakeBand(BandKind::Footer, "PathFooter", 11);
        page.bands.push_back(path);
    }
    for (int mix = 1; mix <= 3; ++mix) {
        const std::string n = std::to_string(mix);
        DataBand list = LayoutKit::Bound("ChromList" + n, datasets::kChromList, 15, kit.ChromListCells(n, 439));
        std::vector<ReportObject> head = kit.ChromListHead("Хроматограммы", 20, 439);
        MemoView title = kit.Text("MixTitle" + n, "Градуировочная смесь " + n, 0, 0, w, 20, 12, true);
        title.stretch = StretchMode::ActualHeight;
        head.insert(head.begin(), title);
        list.header = LayoutKit::MakeBand(BandKind::Header, "ChromListHeader" + n, 35, head);
        page.bands.push_back(list);
    }
    {
        DataBand comment = LayoutKit::Bound("CommentBand", datasets::kComment, 8, {kit.CommentMemo("Memo3", 0, 8)});
        comment.header = LayoutKit::MakeBand(BandKind::Header, "CommentHeader", 27,
                                             {kit.Text("CommentTitle", "Комментарии:", 0, 12, w, 15, 12, true)});
        page.bands.push_back(comment);
    }
    {
        DataBand results = LayoutKit::Once("ResultsBand", 23,
                                           {kit.Text("ResultsTitle", "Результаты контроля", 0, 7, w, 16, 12, true)});

        std::vector<ReportObject> areaCells = {kit.Cell("AreaName", "[szNameComp]", 0, 169)};
        std::vector<ReportObject> areaHead = {kit.Head("AreaHeadName", "Компонент", 0, 0, 169, 30)};
        std::vector<ReportObject> skoCells = {kit.Cell("SKOName", "[szNameComp]", 0, 169)};
        std::vector<ReportObject> skoHead = {kit.Head("SKOHeadName", "Компонент", 0, 0, 169, 30)};
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            const double left = 169 + 115 * (i - 1);
            MemoView area = kit.Cell("Area" + n, "[szArea" + n + "]", left, 115);
            area.highlight = LayoutKit::CellHighlight("bFlag_Area" + n);
            areaCells.push_back(area);
            areaHead.push_back(smallHead(kit, "AreaHead" + n, "Сред. площадь " + n + ", мв*мин", left, 115));
            MemoView sko = kit.Cell("RelSKO" + n, "[szRelSKO" + n + "]", left, 115);
            sko.highlight = LayoutKit::CellHighlight("bFlag_SKO" + n);
            skoCells.push_back(sko);
            skoHead.push_back(smallHead(kit, "SKOHead" + n, "Относительное СКО " + n + ", %", left, 115));
        }
        skoCells.push_back(kit.Cell("NormSKO", "[szNorm]", 514, 152));
        skoHead.push_back(smallHead(kit, "SKOHeadNorm", "Норматив относительного СКО, %", 514, 152));

        DataBand areas = LayoutKit::Bound("AreaRows", datasets::kComponents, 15, areaCells);
        areas.body.kind = BandKind::DetailData;
        areas.header = LayoutKit::MakeBand(BandKind::Header, "AreaHeader", 30, areaHead);
        DataBand skos = LayoutKit::Bound("SKORows", datasets::kComponents, 15, skoCells);
        skos.body.kind = BandKind::DetailData;
        skos.header = LayoutKit::MakeBand(BandKind::Header, "SKOHeader", 30, skoHead);
        results.details = {areas, skos};
        page.bands.push_back(results);
    }
    page.bands.push_back(kit.ResultBand("RemarkBand", datasets::kGradRemark, "Memo24", 19, 4,
                                        LayoutKit::SentenceHighlight("bFlag_Correct", 12)));
    page.bands.push_back(kit.OperatorBand(31, 16));
    page.bands.push_back(kit.EndRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
