/*
 * Runs pdftotext and pdfinfo through popen and collects their output: pdfText returns the raw
 * text, pdfInfo splits each line at its first colon, and firstMissingInOrder checks that lines
 * occur in that text in order, with whitespace ignored. Paths pass through shellQuoted before
 * going into a command.
 */
#include "tests/support/PdfReadBack.h"

#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

CommandOutput runCommand(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen(command.c_str(), "r");
    // When popen fails, the status stays -1 and the text empty.
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.text.append(buf, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal also reports -1.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string shellQuoted(const std::string& path) {
    std::string q = "'";
    for (const char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string pdfText(const std::string& path) {
    const CommandOutput out = runCommand("pdftotext -raw -enc UTF-8 " + shellQuoted(path) + " - 2>/dev/null");
    // A nonzero exit gives the same empty text as an unreadable file.
    return out.status == 0 ? out.text : std::string();
}

std::optional<std::string> firstMissingInOrder(const std::string& text, const std::vector<std::string>& lines) {
    const auto squeezed = [](const std::string& s) {
        std::string out;
        for (const char c : s)
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') out += c;
        return out;
    };
    const std::string all = squeezed(text);
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::string wanted = squeezed(line);
        const std::size_t found = all.find(wanted, at);
        if (found == std::string::npos) return line;
        // Searching on from the end of the match means lines must come in order and cannot
        // overlap: for text "AB CD" and lines {"CD", "AB"}, CD is found at 2, AB is not found from
        // 4, so "AB" is returned.
        at = found + wanted.size();
    }
    return std::nullopt;
}

std::map<std::string, std::string> pdfInfo(const std::string& path) {
    std::map<std::string, std::string> info;
    const CommandOutput out = runCommand("pdfinfo -enc UTF-8 " + shellQuoted(path) + " 2>/dev/null");
    std::size_t pos = 0;
    while (pos < out.text.size()) {
        std::size_t end = out.text.find('\n', pos);
        if (end == std::string::npos) end = out.text.size();
        const std::string line = out.text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t colon = line.find(':');
        // Lines without a colon are skipped; the key is everything before the first colon, and a
        // repeated key keeps its last value.
        if (colon == std::string::npos) continue;
        std::size_t v = colon + 1;
        while (v < line.size() && line[v] == ' ')
            ++v;
        info[line.substr(0, colon)] = line.substr(v);
    }
    return info;
}

}  // namespace testsupport
