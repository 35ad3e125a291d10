#pragma once
// Reading the exports back with independent readers: the checks of export_check.py (xlrd,
// Python's zip and CSV readers, lxml's strict XML parser) and LibreOffice headless.

#include <map>
#include <string>
#include <vector>

namespace printingtest {

// The lines export_check.py prints for `check` (xls, ods, html, csv) of the file; fails the
// test when the check fails.
std::vector<std::string> exportCheck(const std::string& check, const std::string& path);

// The texts of the "cell ..." lines (after the row and column for xls and csv; line breaks
// as "\n"), and of the "text ..." lines of an HTML check, in order.
std::vector<std::string> cellTexts(const std::vector<std::string>& lines);
std::vector<std::string> htmlTexts(const std::vector<std::string>& lines);
// The rows of cells of an xls or csv check: row number to the texts of its cells.
std::map<int, std::vector<std::string>> cellRows(const std::vector<std::string>& lines);

// The files converted by LibreOffice (headless, its profile in workDir) with the filter into
// outDir; LibreOffice's output. Fails the test when LibreOffice fails.
std::string libreOfficeConverted(const std::vector<std::string>& paths, const std::string& workDir,
                                 const std::string& filter, const std::string& outDir);

// Every sheet of every spreadsheet as LibreOffice exports it to CSV, in one call:
// path -> sheet name -> the CSV file LibreOffice wrote.
std::map<std::string, std::map<std::string, std::string>> libreOfficeCsvFiles(const std::vector<std::string>& paths,
                                                                              const std::string& workDir);

// Lines joined by blanks, runs of blanks (non-breaking ones too) as one: what a reader's text
// looks like to a search.
std::string flattened(const std::vector<std::string>& texts);
// Whether the parts appear in the text in this order, each after the one before.
bool appearInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing = nullptr);

}  // namespace printingtest
