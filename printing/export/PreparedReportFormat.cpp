/*
 * Helpers shared by the prepared-report reader: a strict UTF-8 check, a per-page font counter and
 * a CRC-32 over zlib.
 */
#include "printing/export/PreparedReportFormat.h"

#include <zlib.h>

#include <algorithm>
#include <bit>

namespace printing::prepared {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t cp = 0;
        // Lead bytes C0, C1 and anything from F5 up are rejected outright. C0 and C1 could only
        // start overlong two-byte forms, and F5 and above would go past U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // n - i <= extra means fewer than `extra` bytes follow the lead byte.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // This rejects overlong forms and surrogates. For example, E0 80 80 decodes to 0 < 0x800,
        // and ED A0 80 decodes to 0xD800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::size_t PageFonts::add(std::string_view family, double height, std::uint8_t style) {
    // The key is the family followed by a fixed 9-byte tail: the 8 bytes of the height's bit
    // pattern and the style byte. Because the tail always has the same length, two different fonts
    // never share a key. Heights count as equal only when their bits are.
    std::string key(family);
    const auto bits = std::bit_cast<std::uint64_t>(height);
    for (int i = 0; i < 8; ++i)
        key += static_cast<char>(bits >> (8 * i));
    key += static_cast<char>(style);
    keys_.insert(std::move(key));
    // A font seen before leaves the set unchanged, so the result counts distinct fonts.
    return keys_.size();
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib's crc32 takes a uInt length, so the data is fed in chunks of at most 2^30 bytes.
        // This keeps the result right for sizes above what uInt holds.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = ::crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace printing::prepared
