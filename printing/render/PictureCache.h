#pragma once
// The pictures of rich text as they are painted: each decoded once, however often it is drawn,
// into the pixels it is drawn with (its drawn size at print resolution, never more than its
// own). The one image of a picture is what every drawing of it paints, so a PDF holds it once.
//
// The RTF reader refuses blocks whose pictures declare too many pixels; the pages may come from
// elsewhere (a prepared-report file), so the cache bounds what it decodes itself: a picture
// beyond the bound shows as an empty frame.

#include <QImage>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "printing/richtext/RichText.h"

namespace printing::render {

class PictureCache {
public:
    // Pixels decoded at most, all pictures together: those of a title and an end block.
    static constexpr std::uint64_t kMaxDecodedPixels = 2 * 32'000'000;

    // The picture's image; a null image when it shows as an empty frame (no PNG or JPEG, data
    // that does not decode, or beyond the bound).
    const QImage& imageOf(const RichPicture& picture);

    // How many pictures were decoded (each once).
    int decodedCount() const { return decoded_; }

private:
    QImage decode(const RichPicture& picture);

    // By data and drawn size.
    std::map<std::tuple<std::string, int, int>, QImage> images_;
    std::uint64_t pixels_ = 0;
    int decoded_ = 0;
};

}  // namespace printing::render
