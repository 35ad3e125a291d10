// The result list windows filled through the core's ResultList: lines, header captions,
// columns that follow the sections, and the failed values in red italics.

#include "measurement/ui/ResultListBox.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>

#include "measurement/core/windows/ResultListLayout.h"
#include "qtsupport/QtText.h"

using namespace measurement;
using qtsupport::qs;

namespace {

// Reads one cell through the model as text for the given role. Display text is the default.
QString cell(const ResultListBox& box, int row, int column, int role = Qt::DisplayRole) {
    return box.model()->index(row, column).data(role).toString();
}

INFORM_GRAD_ROW gradRow() {
    INFORM_GRAD_ROW row;
    row.CompName = "Азот";
    row.Area = {"1,1", "2,2", "3,3"};
    row.RelSKO = {"0,4", "0,5", "0,6"};
    row.NormSKO = "2";
    // Columns are name, three areas, three relative values, then the norm. The area flag on index
    // 1 marks column 2, and the relative flag on index 2 marks column 6.
    row.AreaFlag = {false, true, false};
    row.SKOFlag = {false, false, true};
    return row;
}

// Pixels of pure-looking red inside columns x0..x1 of the row at y.
int redPixels(const QImage& image, int x0, int x1, int y0, int y1) {
    int n = 0;
    // Both ranges are half-open and clamped to the image, so a section reaching past the viewport
    // never reads outside the grabbed image.
    for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++n;
        }
    return n;
}

}  // namespace

TEST(ResultListBox, NamesHeadersAndStartRows) {
    ResultLists lists;
    // Each kind has its own object name and starting row count. Only the measurement list starts
    // with a line, which is empty.
    const struct {
        CalculationKind kind;
        const char* name;
        int rows;
    } cases[] = {{ControlKind::Measurement, "LMDListBox_Comp", 1},
                 {ControlKind::Calibration, "LMDListBox_Grad", 0},
                 {ControlKind::Accuracy, "LMDListBox_Accuracy", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultListBox box(c.kind, lists);
        EXPECT_EQ(box.objectName(), c.name);
        EXPECT_EQ(box.model()->rowCount(), c.rows);
        EXPECT_EQ(box.lineCount(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(box.header()->height(), 32);
        EXPECT_EQ(box.font().family(), "Arial");
        EXPECT_EQ(box.font().pixelSize(), 11);
        EXPECT_EQ(box.header()->font().family(), qs(resultHeaderFontFamily(c.kind)));
        const auto sections = resultHeaderSections(c.kind);
        ASSERT_EQ(box.model()->columnCount(), static_cast<int>(sections.size()));
        // The expected caption is line1, plus a newline and line2 only when line2 is non-empty.
        // Example: column 2 of the measurement list below.
        for (int i = 0; i < box.model()->columnCount(); ++i) {
            QString caption = qs(sections[static_cast<std::size_t>(i)].line1);
            if (!sections[static_cast<std::size_t>(i)].line2.empty())
                caption += "\n" + qs(sections[static_cast<std::size_t>(i)].line2);
            EXPECT_EQ(box.model()->headerData(i, Qt::Horizontal).toString(), caption);
        }
    }
    ResultListBox comp(ControlKind::Measurement, lists);
    EXPECT_EQ(comp.model()->headerData(2, Qt::Horizontal).toString(), "Отн. расширенная\nнеопределенность, %");
    // The measurement list's starting row is an empty line with an empty first cell.
    EXPECT_EQ(comp.line(0), "");
    EXPECT_EQ(cell(comp, 0, 0), "");
}

TEST(ResultListBox, ShowsTheLinesOfARunWithFailedValuesInRedItalics) {
    ResultLists lists;
    ResultListBox box(ControlKind::Calibration, lists);
    // The box is attached before the list is started, so the rows added next reach this window.
    lists.attachList(ControlKind::Calibration, &box);
    lists.startList(ControlKind::Calibration);
    lists.addGradRow(0, gradRow());
    INFORM_GRAD_ROW second = gradRow();
    second.CompName = "Водород";
    // Empty flag vectors leave every value of the second row unflagged, making it the control row.
    second.AreaFlag = {};
    second.SKOFlag = {};
    lists.addGradRow(1, second);

    ASSERT_EQ(box.model()->rowCount(), 2);
    // The cells are the line split at ';', each keeping its leading blank, as the expected list
    // shows.
    EXPECT_EQ(box.line(0), " Азот; 1,1; 2,2; 3,3; 0,4; 0,5; 0,6; 2");
    const QStringList expected = {" Азот", " 1,1", " 2,2", " 3,3", " 0,4", " 0,5", " 0,6", " 2"};
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(cell(box, 0, c), expected[c]);
        const bool failed = c == 2 || c == 6;
        const QModelIndex index = box.model()->index(0, c);
        // Only flagged cells get pure red text and an italic font. No cell of the unflagged second
        // row is italic.
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), failed);
        EXPECT_EQ(index.data(Qt::FontRole).value<QFont>().italic(), failed);
        EXPECT_FALSE(box.model()->index(1, c).data(Qt::FontRole).value<QFont>().italic());
    }

    // Drawn: red only inside the flagged sections of the flagged row, selected or not.
    box.resize(900, 120);
    box.setSectionWidths(7);
    box.show();
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        // The second pass selects row 0, so the red must still be drawn over the selection
        // highlight.
        if (selected) box.setCurrentIndex(box.model()->index(0, 0));
        const QImage image = box.viewport()->grab().toImage();
        const QRect row0 = box.visualRect(box.model()->index(0, 0));
        const QRect row1 = box.visualRect(box.model()->index(1, 0));
        for (int c = 0; c < 8; ++c) {
            const int x0 = box.header()->sectionViewportPosition(c);
            const int x1 = x0 + box.header()->sectionSize(c);
            const bool failed = c == 2 || c == 6;
            // QRect::bottom() is the last row of pixels, so one is added for the half-open range
            // redPixels takes.
            EXPECT_EQ(redPixels(image, x0, x1, row0.top(), row0.bottom() + 1) > 0, failed) << "column " << c;
            EXPECT_EQ(redPixels(image, x0, x1, row1.top(), row1.bottom() + 1), 0) << "column " << c;
        }
    }

    // The settings dialog clears the list; the flags stay until the next run.
    lists.list(ControlKind::Calibration).clear();
    EXPECT_EQ(box.model()->rowCount(), 0);
    EXPECT_TRUE(lists.columnFailed(ControlKind::Calibration, 0, 2));
}

TEST(ResultListBox, SectionsKeepTheirWidthsAndMinimaAndColumnsFollowThem) {
    ResultLists lists;
    ResultListBox box(ControlKind::Measurement, lists);
    // Appended after the measurement list's starting empty line, so this line is row 1 in the
    // checks below.
    box.append(" Водород; 12,5; ±0,05; 3,1; 10");
    box.resize(900, 100);
    box.setSectionWidths(7);
    box.show();
    // After setSectionWidths(7), section 0 is 154 wide and section 4 is 175. Column 1 then starts
    // at x = 154.
    EXPECT_EQ(box.header()->sectionSize(0), 154);
    EXPECT_EQ(box.header()->sectionSize(4), 175);
    EXPECT_EQ(box.visualRect(box.model()->index(1, 1)).left(), 154);

    box.header()->resizeSection(0, 200);
    EXPECT_EQ(box.visualRect(box.model()->index(1, 1)).left(), 200);
    // Cells follow the resized header: column 3 starts after sections 0 to 2, that is 200 + 105 +
    // 175 = 480.
    EXPECT_EQ(box.visualRect(box.model()->index(1, 3)).left(), 200 + 105 + 175);

    // Widths below a section's minimum are raised to it. Section 0's minimum is 50, section 1's is
    // 40, and section 2 takes 50 when asked for 45.
    box.header()->resizeSection(0, 10);
    EXPECT_EQ(box.header()->sectionSize(0), 50);
    box.header()->resizeSection(1, 10);
    EXPECT_EQ(box.header()->sectionSize(1), 40);
    box.header()->resizeSection(2, 45);
    EXPECT_EQ(box.header()->sectionSize(2), 50);
}
