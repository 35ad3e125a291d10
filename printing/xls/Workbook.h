#pragma once
// An Excel 97 workbook built in memory and written in one step: its sheets, font list
// and cell format list. Stands in for the spreadsheet component of the printing program.

#include "base/Result.h"
#include "printing/xls/WorkbookStyles.h"
#include "printing/xls/Worksheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace printing {

class Workbook {
public:
    // A new workbook holds one empty sheet named "Sheet1".
    Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    WorkbookStyles& styles() { return styles_; }
    const WorkbookStyles& styles() const { return styles_; }

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& sheet(int index);
    const Worksheet& sheet(int index) const;

    // Removes every sheet, which leaves one new empty sheet "Sheet1". Fonts and formats stay.
    void clearSheets();
    // Appends an empty sheet named "Sheet" and the first free number.
    Worksheet& appendSheet();
    // A sheet name has 1 to 31 characters, none of : \ / ? * [ ], does not begin or end
    // with an apostrophe, and differs from the other sheets' names ignoring case.
    void renameSheet(int index, const std::string& name);
    static bool isValidSheetName(const std::string& name);

    // The Workbook stream (BIFF8 records) and the whole .xls file around it.
    std::vector<std::uint8_t> workbookStream() const;
    std::vector<std::uint8_t> fileBytes() const;

    // Writes the file, replacing one that exists. The file is written beside the target
    // and renamed over it, so a failed write leaves no half-written workbook behind.
    base::Result saveAs(const std::string& path) const;

private:
    bool nameTaken(const std::string& name, int except) const;

    WorkbookStyles styles_;
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

}  // namespace printing
