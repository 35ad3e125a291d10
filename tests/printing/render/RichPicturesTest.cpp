// The pictures of rich text as painted: each decoded once, into its drawn size at print
// resolution (a JPEG that declares 5500x5500 pixels drawn an inch wide is decoded at 300x300),
// and bounded; a PDF of a picture drawn 200 times holds it once, as poppler's pdfimages reads it.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <set>
#include <sstream>

#include "printing/render/PdfExport.h"
#include "printing/render/PictureCache.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/LyingJpeg.h"

using namespace printing;
using namespace testsupport;

namespace {

std::string png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A picture's data with one byte of its APP0 segment changed: another picture of the same size.
std::string another(std::string jpeg, char mark) {
    jpeg[15] = mark;
    return jpeg;
}

}  // namespace

TEST(RichPictures, EachPictureIsDecodedOnceAtItsDrawnSizeAndBounded) {
    const std::string liar = lyingJpeg(5500, 5500);
    struct Case {
        const char* name;
        RichPicture picture;
        QSize decoded;  // empty: shown as an empty frame
        int decodedCount;
    };
    const Case cases[] = {
        {"a JPEG declaring 5500 x 5500 drawn an inch square",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = liar, .width = 1440, .height = 1440}, QSize(300, 300), 1},
        {"the same again: not decoded again",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = liar, .width = 1440, .height = 1440}, QSize(300, 300), 1},
        {"the same drawn half an inch by two",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = liar, .width = 720, .height = 2880}, QSize(150, 600), 2},
        {"a small PNG drawn large keeps its own pixels",
         RichPicture{.kind = RichPicture::Kind::Png, .data = png(40, 20), .width = 2880, .height = 1440}, QSize(40, 20),
         3},
        {"PNG data named JPEG still shows",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = png(40, 20), .width = 1440, .height = 720}, QSize(40, 20),
         4},
        {"data that decodes to nothing",
         RichPicture{.kind = RichPicture::Kind::Png, .data = "not a picture", .width = 1440, .height = 1440}, QSize(),
         4},
        {"no PNG or JPEG",
         RichPicture{.kind = RichPicture::Kind::Other, .data = png(40, 20), .width = 1440, .height = 1440}, QSize(), 4},
        // 30.25 million pixels each decoding of the liar: a third goes beyond the 64 million
        // of two blocks.
        {"another JPEG declaring 5500 x 5500: beyond the bound",
         RichPicture{.kind = RichPicture::Kind::Jpeg, .data = another(liar, 'x'), .width = 1440, .height = 1440},
         QSize(), 4},
    };
    render::PictureCache cache;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage& image = cache.imageOf(c.picture);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.decoded);
        EXPECT_EQ(cache.decodedCount(), c.decodedCount);
    }
}

// 200 drawings of a JPEG that declares 5500 x 5500 pixels, half an inch each: the PDF holds
// one picture of 150 x 150 pixels, which every drawing shows.
TEST(RichPictures, APdfHoldsAPictureDrawn200TimesOnceAtItsDrawnSize) {
    if (runCommand("command -v pdfimages").status != 0) GTEST_SKIP() << "poppler's tools are not installed";
    engine::PreparedRich rich;
    rich.name = "Rich1";
    rich.rect = {20, 20, 760, 1000};
    const RichPicture logo =
        RichPicture{.kind = RichPicture::Kind::Jpeg, .data = lyingJpeg(5500, 5500), .width = 720, .height = 720};
    for (int row = 0; row < 20; ++row) {
        engine::PreparedRichLine line;
        line.top = 50.0 * row;
        line.height = 48;
        line.baseline = line.top + 48;
        for (int i = 0; i < 10; ++i)
            line.runs.push_back({{}, {}, 50.0 * i, 48, logo, 48});
        rich.lines.push_back(line);
    }
    engine::PreparedReport report;
    report.pages.resize(2);
    for (engine::PreparedPage& page : report.pages)
        page.bands.push_back({engine::BandKind::ReportTitle, "TitleRtf", 20, 1000, {rich}});

    TempDir dir;
    const std::string pdf = dir.file("pictures.pdf");
    render::PdfExport writer(render::pdfExportInfo(""));
    ASSERT_TRUE(writer.Write(report, pdf)) << writer.errorString();
    const CommandOutput listed = runCommand("pdfimages -list " + shellQuoted(pdf));
    ASSERT_EQ(listed.status, 0) << listed.text;
    // "page num type width height ..." per image drawn; the object number names the stored one.
    std::istringstream in(listed.text);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    int drawn = 0;
    std::set<std::string> objects;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
        EXPECT_EQ(width + "x" + height, "150x150") << line;
        objects.insert(object);
        ++drawn;
    }
    EXPECT_EQ(drawn, 400);
    EXPECT_EQ(objects.size(), 1u) << listed.text;
}
