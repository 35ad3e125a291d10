#pragma once
// Text helpers of the report variables: the quoting that turns a text into a literal of
// the report expressions, the part of a text before or after the first occurrence of a
// substring, the blank test of the band rules and the spreadsheet filter's add-on.

#include <string>
#include <string_view>

namespace printing {

// A text literal of the report expressions whose value is the text with every tab, line
// feed and carriage return turned into a blank: apostrophes doubled, one apostrophe around.
std::string QuoteReportString(std::string_view text);

// The text before the first occurrence of `sub`; the whole text when it does not occur.
std::string textBefore(std::string_view text, std::string_view sub);
// The text after the first occurrence of `sub`; empty when it does not occur.
std::string textAfter(std::string_view text, std::string_view sub);

// True when the text, without its leading and trailing blanks and control characters,
// is not empty.
bool isNonBlank(std::string_view text);

// The spreadsheet filter cuts a long memo short unless a line break and 64 blanks follow it:
// that add-on (66 characters) when xmlIsYes and the text has more than one line or more
// than 100 characters, else empty.
std::string GetXMLAddOn(std::string_view ASource, bool xmlIsYes);

}  // namespace printing
