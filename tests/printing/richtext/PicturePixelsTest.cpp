// The pixels a picture's data declares, read from its header as a decoder reads it, and the
// pixels it is decoded into to be drawn.

#include "printing/richtext/PicturePixels.h"

#include <gtest/gtest.h>

#include <string>

using namespace printing;

namespace {

// Each int becomes one char, so values 0 to 255 give exactly those bytes.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (const int b : list)
        s += static_cast<char>(b);
    return s;
}

// The width and height are written big-endian with their two upper bytes zero, so they must fit in
// 16 bits: 5500 gives the bytes 21 and 124.
std::string pngHeader(int width, int height) {
    return bytes({0x89, 'P', 'N',         'G',           '\r', '\n', 0x1A, '\n', 0,          0,
                  0,    13,  'I',         'H',           'D',  'R',  0,    0,    width >> 8, width & 0xFF,
                  0,    0,   height >> 8, height & 0xFF, 8,    6,    0,    0,    0});
}

// SOI, an APP0 segment, `between` (bytes a decoder steps over), the frame header of
// `frameMarker`, and the rest of the picture cut off.
std::string jpegHeader(int width, int height, int frameMarker = 0xC0, const std::string& between = {}) {
    // The frame header gives height before width; at 20 bytes before it, cutting the picture to 24
    // bytes keeps only the frame's marker and length.
    return bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}) + between +
           bytes({0xFF, frameMarker, 0, 11, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 1, 1, 0x11, 0});
}

}  // namespace

TEST(PicturePixels, TheHeaderSaysWhatDecodingMakes) {
    struct Case {
        const char* name;
        RichPicture picture;
        std::optional<PixelSize> declared;
    };
    // The kind decides which header is parsed, so PNG bytes marked Jpeg or Other declare nothing.
    // A PNG cut to 20 bytes loses its height, which begins at byte 20. A scan before any frame, or
    // a segment length of 0x7FFF in a 6-byte picture, gives nullopt instead of a size.
    const Case cases[] = {
        {"a PNG", RichPicture{.kind = RichPicture::Kind::Png, .data = pngHeader(5500, 300)}, PixelSize{5500, 300}},
        {"a baseline JPEG", RichPicture{.kind = RichPicture::Kind::Jpeg, .data = jpegHeader(5500, 5500)},
         PixelSize{5500, 5500}},
        {"a progressive JPEG", RichPicture{.kind = RichPicture::Kind::Jpeg, .data = jpegHeader(640, 480, 0xC2)},
         PixelSize{640, 480}},
        {"a JPEG with fill bytes, a restart marker and stray bytes before its frame",
         RichPicture{.kind = RichPicture::Kind::Jpeg,
                     .data = jpegHeader(16, 8, 0xC1, bytes({0xFF, 0xFF, 0xD0, 0x00, 0x12}))},
         PixelSize{16, 8}},
        {"a JPEG whose tables (DHT) come before the frame",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = jpegHeader(16, 8, 0xC0, bytes({0xFF, 0xC4, 0, 3, 0}))},
         PixelSize{16, 8}},
        {"a JPEG whose scan comes before any frame",
         RichPicture{.kind = RichPicture::Kind::Jpeg,
                     .data = bytes({0xFF, 0xD8, 0xFF, 0xDA, 0, 2}) + jpegHeader(16, 8)},
         std::nullopt},
        {"a JPEG cut inside its frame header",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = jpegHeader(16, 8).substr(0, 24)}, std::nullopt},
        {"a segment length beyond the data",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x7F, 0xFF})},
         std::nullopt},
        {"a PNG without its header chunk",
         RichPicture{.kind = RichPicture::Kind::Png, .data = pngHeader(10, 10).substr(0, 20)}, std::nullopt},
        {"PNG data named JPEG", RichPicture{.kind = RichPicture::Kind::Jpeg, .data = pngHeader(10, 10)}, std::nullopt},
        {"another kind", RichPicture{.kind = RichPicture::Kind::Other, .data = pngHeader(10, 10)}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredPixels(c.picture), c.declared) << c.name;
}

// At 1440 twips per inch and 300 pixels per inch, a picture is decoded at its drawn size, rounded
// up, but never above its own size. So 480 by 500 twips gives 100 by 105, from 104.2 rounded up.
// One twip gives 0.2, rounded up to 1 pixel, and 22 inches would need 6600 pixels but stay at the
// picture's own 5500.
TEST(PicturePixels, APictureIsDecodedAtItsDrawnSizeAtPrintResolutionNeverLarger) {
    struct Case {
        const char* name;
        int widthTwips, heightTwips;
        PixelSize own, decoded;
    };
    const Case cases[] = {
        {"an inch square of 5500 pixels", 1440, 1440, {5500, 5500}, {300, 300}},
        {"22 inches of 5500 pixels: its own", 31680, 31680, {5500, 5500}, {5500, 5500}},
        {"a small logo drawn large: its own", 2880, 1440, {40, 20}, {40, 20}},
        {"a hair's breadth: a pixel", 1, 1, {5500, 5500}, {1, 1}},
        {"a third of an inch: rounded up", 480, 500, {5500, 5500}, {100, 105}},
    };
    // The data is empty because drawnPixels takes the picture's own size as an argument and uses
    // only its drawn width and height.
    for (const Case& c : cases)
        EXPECT_EQ(drawnPixels(
                      RichPicture{
                          .kind = RichPicture::Kind::Jpeg, .data = {}, .width = c.widthTwips, .height = c.heightTwips},
                      c.own),
                  c.decoded)
            << c.name;
}
