#pragma once
// Reading a PDF back with poppler's tools: its text and its document information.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The output of a command run through the shell, with its exit status.
struct CommandOutput {
    int status = -1;
    std::string text;
};
CommandOutput runCommand(const std::string& command);

// A path quoted for the shell.
std::string shellQuoted(const std::string& path);

// pdftotext of the whole file (raw: in the order the text was drawn), pages separated by
// form feeds; empty when it cannot be read.
std::string pdfText(const std::string& path);
// The first of `lines` that the text does not hold after the one before it, blanks left
// out of both (a reader may split a word or join two); none when it holds them all in order.
std::optional<std::string> firstMissingInOrder(const std::string& text, const std::vector<std::string>& lines);

// pdfinfo's fields ("Author", "Pages", ...).
std::map<std::string, std::string> pdfInfo(const std::string& path);

}  // namespace testsupport
