/*
 * Runs external tools without a shell and reads RTF files back through unrtf and LibreOffice, so
 * that tests can check written RTF against independent readers. runProgram is the common step: it
 * spawns the tool with the tool environment, collects its standard output through a pipe and
 * discards standard error. unrtfLines goes through unrtf's HTML, which an embedded Python script
 * turns into one run per line, and rebuilds each line's text with one format per byte.
 * libreOfficeLines converts every file in one soffice call and reads each text file it writes.
 */
#include "tests/support/RtfReaders.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ToolLocale.h"

extern char** environ;

namespace testsupport {

namespace {

// Reads unrtf's HTML and prints one run per line: line number, "biu" flags, colour, text
// (tabs and backslashes escaped). unrtf writes a tab as non-breaking blanks and a newline.
constexpr const char* kUnrtfHtmlRuns = R"PY(
import html.parser, re, sys
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.line = 0
        self.inbody = False
    def handle_starttag(self, tag, attrs):
        if tag == 'body': self.inbody = True
        elif tag == 'br': self.line += 1
        elif tag in ('b', 'i', 'u', 'font'):
            self.stack.append((tag, dict(attrs).get('color')))
    def handle_endtag(self, tag):
        for k in range(len(self.stack) - 1, -1, -1):
            if self.stack[k][0] == tag:
                del self.stack[k]
                break
    def handle_data(self, data):
        if not self.inbody: return
        data = re.sub('\xa0+\n', '\t', data).replace('\n', '')
        if not data: return
        tags = [t for t, _ in self.stack]
        colors = [c for t, c in self.stack if t == 'font' and c]
        flags = ('b' if 'b' in tags else '-') + ('i' if 'i' in tags else '-') + ('u' if 'u' in tags else '-')
        text = data.replace('\\', '\\\\').replace('\t', '\\t')
        sys.stdout.write('%d %s %s %s\n' % (self.line, flags, colors[-1].lower() if colors else '-', text))
p = P()
p.feed(open(sys.argv[1], encoding='utf-8', errors='replace').read())
)PY";

// No stream error is checked, so a missing file reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string runProgram(const std::vector<std::string>& argv, int* status) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Standard error goes to /dev/null, so the tool's diagnostics never mix into the captured
    // output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // env must outlive the spawn call, because envp points into its strings.
    std::vector<std::string> env = toolEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string result;
    if (rc == 0) {
        char buf[4096];
        ssize_t n;
        // Reads until end of file, which comes once every holder of the write end has closed it.
        while ((n = ::read(out[0], buf, sizeof buf)) > 0)
            result.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int ws = -1;
    if (rc == 0) ::waitpid(pid, &ws, 0);
    // The status is -1 when the spawn failed or the child did not exit normally, for example when
    // a signal ended it.
    if (status) *status = rc == 0 && WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    return result;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so both a failed open and a short write throw.
    if (!f) throw std::runtime_error("cannot write " + path);
}

std::optional<SeenFormat> SeenLine::formatOf(std::string_view part) const {
    const std::size_t at = text.find(part);
    // An empty part is refused here, because find returns 0 for it. Formats are per byte, so a
    // Cyrillic letter spans two entries that must agree as well.
    if (at == std::string::npos || part.empty()) return std::nullopt;
    for (std::size_t i = at + 1; i < at + part.size(); ++i)
        if (!(formats[i] == formats[at])) return std::nullopt;
    return formats[at];
}

std::string unrtfText(const std::string& rtfPath) {
    const std::string all = runProgram({"unrtf", "--text", rtfPath});
    // The banner ends with a line of dashes.
    const std::size_t mark = all.find("-----------------\n");
    // 18 is the mark's length (17 dashes and a newline), so the text starts after the banner;
    // without a mark the whole output is returned.
    return mark == std::string::npos ? all : all.substr(mark + 18);
}

std::vector<SeenLine> unrtfLines(const std::string& rtfPath) {
    const std::filesystem::path script = rtfPath + ".runs.py";
    const std::filesystem::path htmlPath = rtfPath + ".html";
    {
        // Each stream is a temporary, so it is flushed and closed at the end of its statement,
        // before python3 reads the file.
        std::ofstream(script) << kUnrtfHtmlRuns;
        std::ofstream(htmlPath, std::ios::binary) << runProgram({"unrtf", "--html", rtfPath});
    }
    std::vector<SeenLine> lines;
    std::istringstream in(runProgram({"/usr/bin/python3", script.string(), htmlPath.string()}));
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream fields(row);
        std::size_t n = 0;
        std::string flags, color;
        // A row holds the line number, three flag letters and the colour, then one space and the
        // text.
        fields >> n >> flags >> color;
        std::string text;
        std::getline(fields, text);
        // getline keeps the separating space; only that one is removed, so leading spaces of the
        // text survive.
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        std::string plain;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Undoes the script's escapes: backslash-t gives a tab and a doubled backslash gives
            // one; a backslash at the very end is kept as it is.
            if (text[i] == '\\' && i + 1 < text.size()) {
                ++i;
                plain += text[i] == 't' ? '\t' : text[i];
            } else {
                plain += text[i];
            }
        }
        // Lines without runs stay as empty entries, so an index always equals the script's line
        // number.
        if (lines.size() <= n) lines.resize(n + 1);
        // "-" marks the default colour, which SeenFormat holds as an empty string.
        const SeenFormat f{flags[0] == 'b', flags[1] == 'i', flags[2] == 'u', color == "-" ? "" : color};
        lines[n].text += plain;
        // One format per byte of plain: "ab" with a bold flag adds two equal bold entries.
        lines[n].formats.insert(lines[n].formats.end(), plain.size(), f);
    }
    return lines;
}

std::vector<std::vector<std::string>> libreOfficeLines(const std::vector<std::string>& rtfPaths,
                                                       const std::string& workDir) {
    // workDir is used as a plain prefix, so it must end with a path separator; the profile lives
    // there instead of in the user's.
    const std::string profile = workDir + "lo-profile";
    const std::string outDir = workDir + "lo-out";
    std::vector<std::string> argv = {"soffice",      "--headless",
                                     "--norestore",  "-env:UserInstallation=file://" + profile,
                                     "--convert-to", "txt:Text (encoded):UTF8",
                                     "--outdir",     outDir};
    argv.insert(argv.end(), rtfPaths.begin(), rtfPaths.end());
    // The exit status is ignored; a file that was not converted reads as no lines.
    runProgram(argv);
    std::vector<std::vector<std::string>> result;
    for (const std::string& rtf : rtfPaths) {
        // The output is named after the input's stem: "dir/a.rtf" becomes outDir + "/a.txt".
        const std::string txt = outDir + "/" + std::filesystem::path(rtf).stem().string() + ".txt";
        std::string all = readFile(txt);
        // A UTF-8 byte order mark at the start is removed so that the first line compares as plain
        // text.
        if (all.rfind("\xEF\xBB\xBF", 0) == 0) all.erase(0, 3);
        std::vector<std::string> lines;
        std::istringstream in(all);
        std::string line;
        while (std::getline(in, line)) {
            // A trailing carriage return is dropped, so CRLF output compares like LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        result.push_back(std::move(lines));
    }
    return result;
}

}  // namespace testsupport
