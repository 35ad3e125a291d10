/*
 * Keeps the sheets of a workbook, each built on the shared styles object, and turns them into file
 * bytes: writeWorkbookStream produces the BIFF records, buildCompoundFile wraps them as the stream
 * "Workbook", and saveAs hands the result to the platform file replacement. Sheet names are
 * checked case-insensitively against the other sheets, on rename and when a sheet is appended.
 */
#include "printing/xls/Workbook.h"

#include "base/Cp1251.h"
#include "platform/SafeFileReplace.h"
#include "printing/xls/BiffStream.h"
#include "printing/xls/CompoundFile.h"
#include "printing/xls/WorkbookWriter.h"

#include <stdexcept>

namespace printing {

// The body runs after styles_ is constructed, so the first sheet receives a live styles object.
Workbook::Workbook() { clearSheets(); }

Worksheet& Workbook::sheet(int index) {
    // Delegates to the const overload, so the bounds check lives in one place.
    return const_cast<Worksheet&>(static_cast<const Workbook&>(*this).sheet(index));
}

const Worksheet& Workbook::sheet(int index) const {
    if (index < 0 || index >= sheetCount()) throw std::out_of_range("sheet index outside the sheet list");
    return *sheets_[static_cast<std::size_t>(index)];
}

void Workbook::clearSheets() {
    sheets_.clear();
    sheets_.push_back(std::make_unique<Worksheet>(styles_, "Sheet1"));
}

Worksheet& Workbook::appendSheet() {
    // Excel 97 keeps sheet positions in 16 bits; far more than a report ever needs.
    if (sheetCount() >= 4096) throw std::length_error("too many sheets in the workbook");
    // Starts at count + 1 and skips names in use; with "Sheet1" and "Sheet3", n = 3 is taken and
    // the new sheet is "Sheet4".
    int n = sheetCount() + 1;
    while (nameTaken("Sheet" + std::to_string(n), -1))
        ++n;
    sheets_.push_back(std::make_unique<Worksheet>(styles_, "Sheet" + std::to_string(n)));
    return *sheets_.back();
}

bool Workbook::isValidSheetName(const std::string& name) {
    const std::u16string u = toUtf16(name);
    if (u.empty() || u.size() > 31) return false;
    if (u.front() == u'\'' || u.back() == u'\'') return false;
    for (char16_t c : u)
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']' || c < 0x20)
            return false;
    return true;
}

bool Workbook::nameTaken(const std::string& name, int except) const {
    for (int i = 0; i < sheetCount(); ++i)
        if (i != except && base::equalsIgnoreCase(sheets_[static_cast<std::size_t>(i)]->name(), name)) return true;
    return false;
}

void Workbook::renameSheet(int index, const std::string& name) {
    Worksheet& s = sheet(index);
    if (!isValidSheetName(name)) throw std::invalid_argument("not a valid sheet name: \"" + name + "\"");
    if (nameTaken(name, index)) throw std::invalid_argument("another sheet is named \"" + name + "\"");
    s.name_ = name;
}

std::vector<std::uint8_t> Workbook::workbookStream() const { return writeWorkbookStream(*this); }

std::vector<std::uint8_t> Workbook::fileBytes() const { return buildCompoundFile(u"Workbook", workbookStream()); }

base::Result Workbook::saveAs(const std::string& path) const {
    const auto fail = [](const std::string& why) { return base::Result::failure(why); };
    std::vector<std::uint8_t> bytes;
    try {
        // Only length_error becomes a failure here; any other exception propagates to the caller.
        bytes = fileBytes();
    } catch (const std::length_error& e) {
        // A workbook beyond what the file format can hold: the writer's limit, not a fault.
        return fail(std::string("the workbook cannot be written: ") + e.what());
    }
    std::string error;
    if (!platform::replaceOrCreateDocument(path, bytes.data(), bytes.size(), &error))
        return fail("cannot write " + path + ": " + error);
    return {};
}

}  // namespace printing
