#pragma once
// Independent readers of the workbooks our writer makes: xlrd (Python) and LibreOffice.

#include <map>
#include <string>
#include <vector>

namespace printingtest {

// The lines xls_dump.py prints for the file; fails the test when xlrd cannot read it.
std::vector<std::string> xlrdDump(const std::string& xlsPath);

// Every sheet of the file as LibreOffice exports it to UTF-8 CSV (comma, double quotes),
// by sheet name. Uses a private LibreOffice profile under workDir.
std::map<std::string, std::string> libreOfficeCsv(const std::string& xlsPath, const std::string& workDir);

// Lines of dump that start with prefix.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& dump, const std::string& prefix);

}  // namespace printingtest

namespace printingtest {

// The named stream of a compound file as xlrd's compound-document reader returns it.
std::string compoundFileStream(const std::string& path, const std::string& streamName);

}  // namespace printingtest
