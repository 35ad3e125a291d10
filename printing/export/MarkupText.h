#pragma once
// Text inside the markup of the HTML and OpenDocument exports.

#include <string>
#include <string_view>

#include "printing/engine/Graphics.h"

namespace printing {

// "#rrggbb".
std::string hexColour(engine::Color c);

// A number with at most `digits` decimals and a point, whatever the locale; no trailing zeros.
std::string decimal(double value, int digits);

// UTF-8 text for XML content and attribute values: & < > " escaped; control characters
// that XML 1.0 does not allow (all but tab, line feed and carriage return) and malformed
// sequences are dropped.
std::string xmlEscaped(std::string_view utf8);

// A UTF-8 document as Windows-1251 bytes; a character the code page has no byte for
// becomes a numeric character reference, so nothing is lost.
std::string cp1251WithCharacterReferences(std::string_view utf8);

}  // namespace printing
