#include "printing/richtext/PicturePixels.h"

#include <algorithm>
#include <string_view>

namespace printing {

namespace {

std::uint32_t bigEndian(std::string_view data, std::size_t at, std::size_t bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        v = v << 8 | static_cast<unsigned char>(data[at + i]);
    return v;
}

// The width and height of the IHDR chunk that follows the signature.
std::optional<PixelSize> pngPixels(std::string_view data) {
    constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
    if (data.size() < 24 || data.substr(0, 8) != kSignature || data.substr(12, 4) != "IHDR") return std::nullopt;
    return PixelSize{bigEndian(data, 16, 4), bigEndian(data, 20, 4)};
}

// The frame header (SOF0 to SOF15 but DHT, JPG and DAC) among the segments before the scan,
// found as a decoder finds it: bytes between segments are stepped over.
std::optional<PixelSize> jpegPixels(std::string_view data) {
    if (data.size() < 4 || static_cast<unsigned char>(data[0]) != 0xFF || static_cast<unsigned char>(data[1]) != 0xD8)
        return std::nullopt;
    std::size_t pos = 2;
    while (pos < data.size()) {
        if (static_cast<unsigned char>(data[pos]) != 0xFF) {
            ++pos;
            continue;
        }
        while (pos < data.size() && static_cast<unsigned char>(data[pos]) == 0xFF)
            ++pos;
        if (pos >= data.size()) break;
        const auto marker = static_cast<unsigned char>(data[pos++]);
        // Markers that stand alone: no length follows.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        // The scan or the image's end before any frame: no picture.
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > data.size()) return std::nullopt;
        const std::uint32_t length = bigEndian(data, pos, 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (pos + 7 > data.size()) return std::nullopt;
            return PixelSize{bigEndian(data, pos + 5, 2), bigEndian(data, pos + 3, 2)};
        }
        pos += length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PixelSize> declaredPixels(const RichPicture& picture) {
    switch (picture.kind) {
        case RichPicture::Kind::Png: return pngPixels(picture.data);
        case RichPicture::Kind::Jpeg: return jpegPixels(picture.data);
        case RichPicture::Kind::Other: break;
    }
    return std::nullopt;
}

PixelSize drawnPixels(const RichPicture& picture, PixelSize own) {
    auto at = [](int twips, std::uint32_t ownPixels) {
        const auto drawn = static_cast<std::uint32_t>(std::max<std::int64_t>(
            1, (std::int64_t{std::max(twips, 0)} * kPictureDotsPerInch + kTwipsPerInch - 1) / kTwipsPerInch));
        return std::max<std::uint32_t>(1, std::min(drawn, ownPixels));
    };
    return {at(picture.width, own.width), at(picture.height, own.height)};
}

}  // namespace printing
