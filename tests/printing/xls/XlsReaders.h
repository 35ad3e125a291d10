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

// How xls_dump.py shows the look of a cell in each format of the Excel module.
inline constexpr const char* kValueFont = "font=Arial,180,b0,i0,u0,c8 h=3 v=2 wrap=0";        // ValueFormat
inline constexpr const char* kRedFont = "font=Arial,200,b1,i1,u0,c10 h=3 v=2 wrap=0";         // RedFormat
inline constexpr const char* kNoFormat = "font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=0";     // default format
inline constexpr const char* kTitleFont = "font=Arial,200,b1,i0,u0,c8 h=1 v=2 wrap=0";        // TitleFormat
inline constexpr const char* kTitleCenterFont = "font=Arial,200,b1,i0,u0,c8 h=2 v=1 wrap=1";  // TitleCenterFormat
inline constexpr const char* kBigFont = "font=Arial,240,b1,i0,u0,c8 h=1 v=2 wrap=0";          // BigFormat
inline constexpr const char* kTextLine = "font=Arial,200,b0,i0,u0,c32767 h=0 v=2 wrap=1";  // a line of WriteTextLines
inline constexpr const char* kRedTextLine = "font=Arial,200,b0,i0,u0,c10 h=0 v=2 wrap=1";  // the same in red

}  // namespace printingtest

namespace printingtest {

// The named stream of a compound file as xlrd's compound-document reader returns it.
std::string compoundFileStream(const std::string& path, const std::string& streamName);

}  // namespace printingtest
