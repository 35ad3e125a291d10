/*
 * Builds a PNG file in memory from a prepared gradient. It fills raw RGB rows by blending the
 * start and end colours, deflates them with zlib in one call, and frames the result as IHDR, IDAT
 * and IEND chunks after the PNG signature. The helpers above it write big-endian lengths, checksum
 * each chunk and limit the picture's size.
 */
#include "printing/export/GradientPicture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace printing {

namespace {

void u32be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    u32be(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the chunk type and data but not the length, which is why start is taken after
    // the length is written.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    crc = ::crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    u32be(out, static_cast<std::uint32_t>(crc));
}

// Rounds the layout size and clamps it to 1..kMaxPictureSide, so a zero or negative width still
// gives one pixel and 12.6 units gives 13.
int side(double units) { return std::clamp(static_cast<int>(std::lround(units)), 1, kMaxPictureSide); }

// Linear blend rounded to the nearest byte: a=0, b=255, t=0.125 gives lround(31.875) = 32.
std::uint8_t mix(std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
}

}  // namespace

std::vector<std::uint8_t> gradientPng(const engine::PreparedGradient& g) {
    const int width = side(g.rect.width), height = side(g.rect.height);
    const bool horizontal = g.style == engine::GradientStyle::Horizontal;
    // Rows of RGB pixels, each after its filter byte (0: none).
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            // t is taken at the pixel's centre, so neither end colour is reached exactly: a width
            // of 4 gives t = 0.125, 0.375, 0.625, 0.875.
            const double t = horizontal ? (x + 0.5) / width : (y + 0.5) / height;
            raw.push_back(mix(g.startColor.r, g.endColor.r, t));
            raw.push_back(mix(g.startColor.g, g.endColor.g, t));
            raw.push_back(mix(g.startColor.b, g.endColor.b, t));
        }
    }
    // compressBound is zlib's worst case for this input, so one compress2 call always has room;
    // the resize then trims the buffer to the real length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress a picture");
    packed.resize(packedSize);

    // The fixed eight-byte PNG signature that every PNG file starts with.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    u32be(header, static_cast<std::uint32_t>(width));
    u32be(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, deflate, no filter method, no interlace
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    // IEND carries no data, but it still gets a zero length and its own CRC.
    chunk(png, "IEND", {});
    return png;
}

}  // namespace printing
