/*
 * Implements the text-field accessors of the byte views. Reads stop at the first NUL or at the
 * field's width, whichever comes first. Writes zero-fill the whole field and then copy at most
 * width-1 bytes, so a stored text is always followed by a NUL. readText and writeText wrap the raw
 * calls with the Windows-1251 codec.
 */
#include "base/ByteRecord.h"

#include "base/Cp1251.h"

namespace base {

std::string_view ConstByteView::rawText(std::size_t off, std::size_t width) const {
    check(off, width);
    const char* p = reinterpret_cast<const char*>(data_ + off);
    // Skipping memchr for a zero width returns an empty view without scanning.
    const void* nul = width ? std::memchr(p, '\0', width) : nullptr;
    return {p, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : width};
}

std::string ConstByteView::readRawText(std::size_t off, std::size_t width) const {
    return std::string(rawText(off, width));
}

std::string ConstByteView::readText(std::size_t off, std::size_t width) const {
    return fromCp1251(rawText(off, width));
}

bool ByteView::writeRawText(std::size_t off, std::size_t width, std::string_view cp1251) const {
    fill(off, width, 0);
    // A zero-width field holds no text, so only an empty text counts as fitted.
    if (width == 0) return cp1251.empty();
    // A NUL inside the text ends it, as it would for any reader of the field.
    const std::size_t nul = cp1251.find('\0');
    if (nul != std::string_view::npos) cp1251 = cp1251.substr(0, nul);
    // For example, width 8 and a 10-byte text give n = 7 and a false result. The eighth byte stays
    // zero from the fill.
    const std::size_t n = std::min(cp1251.size(), width - 1);
    if (n) std::memcpy(mutableData() + off, cp1251.data(), n);
    return n == cp1251.size();
}

bool ByteView::writeText(std::size_t off, std::size_t width, std::string_view utf8) const {
    bool ok = true;
    const std::string bytes = toCp1251(utf8, &ok);
    // The text is stored even when encoding replaced characters, so the '?' bytes still reach the
    // record.
    const bool fitted = writeRawText(off, width, bytes);
    return ok && fitted;
}

}  // namespace base
