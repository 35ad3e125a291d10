#pragma once
// Tests of the Excel export run under a fixed locale (decimal comma, dd.MM.yyyy) and a
// fixed clock (01.07.2021 09:05:03), and save their workbooks into a temp folder.

#include "printing/export/ExcelModule.h"
#include "tests/printing/xls/XlsReaders.h"
#include "tests/support/TempDir.h"

#include "base/Clock.h"
#include "base/DayDate.h"
#include "base/Locale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace printingtest {

class WorkbookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setLocale(',');
        double now = 0;
        base::encodeDateTime(base::DateTimeParts{2021, 7, 1, 9, 5, 3, 0}, now);
        base::setCurrentClock(std::make_shared<base::FixedClock>(now));
    }
    void TearDown() override {
        base::setCurrentLocale(nullptr);
        base::setCurrentClock(nullptr);
    }
    static void setLocale(char decimal) {
        base::setCurrentLocale(std::make_shared<base::FixedLocale>(decimal, "dd.MM.yyyy"));
    }
    // Saves the module's workbook as it stands and reads it back with xlrd.
    std::vector<std::string> saveAndDump(printing::TExcelModule& m) {
        const std::string path = dir.file("book" + std::to_string(saved++) + ".xls");
        EXPECT_TRUE(m.ExcelDoc.saveAs(path));
        return xlrdDump(path);
    }

    testsupport::TempDir dir;
    int saved = 0;
};

}  // namespace printingtest
