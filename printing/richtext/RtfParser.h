#pragma once
// The RTF parser: a text that begins with "{\\rtf" read into rich text, within the bounds of
// RtfReader.

#include <cstddef>
#include <string>

#include "printing/richtext/RichText.h"
#include "printing/richtext/RtfSourceText.h"

namespace printing::rtf {

// Reads text[begin, end) as RTF. On failure `out` is left as it was and `error` says why,
// with the position where it was met.
bool parseRtf(const SourceText& text, std::size_t begin, std::size_t end, RichTextDocument& out, std::string& error);

}  // namespace printing::rtf
