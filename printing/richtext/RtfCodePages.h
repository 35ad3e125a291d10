#pragma once
// The code pages of the 8-bit characters of an RTF text: the document's (\ansicpg) and a
// font's (\fcharset, \cpg). Windows-1251 and Windows-1252 are read; others are read in the
// document's code page.

#include <cstdint>
#include <optional>

namespace printing::rtf {

enum class CodePage { Cp1251, Cp1252 };

// The character of an 8-bit byte in the code page.
char32_t decodeByte(std::uint8_t b, CodePage cp);

// The code page of \ansicpg or \cpg; none for one we do not read.
std::optional<CodePage> codePageOfNumber(std::int32_t n);

// \fcharset: 204 Russian, 0 Western; the others are read in the document's code page.
std::optional<CodePage> codePageOfCharset(std::int32_t charset);

}  // namespace printing::rtf
