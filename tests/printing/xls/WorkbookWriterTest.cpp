/*
 * Builds one sample workbook, saves it and reads it back with two outside readers. The xlrd dump
 * checks sheet names, cell values, fonts, alignment, borders, merges, widths and heights line by
 * line. LibreOffice converts each sheet to CSV so the values it sees can be compared. Both tests
 * check against the same buildSample.
 */
#include "printing/xls/Workbook.h"
#include "tests/printing/xls/XlsReaders.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace printing;
using printingtest::libreOfficeCsv;
using printingtest::linesStartingWith;
using printingtest::xlrdDump;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Two sheets with every kind of cell, a few fonts and formats, merges, widths and heights.
void buildSample(Workbook& book) {
    // Two fonts and two formats are appended after the defaults, and each format refers to its
    // font by the index appendFont returned.
    WorkbookStyles& st = book.styles();
    const int bold = st.appendFont();
    st.font(bold).bold = true;
    st.font(bold).colour = palette::Black;
    const int red = st.appendFont();
    st.font(red).setSizePoints(12);
    st.font(red).italic = true;
    st.font(red).underline = Underline::Single;
    st.font(red).colour = palette::Red;
    st.font(red).name = "Tahoma";
    const int boldFormat = st.appendFormat();
    st.format(boldFormat).font = bold;
    st.format(boldFormat).horizontal = HorizontalAlignment::Centre;
    st.format(boldFormat).vertical = VerticalAlignment::Centre;
    st.format(boldFormat).wrap = true;
    st.format(boldFormat).borders = border::Left | border::Top | border::Right | border::Bottom;
    // The dump later shows the two nearest palette colours as indices 23 and 10; the red font
    // shares 10.
    st.format(boldFormat).borderColour = palette::nearest(0x808080);
    const int redFormat = st.appendFormat();
    st.format(redFormat).font = red;
    st.format(redFormat).horizontal = HorizontalAlignment::Right;
    st.format(redFormat).borders = border::Bottom;
    st.format(redFormat).borderColour = palette::nearest(0xFE0102);

    book.renameSheet(0, "Лист1");
    Worksheet& a = book.sheet(0);
    a.setText(0, 0, "Компонент");
    a.setFormat(0, 0, boldFormat);
    a.merge(0, 0, 2, 0);
    a.setNumber(3, 0, 0.12);
    a.setFormat(3, 0, redFormat);
    a.setInteger(0, 1, 42);
    a.setText(1, 1, "");  // a blank cell
    a.setFormat(1, 1, redFormat);
    a.setText(2, 1, "Компонент");  // the same string twice: one shared entry
    a.setColumnWidth(0, 5);
    a.setColumnWidth(1, 18);
    a.setRowHeight(1, 510);
    a.setRowHeight(40, 765);  // a row with a height but no cells

    Worksheet& b = book.appendSheet();
    book.renameSheet(1, "Расчет");
    // The quotes and the comma make LibreOffice quote the whole field and double the inner quotes.
    b.setText(0, 70, "Азот \"N2\", ёЁ");
    b.setNumber(1, 70, -1.5e-7);
}

}  // namespace

TEST(WorkbookWriter, XlrdReadsSheetsCellsStylesMergesWidthsAndHeights) {
    testsupport::TempDir dir;
    Workbook book;
    buildSample(book);
    const std::string path = dir.file("sample.xls");
    const base::Result saved = book.saveAs(path);
    ASSERT_TRUE(saved) << saved.errorString();

    const auto dump = xlrdDump(path);
    EXPECT_THAT(linesStartingWith(dump, "sheet"), ElementsAre("sheet 0 Лист1", "sheet 1 Расчет"));
    // Each line gives sheet, row, column, kind and value, then font name, height in twentieths of
    // a point (12 points shows as 240), bold, italic, underline and colour index, then horizontal
    // and vertical alignment and wrap.
    EXPECT_THAT(linesStartingWith(dump, "cell 0"),
                ElementsAre("cell 0 0 0 text Компонент | font=Arial,200,b1,i0,u0,c8 h=2 v=1 wrap=1",
                            "cell 0 0 3 number 0.12 | font=Tahoma,240,b0,i1,u1,c10 h=3 v=2 wrap=0",
                            "cell 0 1 0 number 42.0 | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0",
                            "cell 0 1 1 blank  | font=Tahoma,240,b0,i1,u1,c10 h=3 v=2 wrap=0",
                            "cell 0 1 2 text Компонент | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0"));
    EXPECT_THAT(linesStartingWith(dump, "cell 1"),
                ElementsAre("cell 1 70 0 text Азот \"N2\", ёЁ | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0",
                            "cell 1 70 1 number -1.5e-07 | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0"));
    // Only cells with a format that sets borders have them. The merged head has all four; the
    // red-format cells, including the blank one, have only a bottom border.
    EXPECT_THAT(
        linesStartingWith(dump, "border"),
        ElementsAre("border 0 0 0 l1 t1 r1 b1 c23", "border 0 0 3 l0 t0 r0 b1 c10", "border 0 1 1 l0 t0 r0 b1 c10"));
    EXPECT_THAT(linesStartingWith(dump, "merge"), ElementsAre("merge 0 0 0 0 2"));
    // Widths come back in 1/256 of a character: 5 gives 1280 and 18 gives 4608. Heights come back
    // unchanged.
    EXPECT_THAT(linesStartingWith(dump, "colwidth"), ElementsAre("colwidth 0 0 1280", "colwidth 0 1 4608"));
    EXPECT_THAT(linesStartingWith(dump, "rowheight"), ElementsAre("rowheight 0 1 510", "rowheight 0 40 765"));
}

TEST(WorkbookWriter, LibreOfficeReadsTheSameValues) {
    testsupport::TempDir dir;
    Workbook book;
    buildSample(book);
    const std::string path = dir.file("sample.xls");
    ASSERT_TRUE(book.saveAs(path));

    const auto sheets = libreOfficeCsv(path, dir.path());
    ASSERT_EQ(sheets.size(), 2u);
    // Each row is padded to the four used columns. Row 1 is 42, the blank cell, the shared text
    // and an empty column 3. Row 40 has a height but no cells, so no line.
    EXPECT_EQ(sheets.at("Лист1"), "Компонент,,,0.12\n42,,Компонент,\n");
    const std::string calc = sheets.at("Расчет");
    // -1.5e-7 is printed in plain decimal. HasSubstr lets the empty rows above row 70 appear in
    // any form.
    EXPECT_THAT(calc, HasSubstr("\"Азот \"\"N2\"\", ёЁ\",-0.00000015\n"));
}
