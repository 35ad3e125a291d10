#pragma once
// Windows-1251 text at the record boundary. Inside the programs text is UTF-8;
// every record, file and mapping holds Windows-1251 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Decodes Windows-1251 bytes to UTF-8. Every byte has a character, so this never fails
// (0x98, which Windows leaves unassigned, maps to U+0098 and back).
std::string fromCp1251(std::string_view bytes);

// Encodes UTF-8 to Windows-1251. A character with no Windows-1251 byte, or a malformed
// UTF-8 sequence, becomes '?' and clears *ok (when given).
std::string toCp1251(std::string_view utf8, bool* ok = nullptr);

// True when every character of the UTF-8 text has a Windows-1251 byte.
bool encodableCp1251(std::string_view utf8);

// Unicode code point of one Windows-1251 byte.
char32_t cp1251ToUnicode(std::uint8_t byte);

// Case mapping of one Windows-1251 byte: Latin letters, the Russian alphabet with Ё/ё,
// and the other Cyrillic letters of the code page (Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, Њ, Ћ, Ќ, Ў, Џ, Ґ).
std::uint8_t upperCp1251(std::uint8_t byte);
std::uint8_t lowerCp1251(std::uint8_t byte);

// Case folding of UTF-8 text through the Windows-1251 mapping.
std::string upperText(std::string_view utf8);
std::string lowerText(std::string_view utf8);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// UTF-8 helpers used by the codec and by text code that counts characters.
void appendUtf8(std::string& out, char32_t cp);
// Decodes one code point at pos and advances pos; returns U+FFFD for a malformed sequence.
char32_t nextUtf8(std::string_view s, std::size_t& pos);

}  // namespace base
