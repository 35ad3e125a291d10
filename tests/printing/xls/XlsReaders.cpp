/*
 * Runs the outside readers the xls tests compare against and returns their output as strings. They
 * are the xlrd dump script, LibreOffice's headless CSV conversion, and an inline xlrd script that
 * pulls one stream out of a compound file. All three go through run, which adds the tool locale
 * and reads the whole pipe. A non-zero exit status is recorded as a test failure, but the output
 * is still returned.
 */
#include "tests/printing/xls/XlsReaders.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ToolLocale.h"

namespace printingtest {
namespace {

// The dump script lies beside this file.
std::string scriptPath() { return (std::filesystem::path(__FILE__).parent_path() / "xls_dump.py").string(); }

// Runs a command line built only from our own temp paths; returns its output and status.
std::string run(const std::string& command, int& status) {
    std::string out;
    // popen goes through the shell, and env sets the tool locale for that command only, leaving
    // the test process's locale unchanged.
    FILE* p = ::popen((std::string("env ") + testsupport::kToolLocale + " " + command).c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    std::size_t n;
    // The pipe is read to its end before pclose, so the tool never waits on a full pipe.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    const int rc = ::pclose(p);
    // A tool ended by a signal reports -1, the same as a failed popen.
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Inside single quotes the shell expands nothing. A quote in the text closes the quoting, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::vector<std::string> xlrdDump(const std::string& xlsPath) {
    int status = 0;
    // stderr is merged into the output so that a failing script's message appears in the failure
    // text.
    const std::string out = run("/usr/bin/python3 " + quoted(scriptPath()) + " " + quoted(xlsPath) + " 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::map<std::string, std::string> libreOfficeCsv(const std::string& xlsPath, const std::string& workDir) {
    namespace fs = std::filesystem;
    const std::string outDir = workDir + "csv";
    fs::create_directories(outDir);
    // Field separator ',', text delimiter '"', UTF-8, and -1: every sheet into its own file.
    const std::string filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1";
    int status = 0;
    // A separate LibreOffice profile under workDir keeps the conversion away from the user's own
    // profile. Both folder names are appended directly to workDir.
    const std::string out =
        run("soffice --headless -env:UserInstallation=file://" + workDir + "lo-profile" + " --convert-to " +
                quoted(filter) + " --outdir " + quoted(outDir) + " " + quoted(xlsPath) + " 2>&1",
            status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, std::string> sheets;
    // Each sheet's file is expected to be named after the book stem, a dash and the sheet name.
    // The rest of the stem becomes the map key, and files for other books are skipped.
    const std::string stem = fs::path(xlsPath).stem().string() + "-";
    for (const auto& e : fs::directory_iterator(outDir)) {
        const std::string name = e.path().stem().string();
        if (name.rfind(stem, 0) != 0) continue;
        std::ifstream f(e.path(), std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        sheets[name.substr(stem.size())] = text.str();
    }
    EXPECT_FALSE(sheets.empty()) << out;
    return sheets;
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& dump, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : dump)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

}  // namespace printingtest

namespace printingtest {

std::string compoundFileStream(const std::string& path, const std::string& streamName) {
    int status = 0;
    const std::string script =
        "import sys, xlrd.compdoc\n"
        "doc = xlrd.compdoc.CompDoc(open(sys.argv[1], 'rb').read(), logfile=sys.stderr)\n"
        "sys.stdout.buffer.write(doc.get_named_stream(sys.argv[2]))\n";
    // The script writes the stream's raw bytes, zeros included, to stdout. stderr is not merged
    // here, so xlrd's log never mixes into the returned data.
    const std::string out =
        run("/usr/bin/python3 -c " + quoted(script) + " " + quoted(path) + " " + quoted(streamName), status);
    EXPECT_EQ(status, 0);
    return out;
}

}  // namespace printingtest
