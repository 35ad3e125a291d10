/*
 * Helpers for trimming, splitting, replacing, UTF-8 counting and paths, all working on bytes of a
 * std::string_view and returning new strings. The path helpers share lastSeparator, so '/' and
 * '\\' count alike, and extensionOf feeds withoutExtension.
 */
#include "base/TextUtil.h"

#include "base/Cp1251.h"

namespace base {

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    // Every byte up to the space counts as blank, control characters included. The unsigned cast
    // keeps bytes above 0x7F, such as UTF-8 letters.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view x) {
    return s.size() >= x.size() && s.substr(s.size() - x.size()) == x;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position, so the text comes back unchanged.
    if (from.empty()) return s;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Skipping past the inserted text stops it from being searched again: "a" into "aa" on "a"
        // gives "aa" and ends.
        pos += to.size();
    }
    return s;
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = s.find(sep, start);
        if (p == std::string_view::npos) {
            // There is always at least one piece: "" gives {""}, "a,,b" gives {"a","","b"} and
            // "a," ends with an empty piece.
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::size_t utf8Length(std::string_view s) {
    std::size_t n = 0, pos = 0;
    while (pos < s.size()) {
        // This counts the calls of nextUtf8 needed to move pos to the end.
        nextUtf8(s, pos);
        ++n;
    }
    return n;
}

std::string utf8Left(std::string_view s, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < s.size(); ++i)
        nextUtf8(s, pos);
    return std::string(s.substr(0, pos));
}

namespace {
std::size_t lastSeparator(std::string_view path) { return path.find_last_of("/\\"); }
}  // namespace

std::string fileNameOf(std::string_view path) {
    const std::size_t p = lastSeparator(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string folderOf(std::string_view path) {
    const std::size_t p = lastSeparator(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string extensionOf(std::string_view path) {
    const std::size_t sep = lastSeparator(path);
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "v1.2/name" has no extension, and
    // "a.tar.gz" gives ".gz".
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
    return std::string(path.substr(dot));
}

std::string withoutExtension(std::string_view path) {
    const std::string ext = extensionOf(path);
    return std::string(path.substr(0, path.size() - ext.size()));
}

std::string withTrailingSlash(std::string_view folder) {
    std::string f(folder);
    // An empty folder becomes "/". An existing '\\' is kept as it is.
    if (f.empty() || (f.back() != '/' && f.back() != '\\')) f.push_back('/');
    return f;
}

}  // namespace base
