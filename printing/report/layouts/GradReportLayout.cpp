/*
 * Builds the calibration control report. After the title bands and heading come the chromatogram
 * path, three chromatogram lists (one per calibration mixture) and the comments. A results block
 * follows, holding an area table and a relative SKO table over the same components, then a remark
 * filled in by a handler, the operator line and the end RTF band. The loops vary only the number
 * suffix that names each memo and the data variable it reads.
 */
#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

namespace {

// A head cell of the results tables: the head's colours in 11 bold.
MemoView smallHead(const LayoutKit& kit, std::string name, std::string text, double left, double width) {
    // A top of 0 and a height of 30 fill the 30-high AreaHeader and SKOHeader bands exactly.
    MemoView m = kit.head(std::move(name), std::move(text), left, 0, width, 30);
    m.font.height = 11;
    return m;
}

}  // namespace

ReportLayout gradReportLayout() {
    LayoutKit kit("GradReport");
    ReportPage& page = kit.layout().page;
    page.title = kit.titleBand();
    page.pageHeader = kit.PageHeader(22, 1, 412);
    const double w = bandWidth();

    page.bands.push_back(kit.titleRtfBand());
    page.bands.push_back(LayoutKit::once("HeadingBand", 29,
                                         {kit.heading("ReportHeading", "Контроль градуировки  по МВИ № 1 - 08", 29)}));
    {
        DataBand path = kit.pathBand();
        // The footer has no objects; only its height of 11 follows the path line.
        path.footer = LayoutKit::makeBand(BandKind::Footer, "PathFooter", 11);
        page.bands.push_back(path);
    }
    // All three lists bind kChromList. Mix 2, for instance, gets cells reading [szNameFileChrom2]
    // and a title naming mixture 2.
    for (int mix = 1; mix <= 3; ++mix) {
        const std::string n = std::to_string(mix);
        DataBand list = LayoutKit::bound("ChromList" + n, datasets::kChromList, 15, kit.chromListCells(n, 439));
        std::vector<ReportObject> head = kit.chromListHead("Хроматограммы", 20, 439);
        MemoView title = kit.Text("MixTitle" + n, "Градуировочная смесь " + n, 0, 0, w, 20, 12, true);
        title.stretch = StretchMode::ActualHeight;
        // The mixture title goes first in the header and occupies 0–20, above the column heads
        // placed at top 20. Adding their height gives 20 + 15 = 35, the header's height.
        head.insert(head.begin(), title);
        list.header = LayoutKit::makeBand(BandKind::Header, "ChromListHeader" + n, 35, head);
        page.bands.push_back(list);
    }
    {
        DataBand comment = LayoutKit::bound("CommentBand", datasets::kComment, 8, {kit.commentMemo("Memo3", 0, 8)});
        comment.header = LayoutKit::makeBand(BandKind::Header, "CommentHeader", 27,
                                             {kit.Text("CommentTitle", "Комментарии:", 0, 12, w, 15, 12, true)});
        page.bands.push_back(comment);
    }
    {
        DataBand results = LayoutKit::once("ResultsBand", 23,
                                           {kit.Text("ResultsTitle", "Результаты контроля", 0, 7, w, 16, 12, true)});

        std::vector<ReportObject> areaCells = {kit.Cell("AreaName", "[szNameComp]", 0, 169)};
        std::vector<ReportObject> areaHead = {kit.head("AreaHeadName", "Компонент", 0, 0, 169, 30)};
        std::vector<ReportObject> skoCells = {kit.Cell("SKOName", "[szNameComp]", 0, 169)};
        std::vector<ReportObject> skoHead = {kit.head("SKOHeadName", "Компонент", 0, 0, 169, 30)};
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // Columns step by 115 from 169: i = 1, 2 and 3 give lefts of 169, 284 and 399. The
            // third column therefore ends at 514, where the SKO table's norm column begins; that
            // column runs to 666.
            const double left = 169 + 115 * (i - 1);
            MemoView area = kit.Cell("Area" + n, "[szArea" + n + "]", left, 115);
            // Each area and SKO cell is highlighted on its own flag, for example bFlag_Area2 and
            // bFlag_SKO2 when i = 2.
            area.highlight = LayoutKit::cellHighlight("bFlag_Area" + n);
            areaCells.push_back(area);
            areaHead.push_back(smallHead(kit, "AreaHead" + n, "Сред. площадь " + n + ", мв*мин", left, 115));
            MemoView sko = kit.Cell("RelSKO" + n, "[szRelSKO" + n + "]", left, 115);
            sko.highlight = LayoutKit::cellHighlight("bFlag_SKO" + n);
            skoCells.push_back(sko);
            skoHead.push_back(smallHead(kit, "SKOHead" + n, "Относительное СКО " + n + ", %", left, 115));
        }
        skoCells.push_back(kit.Cell("NormSKO", "[szNorm]", 514, 152));
        skoHead.push_back(smallHead(kit, "SKOHeadNorm", "Норматив относительного СКО, %", 514, 152));

        DataBand areas = LayoutKit::bound("AreaRows", datasets::kComponents, 15, areaCells);
        areas.body.kind = BandKind::DetailData;
        areas.header = LayoutKit::makeBand(BandKind::Header, "AreaHeader", 30, areaHead);
        DataBand skos = LayoutKit::bound("SKORows", datasets::kComponents, 15, skoCells);
        skos.body.kind = BandKind::DetailData;
        skos.header = LayoutKit::makeBand(BandKind::Header, "SKOHeader", 30, skoHead);
        // Assigning rather than appending makes the two tables the only details of the results
        // band, in the order areas then SKO.
        results.details = {areas, skos};
        page.bands.push_back(results);
    }
    // The remark memo starts 4 below the band top and is 19 − 4 = 15 high, with a 12-point
    // sentence highlight on bFlag_Correct.
    page.bands.push_back(kit.resultBand("RemarkBand", datasets::kGradRemark, "Memo24", 19, 4,
                                        LayoutKit::sentenceHighlight("bFlag_Correct", 12)));
    page.bands.push_back(kit.operatorBand(31, 16));
    page.bands.push_back(kit.endRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
