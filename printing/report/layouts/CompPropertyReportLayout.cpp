/*
 * Builds the reference-data report. After the title bands and a heading come two tables bound to
 * the same kComponents data set: first name, formula and synonym, then the concentrations in the
 * three calibration mixtures and the control mixture. The end RTF band closes the layout.
 */
#include "printing/report/DataSetNames.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing::layouts {

using namespace engine;

ReportLayout compPropertyReportLayout() {
    LayoutKit kit("CompPropertyReport");
    ReportPage& page = kit.layout().page;
    page.title = kit.titleBand();
    page.pageHeader = kit.PageHeader(26, 4, 407);

    page.bands.push_back(kit.titleRtfBand());
    page.bands.push_back(LayoutKit::once("HeadingBand", 50, {kit.heading("ReportHeading", "Исходные данные", 50)}));
    {
        // The name table's columns are 0–259, 259–478.7 and 478.7–678.7, and the heads below
        // repeat those lefts and widths at 15 high.
        DataBand names =
            LayoutKit::bound("NameRows", datasets::kComponents, 15,
                             {kit.Cell("Name", "[szName]", 0, 259), kit.Cell("Formula", "[szFormula]", 259, 219.7),
                              kit.Cell("Synonym", "[szSinonim]", 478.7, 200)});
        names.header = LayoutKit::makeBand(
            BandKind::Header, "NameHeader", 15,
            {kit.head("HeadName", "Название", 0, 0, 259, 15), kit.head("HeadFormula", "Формула", 259, 0, 219.7, 15),
             kit.head("HeadSynonym", "Синоним", 478.7, 0, 200, 15)});
        // The footer holds no objects; it contributes only its height of 6 after the name rows.
        names.footer = LayoutKit::makeBand(BandKind::Footer, "NameFooter", 6);
        page.bands.push_back(names);
    }
    {
        DataBand conc = LayoutKit::bound(
            "ConcRows", datasets::kComponents, 15,
            {kit.Cell("ConcName", "[szName]", 0, 260), kit.Cell("ConcGrad1", "[dConcGrad1]", 260, 105),
             kit.Cell("ConcGrad2", "[dConcGrad2]", 365, 105), kit.Cell("ConcGrad3", "[dConcGrad3]", 470, 105),
             kit.Cell("ConcControl", "[dConcGradControl]", 575, 103.7)});
        // This head spans the four mixture columns, starting at 259 and running 420.7 wide. The
        // mixture heads below it start at 17 = 2 + 15. Like the 30-high name head that starts at
        // 2, they end at 32, the header's height.
        MemoView concHead = kit.head("ConcHead", "Концентрация,  объем. ppm", 259, 2, 420.7, 15);
        concHead.stretch = StretchMode::ActualHeight;
        // Each of the four concentration columns is 105 wide except the last, and the cells read
        // the dConcGrad1 to dConcGrad3 and dConcGradControl fields of each component.
        conc.header = LayoutKit::makeBand(BandKind::Header, "ConcHeader", 32,
                                          {kit.head("ConcHeadName", "Название", 0, 2, 259, 30), concHead,
                                           kit.head("ConcHeadGrad1", "Град. смесь 1", 259, 17, 105, 15),
                                           kit.head("ConcHeadGrad2", "Град. смесь 2", 364, 17, 105, 15),
                                           kit.head("ConcHeadGrad3", "Град. смесь 3", 469, 17, 105, 15),
                                           kit.head("ConcHeadControl", "Контр. смесь", 574, 17, 104.7, 15)});
        page.bands.push_back(conc);
    }
    page.bands.push_back(kit.endRtfBand());
    return kit.layout();
}

}  // namespace printing::layouts
