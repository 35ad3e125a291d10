#pragma once
// Independent RTF readers for tests: unrtf (text and HTML output) and LibreOffice headless.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Runs a program (no shell) and returns its standard output; *status gets the exit status.
std::string runProgram(const std::vector<std::string>& argv, int* status = nullptr);

// Writes bytes to a file; throws when the file cannot be written whole.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// What a reader shows for one character: attributes and colour ("#rrggbb", empty = default).
struct SeenFormat {
    bool bold = false, italic = false, underline = false;
    std::string color;
    bool operator==(const SeenFormat&) const = default;
};

// One line as a reader shows it, tabs as '\t', with the format of each byte of its UTF-8 text.
struct SeenLine {
    std::string text;
    std::vector<SeenFormat> formats;
    // The format of the first occurrence of `part`, when all of its characters share one.
    std::optional<SeenFormat> formatOf(std::string_view part) const;
};

// unrtf --text: the plain text after unrtf's banner. unrtf's text mode prints only the low
// byte of characters beyond Latin-1, so it serves for the layout and Latin texts alone.
std::string unrtfText(const std::string& rtfPath);

// unrtf --html read back into lines with their character formats (Cyrillic intact).
std::vector<SeenLine> unrtfLines(const std::string& rtfPath);

// LibreOffice headless conversion of RTF files to UTF-8 text, one call for all of them; the
// lines of each file in order. `workDir` holds the private LibreOffice profile and the output.
std::vector<std::vector<std::string>> libreOfficeLines(const std::vector<std::string>& rtfPaths,
                                                       const std::string& workDir);

}  // namespace testsupport
