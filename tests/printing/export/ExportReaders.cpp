/*
 * Runs the checks of export_check.py and LibreOffice on exported files and turns their printed
 * lines into texts that tests compare. exportCheck runs the script and splits its output into
 * lines. cellTexts, htmlTexts and cellRows pick the "cell" or "text" lines out of those lines and
 * undo the script's backslash escapes. libreOfficeConverted runs a headless conversion, and
 * libreOfficeCsvFiles builds on it to map each input's sheets to the CSV files written. flattened
 * and appearInOrder then let a test search the joined text for parts in order.
 */
#include "tests/printing/export/ExportReaders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/support/RtfReaders.h"

namespace printingtest {

namespace {

// The script lies beside this file.
std::string scriptPath() { return (std::filesystem::path(__FILE__).parent_path() / "export_check.py").string(); }

// Undoes the script's escapes: a backslash followed by n or r becomes a line feed or carriage
// return, and before any other character it yields that character. So "a\\\\b" becomes "a\\b", and
// a lone backslash at the very end stays as it is.
std::string unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i] == 'r' ? '\r' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

// "cell <row> <col> <text>" of the xls and csv checks; row -1 for the ods check's lines.
bool parseCell(const std::string& line, int& row, std::string& text) {
    // Only lines that begin with "cell " count; rfind from position 0 is a prefix test.
    if (line.rfind("cell ", 0) != 0) return false;
    std::istringstream in(line.substr(5));
    int column = 0;
    // If a row and column cannot be read as integers, the line is taken as the ods form. Its text
    // runs up to the last " bg=", so "cell a b bg=x" gives "a b" with row -1.
    if (!(in >> row >> column)) {
        row = -1;
        const std::size_t bg = line.rfind(" bg=");
        text = unescaped(line.substr(5, bg == std::string::npos ? std::string::npos : bg - 5));
        return true;
    }
    // The rest of the line after the column starts with the separating blank, which substr(1)
    // drops. An empty rest stays empty.
    std::getline(in, text);
    text = unescaped(text.empty() ? text : text.substr(1));
    return true;
}

}  // namespace

std::vector<std::string> exportCheck(const std::string& check, const std::string& path) {
    int status = 0;
    // The status is checked but the output is still split and returned. A failed check therefore
    // both fails the test and shows what the script printed.
    const std::string out = testsupport::runProgram({"/usr/bin/python3", scriptPath(), check, path}, &status);
    EXPECT_EQ(status, 0) << check << " " << path << ":\n" << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Drops the row numbers and keeps the cell texts in the order the script printed them.
std::vector<std::string> cellTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    int row = 0;
    std::string text;
    for (const std::string& line : lines)
        if (parseCell(line, row, text)) out.push_back(text);
    return out;
}

std::vector<std::string> htmlTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("text ", 0) == 0) out.push_back(unescaped(line.substr(5)));
    return out;
}

// Groups texts by row in printed order. Every ods line lands under row -1.
std::map<int, std::vector<std::string>> cellRows(const std::vector<std::string>& lines) {
    std::map<int, std::vector<std::string>> rows;
    int row = 0;
    std::string text;
    for (const std::string& line : lines)
        if (parseCell(line, row, text)) rows[row].push_back(text);
    return rows;
}

std::string libreOfficeConverted(const std::vector<std::string>& paths, const std::string& workDir,
                                 const std::string& filter, const std::string& outDir) {
    std::filesystem::create_directories(outDir);
    // The profile path is workDir with "lo-profile" appended directly, so workDir must end with a
    // separator. LANG is fixed so the conversion does not depend on the caller's locale.
    std::vector<std::string> argv = {"env",          "LANG=C.UTF-8",
                                     "soffice",      "--headless",
                                     "--norestore",  "-env:UserInstallation=file://" + workDir + "lo-profile",
                                     "--convert-to", filter,
                                     "--outdir",     outDir};
    // All inputs go to one LibreOffice call, after the options.
    argv.insert(argv.end(), paths.begin(), paths.end());
    int status = 0;
    const std::string out = testsupport::runProgram(argv, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::map<std::string, std::map<std::string, std::string>> libreOfficeCsvFiles(const std::vector<std::string>& paths,
                                                                              const std::string& workDir) {
    namespace fs = std::filesystem;
    // Plain concatenation, as with the profile; workDir must end with a separator.
    const std::string outDir = workDir + "lo-csv";
    // Field separator ',', text delimiter '"', UTF-8, and -1: every sheet into its own file.
    const std::string out = libreOfficeConverted(
        paths, workDir, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", outDir);
    std::map<std::string, std::map<std::string, std::string>> result;
    for (const std::string& path : paths) {
        // LibreOffice names each sheet's file "<input stem>-<sheet>". A file counts for this input
        // when its stem starts with the input's stem and "-", and the rest of its stem is the
        // sheet name.
        const std::string stem = fs::path(path).stem().string() + "-";
        for (const auto& e : fs::directory_iterator(outDir)) {
            const std::string name = e.path().stem().string();
            if (name.rfind(stem, 0) == 0) result[path][name.substr(stem.size())] = e.path().string();
        }
        // Using operator[] creates an empty entry, so an input that produced no file still appears
        // in the result, mapped to nothing.
        EXPECT_FALSE(result[path].empty()) << "LibreOffice wrote nothing for " << path << ":\n" << out;
    }
    return result;
}

std::string flattened(const std::vector<std::string>& texts) {
    std::string out;
    // The three byte sequences are UTF-8 for a no-break space and two narrow spaces. Each is
    // replaced by a plain blank before blanks are collapsed.
    for (std::string t : texts) {
        // A reader may keep a run of blanks as non-breaking or narrow ones.
        for (const char* blank : {"\xC2\xA0", "\xE2\x80\x86", "\xE2\x80\xAF"})
            for (std::size_t at = t.find(blank); at != std::string::npos; at = t.find(blank, at))
                t.replace(at, std::char_traits<char>::length(blank), " ");
        // The appended blank keeps the last word of one text apart from the first word of the
        // next. Runs of blanks then collapse to one, and leading blanks are dropped because out is
        // still empty. For example {"a  b", "c"} gives "a b c".
        for (const char c : t + " ") {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (blank) {
                if (!out.empty() && out.back() != ' ') out += ' ';
            } else {
                out += c;
            }
        }
    }
    // Only the last text's trailing blank can remain here; it is removed.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Each part is searched from the end of the previous match, so parts may not overlap. For "abc"
// with {"b", "a"}, "b" is found at 1 and "a" is then missing; *missing gets "a" when a pointer is
// given. An empty list of parts is always true.
bool appearInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing) {
    std::size_t at = 0;
    for (const std::string& p : parts) {
        const std::size_t found = text.find(p, at);
        if (found == std::string::npos) {
            if (missing) *missing = p;
            return false;
        }
        at = found + p.size();
    }
    return true;
}

}  // namespace printingtest
