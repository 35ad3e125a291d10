#pragma once
// The prepared-report file (".fp3"): the prepared pages of a report kept whole, so that the
// preview shows them again exactly as they were. Little-endian; a fixed header, then the
// body of its version. PREPARED_REPORT_FORMAT.md beside this file describes the layout.
//
// The limits below bound everything a reader takes from a file; the writer refuses a
// report beyond them, so every file it writes can be read back.

#include <array>
#include <cstddef>
#include <cstdint>

namespace printing::prepared {

inline constexpr std::array<std::uint8_t, 8> kMagic = {'V', 'D', 'P', 'R', 'E', 'P', '\r', '\n'};
inline constexpr std::uint32_t kVersion1 = 1;
// Version 2 keeps the pictures of rich text and its table rows, which version 1 dropped.
inline constexpr std::uint32_t kVersion2 = 2;
inline constexpr std::uint32_t kCurrentVersion = kVersion2;

// magic, version, flags (0), body length (64 bits), CRC-32 of the body.
inline constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4;

inline constexpr std::uint64_t kMaxBodyBytes = std::uint64_t{256} << 20;
inline constexpr std::uint32_t kMaxPages = 5000;
inline constexpr std::uint32_t kMaxBandsPerPage = 10000;
inline constexpr std::uint32_t kMaxObjectsPerBand = 10000;
inline constexpr std::uint32_t kMaxLinesPerObject = 100000;
inline constexpr std::uint32_t kMaxRunsPerLine = 10000;
inline constexpr std::uint32_t kMaxCellsPerLine = 10000;
// A table in a table's cell, and so on: at most this deep (the RTF reader makes none).
inline constexpr int kMaxTableDepth = 8;
inline constexpr std::uint32_t kMaxTextBytes = 4u << 20;
// What the preview paints of one page and holds of a whole report: objects, text lines,
// rich-text lines and their runs, each one item; and the bytes of the text drawn on a page
// (its lines and runs). A prepared page has some hundreds of items and a few kilobytes.
inline constexpr std::uint32_t kMaxItemsPerPage = 50000;
inline constexpr std::uint32_t kMaxItemsPerReport = 3000000;
inline constexpr std::uint32_t kMaxDrawnTextPerPage = 1u << 20;
// Fonts: each new family, size or style costs the painter a font lookup of its own; a
// family name is at most what the system's font names are.
inline constexpr std::uint32_t kMaxFontsPerPage = 256;
inline constexpr std::uint32_t kMaxFontFamilyBytes = 255;
// Pictures: a picture as large as the RTF reader takes one, and the bytes of the pictures
// one page shows (the preview decodes them at every repaint).
inline constexpr std::uint32_t kMaxPictureBytes = 8u << 20;
inline constexpr std::uint32_t kMaxPictureBytesPerPage = 32u << 20;
inline constexpr std::int32_t kMaxPictureTwips = 10000000;

// Lengths and positions (layout units), font heights, day counts: finite and within these.
inline constexpr double kMaxCoordinate = 1e7;
inline constexpr double kMaxPaperMm = 10000;
inline constexpr double kMaxDayCount = 3e6;
inline constexpr std::int32_t kMaxPaperCode = 32767;

// Object tags of the body.
enum class ObjectTag : std::uint8_t { Text = 0, Rich = 1, Gradient = 2 };
// Picture kinds of the body, numbered as RichPicture::Kind: 0 another kind (no data), 1 PNG,
// 2 JPEG.
inline constexpr std::uint8_t kLastPictureKind = 2;

}  // namespace printing::prepared

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

namespace printing::prepared {

// A position: finite and within the bound.
inline bool isCoordinate(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
// A width, height or size: a position that is not negative.
inline bool isLength(double v) { return isCoordinate(v) && v >= 0; }
inline bool isPaperMm(double v) { return std::isfinite(v) && v > 0 && v <= kMaxPaperMm; }
inline bool isMarginMm(double v) { return std::isfinite(v) && v >= 0 && v <= kMaxPaperMm; }
inline bool isDayCount(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxDayCount; }

// Well-formed UTF-8: shortest forms, no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(std::string_view text);

// The fonts one page uses, told apart as the painter tells them: by family, height and
// style (the style bits of the file).
class PageFonts {
public:
    // The number of fonts so far, this one counted.
    std::size_t add(std::string_view family, double height, std::uint8_t style);
    void clear() { keys_.clear(); }

private:
    std::unordered_set<std::string> keys_;
};

// CRC-32 (IEEE 802.3, as zip and PNG use it).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace printing::prepared
