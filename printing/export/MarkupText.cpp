/*
 * Formats colours, numbers and text for XML markup. eachCharacter decodes UTF-8 one character at a
 * time with base::nextUtf8. xmlEscaped uses it for the content rules and
 * cp1251WithCharacterReferences for the code page. The HTML export runs xmlEscaped on text first
 * and converts the whole document afterwards, so the "&#…;" references added then are not escaped
 * again.
 */
#include "printing/export/MarkupText.h"

#include <cmath>
#include <cstdio>

#include "base/Cp1251.h"
#include "base/NumberText.h"

namespace printing {

std::string hexColour(engine::Color c) {
    char buf[8];
    // Eight bytes hold '#', six hex digits and the terminator; (255, 0, 16) gives "#ff0010".
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string decimal(double value, int digits) {
    // NaN and infinities become "0", so no invalid number reaches a style.
    if (!std::isfinite(value)) return "0";
    std::string s = base::formatFixed(value, digits);
    // Zeros are trimmed only after a point, so "100" stays as it is, while "12.50" becomes "12.5"
    // and "3.00" becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative value that rounds to zero trims to "-0", which is written as "0".
    if (s == "-0") s = "0";
    return s;
}

namespace {

// Calls f(code point, its bytes) for every character; a malformed sequence comes as U+FFFD.
template <typename F>
void eachCharacter(std::string_view utf8, F f) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = base::nextUtf8(utf8, pos);
        f(cp, utf8.substr(start, pos - start));
    }
}

}  // namespace

std::string xmlEscaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    eachCharacter(utf8, [&out](char32_t cp, std::string_view bytes) {
        switch (cp) {
            case '&': out += "&amp;"; return;
            case '<': out += "&lt;"; return;
            case '>': out += "&gt;"; return;
            case '"': out += "&quot;"; return;
            default: break;
        }
        // A U+FFFD that came from a malformed sequence is dropped, but a real U+FFFD in the input
        // is kept. The two are told apart by their bytes.
        const bool malformed = cp == 0xFFFD && bytes != "\xEF\xBF\xBD";
        // Surrogates and U+FFFE, U+FFFF are left out, as XML 1.0 does not allow them.
        const bool allowed = cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp < 0xD800) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
        if (allowed && !malformed) out.append(bytes);
    });
    return out;
}

std::string cp1251WithCharacterReferences(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    eachCharacter(utf8, [&out](char32_t cp, std::string_view bytes) {
        // ASCII is copied as it is. Another character becomes its code-page byte when Windows-1251
        // has one. Otherwise it becomes a decimal reference, so U+4E2D becomes "&#20013;".
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (base::encodableCp1251(bytes))
            out += base::toCp1251(bytes);
        else
            out += "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
    });
    return out;
}

}  // namespace printing
