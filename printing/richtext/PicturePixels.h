#pragma once
// The pixels of a rich text's picture: what its data declares (the header of a PNG, the frame
// of a JPEG), which is what a decoder makes of it whatever data follows, and the pixels it is
// decoded into to be drawn.

#include <cstdint>
#include <optional>

#include "printing/richtext/RichText.h"

namespace printing {

// A picture is decoded at most at this resolution of its drawn size: print quality.
inline constexpr int kPictureDotsPerInch = 300;

struct PixelSize {
    std::uint32_t width = 0, height = 0;
    std::uint64_t count() const { return std::uint64_t{width} * height; }
    bool operator==(const PixelSize&) const = default;
};

// The size the data of a PNG or JPEG picture declares; nothing for other kinds and for data
// whose header cannot be read (no decoder reads it either).
std::optional<PixelSize> declaredPixels(const RichPicture& picture);

// What a picture of `own` pixels is decoded into: its drawn size at kPictureDotsPerInch, but
// never more than its own pixels, one at least each way.
PixelSize drawnPixels(const RichPicture& picture, PixelSize own);

}  // namespace printing
