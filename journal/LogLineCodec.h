#pragma once
// The line encoding of journal files: a byte substitution of our own, so the files are
// not plain text. The journal viewer decodes them; the mapping must never change.

#include <string>

namespace journal {

// Rewrites Windows-1251 bytes in place, keeping the length. TAB, CR and LF pass unchanged
// and are never produced from any other byte, so lines and fields stay separable.
void EncodeLogStr(std::string& bytes);
// The inverse of EncodeLogStr, also in place.
void DecodeLogStr(std::string& bytes);

}  // namespace journal
