/*
 * Tests the in-memory workbook model before and during saving. It covers the sheet-name rules and
 * renaming, the bounds each setter enforces by throwing, the rules for merged areas, format
 * sharing when one cell's look changes, and how saveAs replaces a file or fails without leaving
 * one. Saved files are checked through the xlrd dump from XlsReaders.
 */
#include "printing/xls/Workbook.h"
#include "tests/printing/xls/XlsReaders.h"
#include "tests/support/TempDir.h"

#include "platform/FileHandle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace printing;
using ::testing::ElementsAre;

TEST(WorkbookModel, SheetNames) {
    struct Case {
        const char* name;
        bool valid;
    };
    // 31 characters is the longest name accepted. The listed separators are refused anywhere in a
    // name, but an apostrophe only at its start or end.
    const Case cases[] = {
        {"Лист1", true},
        {"Компоненты", true},
        {"Расчет и результаты контроля, %", true},    // 31 characters
        {"Расчет и результаты контроля, %%", false},  // 32
        {"", false},
        {"a:b", false},
        {"a/b", false},
        {"a\\b", false},
        {"a?b", false},
        {"a*b", false},
        {"[a]", false},
        {"'a", false},
        {"a'", false},
        {"a'b", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Workbook::isValidSheetName(c.name), c.valid) << c.name;

    Workbook book;
    book.renameSheet(0, "Лист1");
    book.appendSheet();
    EXPECT_EQ(book.sheet(1).name(), "Sheet2");
    EXPECT_THROW(book.renameSheet(1, "лист1"), std::invalid_argument);  // names differ beyond case only
    EXPECT_THROW(book.renameSheet(1, "a:b"), std::invalid_argument);
    book.renameSheet(0, "ЛИСТ1");  // a sheet may take its own name in another case
    EXPECT_EQ(book.sheet(0).name(), "ЛИСТ1");

    // Clearing leaves one empty sheet with the default name, not zero sheets.
    book.clearSheets();
    ASSERT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.sheet(0).name(), "Sheet1");
    EXPECT_TRUE(book.sheet(0).cells().empty());
}

TEST(WorkbookModel, RefusesWhatTheFileCannotHold) {
    Workbook book;
    Worksheet& s = book.sheet(0);
    // Columns run from 0 to 255 and rows from 0 to 65535. The check on cells at the end shows that
    // none of these refused calls left a cell behind.
    EXPECT_THROW(s.setText(256, 0, "x"), std::out_of_range);
    EXPECT_THROW(s.setText(0, 65536, "x"), std::out_of_range);
    EXPECT_THROW(s.setText(-1, 0, "x"), std::out_of_range);
    // Infinity and NaN are refused as numbers, and so is text of 32768 characters.
    EXPECT_THROW(s.setNumber(0, 0, std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(s.setNumber(0, 0, std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(s.setText(0, 0, std::string(32768, 'x')), std::length_error);
    // Row height 8191 and column width 256 are out of range, and so is a format index equal to
    // formatCount, one past the last format.
    EXPECT_THROW(s.setRowHeight(0, 8191), std::out_of_range);
    EXPECT_THROW(s.setColumnWidth(0, 256), std::out_of_range);
    EXPECT_THROW(s.setFormat(0, 0, book.styles().formatCount()), std::out_of_range);
    // The area's first column comes after its last, so it is refused.
    EXPECT_THROW(s.merge(3, 0, 2, 0), std::invalid_argument);
    EXPECT_TRUE(s.cells().empty());

    s.merge(0, 0, 7, 0);
    s.merge(0, 0, 7, 0);  // the same area again
    s.merge(1, 1, 1, 1);  // a single cell is no area
    // This area overlaps the existing columns 0 to 7 on row 0. The repeated merge and the
    // single-cell merge before it added nothing.
    EXPECT_THROW(s.merge(2, 0, 3, 1), std::invalid_argument);
    EXPECT_THAT(s.mergedAreas(), ElementsAre(MergedArea{0, 0, 7, 0}));

    // Changing one cell's look shares one new format between cells with the same change.
    s.setText(0, 5, "a");
    s.setText(0, 6, "b");
    const int before = book.styles().formatCount();
    // Both cells start on the default format, so the second identical change reuses the format the
    // first one created, and the count rises by only one.
    s.setFontColour(0, 5, palette::Red);
    s.setFontColour(0, 6, palette::Red);
    EXPECT_EQ(book.styles().formatCount(), before + 1);
    EXPECT_EQ(s.formatOf(0, 5), s.formatOf(0, 6));
    EXPECT_EQ(book.styles().font(book.styles().format(s.formatOf(0, 5)).font).colour, palette::Red);
    EXPECT_EQ(book.styles().format(0), CellFormat{});  // the default format is untouched
}

TEST(WorkbookModel, SaveReplacesAFileAndFailsCleanly) {
    testsupport::TempDir dir;
    Workbook book;
    book.sheet(0).setText(0, 0, "новый");
    const std::string path = dir.file("out.xls");
    // The existing file holds other content, which must be replaced rather than appended to.
    ASSERT_TRUE(platform::writeWholeFile(path, "old", 3));
    const base::Result saved = book.saveAs(path);
    ASSERT_TRUE(saved) << saved.errorString();
    const auto dump = printingtest::xlrdDump(path);
    EXPECT_THAT(printingtest::linesStartingWith(dump, "cell"),
                ElementsAre("cell 0 0 0 text новый | font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0"));

    // The folder does not exist, so the save must fail, name the path in its error, and leave no
    // file or temporary behind.
    const std::string missing = dir.file("no-such-folder/out.xls");
    const base::Result failed = book.saveAs(missing);
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.errorString().find("no-such-folder"), std::string::npos) << failed.errorString();
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Nothing but the workbook is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}
