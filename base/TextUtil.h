#pragma once
// Small text helpers shared by both programs.

#include <string>
#include <string_view>
#include <vector>

namespace base {

std::string trim(std::string_view s);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
std::string replaceAll(std::string s, std::string_view from, std::string_view to);
std::vector<std::string> split(std::string_view s, char sep);
// Number of characters (code points) in UTF-8 text.
std::size_t utf8Length(std::string_view s);
// The first n characters of UTF-8 text.
std::string utf8Left(std::string_view s, std::size_t n);

// Path helpers on '/' and '\\' alike: paths read from chromatogram headers may hold either.
std::string fileNameOf(std::string_view path);
std::string folderOf(std::string_view path);     // up to and including the last separator
std::string extensionOf(std::string_view path);  // from the last '.' after the last separator, dot included
std::string withoutExtension(std::string_view path);
std::string withTrailingSlash(std::string_view folder);

}  // namespace base
