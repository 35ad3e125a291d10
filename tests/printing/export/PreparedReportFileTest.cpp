// The prepared-report file: pages saved, loaded and saved again give the same bytes; a
// damaged, cut or lying file is refused with its reason and changes nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "printing/export/PreparedReportFile.h"
#include "printing/export/PreparedReportFormat.h"
#include "printing/export/PreparedReportReader.h"
#include "printing/export/PreparedReportWriter.h"
#include "tests/printing/export/PreparedBodyBuilder.h"
#include "tests/printing/export/PreparedReportSamples.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace printing::engine;
using testsupport::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Serializes the report to the whole file, header included. A writer failure fails the test and
// still returns whatever was produced.
Bytes bytesOf(const PreparedReport& report) {
    PreparedReportWriter writer;
    Bytes out;
    EXPECT_TRUE(writer.write(report, out)) << writer.errorString();
    return out;
}

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the low n bytes of v little-endian at offset at, the byte order preparedFileOf also uses.
// Callers keep at + n within the buffer.
void putLe(Bytes& b, std::size_t at, std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Wraps a body in a header with its true length and checksum. Tampered bodies thus get past the
// checksum and reach the body checks.
Bytes fileOf(const Bytes& body) { return testsupport::preparedFileOf(body); }

// A page with one band holding one gradient: the body offsets of its fields are known.
PreparedReport smallReport() {
    // The name "A" is one byte, which fixes every offset below.
    PreparedReport r;
    r.name = "A";
    PreparedPage page;
    page.bands.push_back({BandKind::MasterData, "", 10, 20, {PreparedGradient{}}});
    r.pages.push_back(page);
    return r;
}
// Offsets within smallReport's body. A u32 length plus "A" ends at 5, where the f64 date starts;
// the page count follows at 13. The page begins at 17 with a u32, so the paper width is at 21, its
// height at 29 and the orientation byte at 37. Four f64 margins end at 70, where the band count
// sits. The band's kind is at 74, its empty name's length at 75, two f64s at 79 and 87, and the
// object count at 95. The gradient's tag is at 99, its empty name takes 4 bytes, and its rect
// starts at 104 with the width at 120. Two 3-byte colors end at 142, where the style byte sits,
// and the body is 143 bytes.
constexpr std::size_t kPrintedAt = 5, kPageCount = 13, kPaperWidth = 21, kOrientation = 37, kBandCount = 70,
                      kBandKind = 74, kBandNameLength = 75, kBandHeight = 87, kObjectCount = 95, kObjectTag = 99,
                      kRectWidth = 120, kGradientStyle = 142, kSmallBodySize = 143;

// Strips the kHeaderSize-byte header so a test can patch the body and rewrap it with fileOf.
Bytes smallBody() {
    const Bytes file = bytesOf(smallReport());
    return Bytes(file.begin() + prepared::kHeaderSize, file.end());
}

}  // namespace

TEST(PreparedReportFile, EveryFieldComesBackAndSavesToTheSameBytes) {
    const PreparedReport original = testsupport::everyFieldReport();
    const Bytes first = bytesOf(original);
    PreparedReportReader reader;
    PreparedReport loaded;
    // A successful read must also leave no error text behind.
    ASSERT_TRUE(reader.read(first, loaded)) << reader.errorString();
    EXPECT_TRUE(reader.errorString().empty());
    EXPECT_EQ(loaded, original);
    // Saving what was loaded must reproduce the bytes exactly, so no field is lost or normalized.
    EXPECT_EQ(bytesOf(loaded), first);
    EXPECT_TRUE(std::equal(prepared::kMagic.begin(), prepared::kMagic.end(), first.begin()));
}

// A file the program wrote before pictures and table rows were kept (version 1) opens as it
// did; saved again it is of the current version and opens to the same pages.
TEST(PreparedReportFile, AFileOfVersion1StillOpens) {
    const std::string sample = VENTRIX_PREPARED_REPORT_SAMPLES "/every-field-version1.fp3";
    const Bytes old = fileBytes(sample);
    ASSERT_GT(old.size(), prepared::kHeaderSize) << sample;
    // The version is a little-endian u32 at offset 8, so its first byte alone identifies a small
    // version number.
    ASSERT_EQ(old[8], prepared::kVersion1);
    PreparedReport loaded;
    const base::Result r = loadPreparedReport(sample, loaded);
    ASSERT_TRUE(r.ok()) << r.errorString();
    EXPECT_EQ(loaded, testsupport::everyVersion1FieldReport());

    const Bytes again = bytesOf(loaded);
    // Rewriting always uses the current version, even for a report loaded from version 1.
    EXPECT_EQ(again[8], prepared::kCurrentVersion);
    PreparedReportReader reader;
    PreparedReport reloaded;
    ASSERT_TRUE(reader.read(again, reloaded)) << reader.errorString();
    EXPECT_EQ(reloaded, loaded);
}

TEST(PreparedReportFile, TheFourReportsRoundTripThroughTheirFiles) {
    TempDir dir;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const PreparedReport report = testsupport::preparedSampleReport(kind, 70);
        // Sample kind 3 may fit on one page; the others must span at least two for the test to
        // cover several pages.
        ASSERT_GE(report.pages.size(), kind == 3 ? 1u : 2u);
        const std::string path = dir.file("отчет " + std::to_string(kind) + ".fp3");
        const std::string again = dir.file("again.fp3");
        ASSERT_TRUE(savePreparedReport(report, path).ok());
        PreparedReport loaded;
        const base::Result r = loadPreparedReport(path, loaded);
        ASSERT_TRUE(r.ok()) << r.errorString();
        EXPECT_EQ(loaded, report);
        ASSERT_TRUE(savePreparedReport(loaded, again).ok());
        // The second save comes from the loaded report, so equal files show the load kept every
        // written field.
        EXPECT_EQ(fileBytes(again), fileBytes(path));
    }
}

TEST(PreparedReportFile, ADamagedHeaderIsRefusedWithItsReason) {
    const Bytes good = bytesOf(smallReport());
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // Copies the good file and applies one change, so each case differs from a valid file in
    // exactly one way.
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Offsets follow preparedFileOf: the version at 8, a flags byte at 12, the body length at 16
    // and the checksum at 24. The flipped bit is in the body's fifth byte, so only the checksum
    // catches it.
    const Case cases[] = {
        {"empty", {}, "Это не файл подготовленного отчета"},
        {"another file", changed([](Bytes& b) { b[0] = '%'; }), "Это не файл подготовленного отчета"},
        {"header cut", Bytes(good.begin(), good.begin() + 20),
         "Файл подготовленного отчета поврежден: заголовок неполон"},
        {"version 3", changed([](Bytes& b) { putLe(b, 8, 3, 4); }),
         "Версия 3 файла подготовленного отчета не поддерживается"},
        {"version 0", changed([](Bytes& b) { putLe(b, 8, 0, 4); }),
         "Версия 0 файла подготовленного отчета не поддерживается"},
        {"flags", changed([](Bytes& b) { b[12] = 1; }),
         "Файл подготовленного отчета поврежден: неизвестные признаки в заголовке"},
        {"one byte more", changed([](Bytes& b) { b.push_back(0); }),
         "Файл подготовленного отчета поврежден: длина не совпадает с заявленной в заголовке"},
        {"one byte less", changed([](Bytes& b) { b.pop_back(); }),
         "Файл подготовленного отчета поврежден: длина не совпадает с заявленной в заголовке"},
        {"huge length", changed([](Bytes& b) { putLe(b, 16, ~std::uint64_t{0}, 8); }),
         "Файл подготовленного отчета поврежден: заявлена слишком большая длина"},
        {"a flipped bit", changed([](Bytes& b) { b[prepared::kHeaderSize + 4] ^= 0x20; }),
         "Файл подготовленного отчета поврежден: контрольная сумма не совпадает"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedReportReader reader;
        // The output starts as a full report, so any partial write by a failing read would show in
        // the last check.
        PreparedReport out = testsupport::everyFieldReport();
        EXPECT_FALSE(reader.read(c.bytes, out));
        EXPECT_EQ(reader.errorString(), c.reason);
        EXPECT_EQ(out, testsupport::everyFieldReport());
    }
}

TEST(PreparedReportFile, ABodyThatLiesIsRefusedThoughItsChecksumHolds) {
    const Bytes good = smallBody();
    // Guards the offsets above: if the layout changes size they no longer point at the named
    // fields.
    ASSERT_EQ(good.size(), kSmallBodySize);
    {
        PreparedReportReader reader;
        PreparedReport out;
        ASSERT_TRUE(reader.read(fileOf(good), out)) << reader.errorString();
        ASSERT_EQ(out, smallReport());
    }
    struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        std::size_t width;
        const char* reason;
    };
    const double nan = std::nan("");
    // Each case overwrites one field of a valid body and rewraps it with a correct checksum. The
    // reader must catch the lie from the structure and limits alone.
    const Case cases[] = {
        {.what = "pages beyond the limit",
         .at = kPageCount,
         .value = 5001,
         .width = 4,
         .reason = "число страниц 5001 больше 5000"},
        {.what = "pages beyond the file",
         .at = kPageCount,
         .value = 4000,
         .width = 4,
         .reason = "число страниц 4000 больше, чем вмещает файл"},
        {.what = "bands beyond the file",
         .at = kBandCount,
         .value = 3,
         .width = 4,
         .reason = "число полос на странице 3 больше, чем вмещает файл"},
        {.what = "objects beyond the limit",
         .at = kObjectCount,
         .value = 0xFFFFFFFF,
         .width = 4,
         .reason = "число объектов в полосе 4294967295 больше 10000"},
        {.what = "a name longer than the file",
         .at = kBandNameLength,
         .value = 100,
         .width = 4,
         .reason = "длина текста больше допустимой: имя полосы"},
        {.what = "a band of no kind",
         .at = kBandKind,
         .value = 7,
         .width = 1,
         .reason = "неверное значение: вид полосы"},
        {.what = "an object of no kind",
         .at = kObjectTag,
         .value = 3,
         .width = 1,
         .reason = "неверное значение: вид объекта"},
        {.what = "an orientation of no kind",
         .at = kOrientation,
         .value = 2,
         .width = 1,
         .reason = "неверное значение: ориентация страницы"},
        {.what = "a gradient of no kind",
         .at = kGradientStyle,
         .value = 9,
         .width = 1,
         .reason = "неверное значение: вид заливки"},
        {.what = "a date not a number",
         .at = kPrintedAt,
         .value = std::bit_cast<std::uint64_t>(nan),
         .width = 8,
         .reason = "значение вне допустимых пределов: дата отчета"},
        {.what = "paper of no width",
         .at = kPaperWidth,
         .value = std::bit_cast<std::uint64_t>(0.0),
         .width = 8,
         .reason = "значение вне допустимых пределов: ширина бумаги"},
        {.what = "a negative band",
         .at = kBandHeight,
         .value = std::bit_cast<std::uint64_t>(-1.0),
         .width = 8,
         .reason = "значение вне допустимых пределов: высота полосы"},
        {.what = "an endless object",
         .at = kRectWidth,
         .value = std::bit_cast<std::uint64_t>(HUGE_VAL),
         .width = 8,
         .reason = "значение вне допустимых пределов: размер объекта"},
        {.what = "a name that is no UTF-8",
         .at = 4,
         .value = 0xC0,
         .width = 1,
         .reason = "текст не в кодировке UTF-8: имя отчета"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes body = good;
        // The width must match the field: 1 for bytes, 4 for counts and 8 for f64 values given as
        // their bits.
        putLe(body, c.at, c.value, c.width);
        PreparedReportReader reader;
        PreparedReport out = testsupport::everyFieldReport();
        EXPECT_FALSE(reader.read(fileOf(body), out));
        EXPECT_EQ(reader.errorString(), std::string("Файл подготовленного отчета поврежден: ") + c.reason);
        EXPECT_EQ(out, testsupport::everyFieldReport());
    }

    // One byte after the last page is refused even though the header's length matches.
    Bytes longer = good;
    longer.push_back(0);
    PreparedReportReader reader;
    PreparedReport out;
    EXPECT_FALSE(reader.read(fileOf(longer), out));
    EXPECT_EQ(reader.errorString(), "Файл подготовленного отчета поврежден: после последней страницы лишние байты");
    // Dropping the last byte removes the gradient's style byte. The refusal comes earlier, when
    // the object count of 1 is checked against the bytes left.
    const Bytes cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(reader.read(fileOf(cut), out));
    EXPECT_EQ(reader.errorString(),
              "Файл подготовленного отчета поврежден: число объектов в полосе 1 больше, чем "
              "вмещает файл");
    // The name's length of 1 is intact but no name byte follows.
    const Bytes nameCut(good.begin(), good.begin() + 4);
    EXPECT_FALSE(reader.read(fileOf(nameCut), out));
    EXPECT_EQ(reader.errorString(),
              "Файл подготовленного отчета поврежден: длина текста больше допустимой: имя отчета");
    // The file ends three bytes into the 8-byte date. The reported byte is the date's offset in
    // the whole file, header included.
    const Bytes dateCut(good.begin(), good.begin() + kPrintedAt + 3);
    EXPECT_FALSE(reader.read(fileOf(dateCut), out));
    EXPECT_EQ(reader.errorString(), "Файл подготовленного отчета поврежден: файл обрывается на байте " +
                                        std::to_string(prepared::kHeaderSize + kPrintedAt));
}

// Files made to cost the preview: many pages, one huge text, many tiny items, counts that
// claim more than the file holds. Each is refused with its reason or read whole; what a page
// may hold is charged page by page.
TEST(PreparedReportFile, HostileFilesAreRefusedOrReadWithinThePageLimits) {
    using Builder = testsupport::PreparedBodyBuilder;
    // 512 KiB, half of the 1048576-byte limit on drawn text per page.
    const std::string halfPage(512u << 10, 'x');
    struct Case {
        const char* what;
        void (*make)(Builder&, const std::string& half);
        const char* reason;  // empty: read
        std::size_t pages;
    };
    // An empty reason means the file must be read and yield the given number of pages. Otherwise
    // the read must fail with that reason.
    const Case cases[] = {
        {.what = "5000 empty pages",
         .make =
             [](Builder& b, const std::string&) {
                 // 5000 pages is the page limit itself; each empty page costs only its header.
                 b.report(5000);
                 for (int p = 0; p < 5000; ++p)
                     b.page(0);
             },
         .reason = "",
         .pages = 5000},
        {.what = "gradients beyond a page",
         .make =
             [](Builder& b, const std::string&) {
                 b.report(1);
                 // One band over the 50000 items a page may hold; the builder spreads them over as
                 // many bands as the per-band limit needs.
                 b.gradientPage(50001);
             },
         .reason = "на странице 1 больше 50000 объектов, строк и частей строк",
         .pages = 0},
        {.what = "lines of a memo beyond the third page, the first two full",
         .make =
             [](Builder& b, const std::string&) {
                 b.report(3);
                 // A memo of 49999 lines plus its object makes 50000 items, a full page. The third
                 // page's 50000 lines make 50001. The limit is charged afresh on each page, so
                 // only the third is refused.
                 for (const std::uint32_t lines : {49999u, 49999u, 50000u}) {
                     b.page(1);
                     b.band(1);
                     b.text("", lines, "");
                 }
             },
         .reason = "на странице 3 больше 50000 объектов, строк и частей строк",
         .pages = 0},
        {.what = "two pages full of memo lines",
         .make =
             [](Builder& b, const std::string&) {
                 // Two full pages are accepted, showing the count does not carry over between
                 // pages.
                 b.report(2);
                 for (int p = 0; p < 2; ++p) {
                     b.page(1);
                     b.band(1);
                     b.text("", 49999, "");
                 }
             },
         .reason = "",
         .pages = 2},
        {.what = "rich lines and their runs beyond a page",
         .make =
             [](Builder& b, const std::string&) {
                 b.oneBandReport(1);
                 // 5000 lines of 9 runs each is 5000 + 45000 + 1 object = 50001 items.
                 b.rich(5000, 9);
             },
         .reason = "на странице 1 больше 50000 объектов, строк и частей строк",
         .pages = 0},
        {.what = "memo lines drawing more than a page may",
         .make =
             [](Builder& b, const std::string& half) {
                 // 524288 + 524289 bytes of drawn lines is one byte over the 1048576 allowed per
                 // page.
                 b.oneBandReport(2);
                 b.text("", 1, half);
                 b.text("", 1, half + "x");
             },
         .reason = "текст страницы 1 больше 1048576 байт",
         .pages = 0},
        {.what = "a page's whole drawn text on each of two pages",
         .make =
             [](Builder& b, const std::string& half) {
                 // Two lines of 524288 bytes exactly fill each page's drawn text and are accepted.
                 b.report(2);
                 for (int p = 0; p < 2; ++p) {
                     b.page(1);
                     b.band(1);
                     b.text("", 2, half);
                 }
             },
         .reason = "",
         .pages = 2},
        {.what = "one huge memo text, not drawn",
         .make =
             [](Builder& b, const std::string&) {
                 // The whole text is not drawn (no lines), so even the longest allowed text does
                 // not count against the page's drawn text.
                 b.oneBandReport(1);
                 b.text(std::string(prepared::kMaxTextBytes, 'x'), 0, "");
             },
         .reason = "",
         .pages = 1},
        {.what = "a memo text beyond the longest",
         .make =
             [](Builder& b, const std::string&) {
                 // One byte past the longest text is refused whatever it draws.
                 b.oneBandReport(1);
                 b.text(std::string(prepared::kMaxTextBytes + 1, 'x'), 0, "");
             },
         .reason = "длина текста больше допустимой: текст",
         .pages = 0},
        {.what = "runs in more font families than a page holds",
         .make =
             [](Builder& b, const std::string&) {
                 b.oneBandReport(1);
                 b.richObject(1);
                 // 257 distinct families, one over the 256 fonts a page may hold.
                 b.richLine(0, 257);
                 for (std::uint32_t k = 0; k < 257; ++k)
                     b.run(k, "Family " + std::to_string(k));
                 b.cells(0);
             },
         .reason = "на странице 1 больше 256 шрифтов",
         .pages = 0},
        {.what = "runs in more font sizes than a page holds",
         .make =
             [](Builder& b, const std::string&) {
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 257);
                 for (std::uint32_t k = 0; k < 257; ++k)
                     b.run(k, "Arial", 8 + k * 0.25);
                 b.cells(0);
             },
         .reason = "на странице 1 больше 256 шрифтов",
         .pages = 0},
        {.what = "as many fonts as a page holds on each of two pages",
         .make =
             [](Builder& b, const std::string&) {
                 b.report(2);
                 for (int p = 0; p < 2; ++p) {
                     b.page(1);
                     b.band(1);
                     b.richObject(1);
                     // 512 runs reuse 256 families, so distinct fonts are counted, not runs. The
                     // count starts over on the second page.
                     b.richLine(0, 512);
                     for (std::uint32_t k = 0; k < 512; ++k)
                         b.run(k, "Family " + std::to_string(k % 256));
                     b.cells(0);
                 }
             },
         .reason = "",
         .pages = 2},
        {.what = "a font family beyond the longest",
         .make =
             [](Builder& b, const std::string&) {
                 // A 256-byte family is one over the 255 allowed.
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 1);
                 b.run(0, std::string(256, 'F'));
                 b.cells(0);
             },
         .reason = "имя шрифта длиннее 255 байт",
         .pages = 0},
        {.what = "a picture beyond the largest",
         .make =
             [](Builder& b, const std::string&) {
                 // The data really is kMaxPictureBytes + 1 bytes, so the refusal is for the size,
                 // not for a short file.
                 b.onePictureReport(1, prepared::kMaxPictureBytes + 1,
                                    std::string(prepared::kMaxPictureBytes + 1, 'p'));
             },
         .reason = "рисунок 8388609 байт больше 8388608",
         .pages = 0},
        {.what = "a picture cut short",
         .make = [](Builder& b, const std::string&) { b.onePictureReport(1, 1000, "\x89PNG"); },
         .reason = "рисунок 1000 байт больше, чем вмещает файл",
         .pages = 0},
        {.what = "a picture of another kind with data",
         .make = [](Builder& b, const std::string&) { b.onePictureReport(0, 3, "abc"); },
         .reason = "у рисунка неизвестного вида есть данные",
         .pages = 0},
        {.what = "a picture of no kind",
         .make = [](Builder& b, const std::string&) { b.onePictureReport(3, 0, ""); },
         .reason = "неверное значение: вид рисунка",
         .pages = 0},
        {.what = "pictures of as many bytes as a page shows",
         .make =
             [](Builder& b, const std::string&) {
                 // Four pictures at the single-picture maximum make 33554432 bytes, the page's
                 // limit, which is still accepted.
                 const std::string big(prepared::kMaxPictureBytes, 'p');
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 4);
                 for (int k = 0; k < 4; ++k)
                     b.pictureRun(2, prepared::kMaxPictureBytes, big);
                 b.cells(0);
             },
         .reason = "",
         .pages = 1},
        {.what = "pictures beyond what a page shows",
         .make =
             [](Builder& b, const std::string&) {
                 const std::string big(prepared::kMaxPictureBytes, 'p');
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 5);
                 for (int k = 0; k < 4; ++k)
                     b.pictureRun(2, prepared::kMaxPictureBytes, big);
                 // One more byte of picture data after four full pictures crosses the page's
                 // limit.
                 b.pictureRun(1, 1, "p");
                 b.cells(0);
             },
         .reason = "рисунки страницы 1 больше 33554432 байт",
         .pages = 0},
        {.what = "cells beyond the limit",
         .make =
             [](Builder& b, const std::string&) {
                 // No cells follow; the count of 10001 alone is over the 10000 limit.
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 0);
                 b.cells(10001);
             },
         .reason = "число ячеек строки таблицы 10001 больше 10000",
         .pages = 0},
        {.what = "cells claimed, none there",
         .make =
             [](Builder& b, const std::string&) {
                 // Three cells are claimed but only one follows, holding one line with no cells.
                 // The bytes run out, and the check against the remaining length reports the
                 // count.
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 0);
                 b.cells(3);
                 b.cell(1);
                 b.richLine(0, 0);
                 b.cells(0);
             },
         .reason = "число ячеек строки таблицы 3 больше, чем вмещает файл",
         .pages = 0},
        {.what = "lines of a cell claimed, none there",
         .make =
             [](Builder& b, const std::string&) {
                 // Nine lines are claimed for the cell and none follow.
                 b.oneBandReport(1);
                 b.richObject(1);
                 b.richLine(0, 0);
                 b.cells(1);
                 b.cell(9);
             },
         .reason = "число строк текста 9 больше, чем вмещает файл",
         .pages = 0},
        {.what = "tables as deep as they may be",
         .make =
             [](Builder& b, const std::string&) {
                 b.oneBandReport(1);
                 b.richObject(1);
                 // Each level is a line with one cell whose one line is the next level.
                 // kMaxTableDepth levels end in a line with no cells, and that is accepted.
                 for (int depth = 0; depth < prepared::kMaxTableDepth; ++depth) {
                     b.richLine(0, 0);
                     b.cells(1);
                     b.cell(1);
                 }
                 b.richLine(0, 0);
                 b.cells(0);
             },
         .reason = "",
         .pages = 1},
        {.what = "tables nested beyond the deepest",
         .make =
             [](Builder& b, const std::string&) {
                 b.oneBandReport(1);
                 b.richObject(1);
                 // One level more than the loop above, so the nesting is one past the deepest
                 // allowed.
                 for (int depth = 0; depth <= prepared::kMaxTableDepth; ++depth) {
                     b.richLine(0, 0);
                     b.cells(1);
                     b.cell(1);
                 }
                 b.richLine(0, 0);
                 b.cells(0);
             },
         .reason = "таблицы вложены глубже 8 уровней",
         .pages = 0},
        {.what = "rich lines claimed, none there",
         .make =
             [](Builder& b, const std::string&) {
                 // Writes the rich object's head by hand, claiming 100000 lines with nothing after
                 // it.
                 b.oneBandReport(1);
                 b.u8(static_cast<std::uint8_t>(prepared::ObjectTag::Rich));
                 b.str("Rich1");
                 b.rect(0, 0, 10, 10);
                 b.u32(100000);
             },
         .reason = "число строк текста 100000 больше, чем вмещает файл",
         .pages = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Builder b;
        c.make(b, halfPage);
        PreparedReportReader reader;
        // A failed read must leave this report untouched, which the last check compares.
        PreparedReport out = smallReport();
        const bool read = reader.read(b.file(), out);
        // The reason is empty for cases that must be read.
        if (*c.reason == 0) {
            ASSERT_TRUE(read) << reader.errorString();
            EXPECT_EQ(out.pages.size(), c.pages);
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(reader.errorString(), std::string("Файл подготовленного отчета поврежден: ") + c.reason);
            EXPECT_EQ(out, smallReport());
        }
    }
}

// A body of version 1 is read within the same limits; its runs have no height or picture,
// its lines no cells.
TEST(PreparedReportFile, Version1BodiesAreReadWithinTheSameLimits) {
    // A version 1 builder writes runs without the height and picture fields and lines without a
    // cell count.
    testsupport::PreparedBodyBuilder within(prepared::kVersion1);
    within.oneBandReport(1);
    within.rich(100, 3);
    PreparedReportReader reader;
    PreparedReport out;
    ASSERT_TRUE(reader.read(within.file(), out)) << reader.errorString();
    const auto& rich = std::get<PreparedRich>(out.pages.at(0).bands.at(0).objects.at(0));
    ASSERT_EQ(rich.lines.size(), 100u);
    for (const PreparedRichLine& line : rich.lines) {
        EXPECT_TRUE(line.cells.empty());
        ASSERT_EQ(line.runs.size(), 3u);
        for (const PreparedRichRun& run : line.runs) {
            EXPECT_EQ(run.text, "ab");
            // Version 1 has no run height, so the reader sets it to 0.
            EXPECT_EQ(run.height, 0);
            EXPECT_FALSE(run.picture);
        }
    }

    testsupport::PreparedBodyBuilder beyond(prepared::kVersion1);
    beyond.oneBandReport(1);
    // The same 50001 items as the current version's case, refused with the same reason.
    beyond.rich(5000, 9);
    EXPECT_FALSE(reader.read(beyond.file(), out));
    EXPECT_EQ(reader.errorString(),
              "Файл подготовленного отчета поврежден: на странице 1 больше 50000 объектов, "
              "строк и частей строк");
}

// Cut anywhere, a small file and one with a picture and tables is refused.
TEST(PreparedReportFile, EveryCutOfARealFileIsRefused) {
    const Bytes everyField = bytesOf(testsupport::everyFieldReport());
    // The small body and a body with pictures and tables are cut at every length from 0 to one
    // byte short. fileOf gives each cut a valid header and checksum, so only the body's structure
    // can refuse it.
    for (const Bytes& good : {smallBody(), Bytes(everyField.begin() + prepared::kHeaderSize, everyField.end())})
        for (std::size_t n = 0; n < good.size(); ++n) {
            PreparedReportReader reader;
            PreparedReport out;
            EXPECT_FALSE(reader.read(fileOf(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))), out))
                << n;
            EXPECT_FALSE(reader.errorString().empty());
        }
}

TEST(PreparedReportFile, TheWriterRefusesWhatItsReaderWouldRefuse) {
    struct Case {
        const char* what;
        void (*change)(PreparedReport&);
        const char* reason;
    };
    // Each case breaks one limit the reader enforces. Saving must fail with the writer's own
    // reason and leave no file behind.
    const Case cases[] = {
        {"a date not a number", [](PreparedReport& r) { r.printedAt = std::nan(""); },
         "отчет не записан: дата отчета вне допустимых пределов"},
        {"a negative width",
         [](PreparedReport& r) { std::get<PreparedGradient>(r.pages[0].bands[0].objects[0]).rect.width = -1; },
         "отчет не записан: размер вне допустимых пределов"},
        {"malformed UTF-8", [](PreparedReport& r) { r.pages[0].bands[0].name = "\xD0"; },
         "отчет не записан: текст не в кодировке UTF-8"},
        {"too many pages", [](PreparedReport& r) { r.pages.resize(5001); },
         "отчет не записан: число страниц больше 5000"},
        {"more items than a page holds",
         [](PreparedReport& r) { r.pages[0].bands[0].objects.resize(50001, PreparedGradient{}); },
         "отчет не записан: на странице больше 50000 объектов, строк и частей строк"},
        {"more text drawn than a page holds",
         [](PreparedReport& r) {
             PreparedRich rich;
             rich.lines.resize(2);
             for (PreparedRichLine& line : rich.lines)
                 line.runs.push_back({std::string(512u << 10, 'x'), {}, 0, 10, {}, 0});
             // Two lines of 524288 bytes, the second one byte longer, draw 1048577 bytes.
             rich.lines[1].runs[0].text += "x";
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: текст страницы больше 1048576 байт"},
        {"more fonts than a page holds",
         [](PreparedReport& r) {
             PreparedRich rich;
             rich.lines.resize(1);
             for (int k = 0; k < 257; ++k)
                 rich.lines[0].runs.push_back({"ab", {"Arial", 8 + k * 0.25}, 0, 10, {}, 0});
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: на странице больше 256 шрифтов"},
        {"a picture beyond the largest",
         [](PreparedReport& r) {
             PreparedRich rich;
             rich.lines.resize(1);
             rich.lines[0].runs.push_back(
                 {{}, {}, 0, 10, RichPicture{RichPicture::Kind::Png, std::string((8u << 20) + 1, 'p'), 10, 10}, 10});
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: рисунок больше 8388608 байт"},
        {"pictures beyond what a page shows",
         [](PreparedReport& r) {
             PreparedRich rich;
             rich.lines.resize(1);
             // Four pictures of 8 MiB are exactly the page's 33554432 bytes; the fifth byte
             // crosses it.
             for (const std::size_t size : {8u << 20, 8u << 20, 8u << 20, 8u << 20, 1u})
                 rich.lines[0].runs.push_back(
                     {{}, {}, 0, 10, RichPicture{RichPicture::Kind::Jpeg, std::string(size, 'p'), 10, 10}, 10});
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: рисунки страницы больше 33554432 байт"},
        {"a picture of another kind with data",
         [](PreparedReport& r) {
             PreparedRich rich;
             rich.lines.resize(1);
             rich.lines[0].runs.push_back({{}, {}, 0, 10, RichPicture{RichPicture::Kind::Other, "p", 10, 10}, 10});
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: у рисунка неизвестного вида есть данные"},
        {"tables nested beyond the deepest",
         [](PreparedReport& r) {
             PreparedRichLine line;
             // Starting from an empty line, each pass wraps the line so far in a new line with one
             // cell holding it. That makes kMaxTableDepth + 1 levels.
             for (int depth = 0; depth <= prepared::kMaxTableDepth; ++depth) {
                 PreparedRichLine outer;
                 outer.cells.push_back(PreparedRichCell{});
                 outer.cells[0].lines.push_back(line);
                 line = outer;
             }
             PreparedRich rich;
             rich.lines.push_back(line);
             r.pages[0].bands[0].objects.push_back(rich);
         },
         "отчет не записан: таблицы вложены глубже 8 уровней"},
        {"a font family beyond the longest",
         [](PreparedReport& r) {
             PreparedText t;
             // 256 bytes, one over the longest family the format allows.
             t.font.family = std::string(256, 'F');
             r.pages[0].bands[0].objects.push_back(t);
         },
         "отчет не записан: имя шрифта длиннее 255 байт"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedReport r = smallReport();
        c.change(r);
        const base::Result saved = savePreparedReport(r, dir.file("x.fp3"));
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.errorString(), c.reason);
        // Every refusal happens before anything reaches the disk.
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.fp3")));
    }
}

TEST(PreparedReportFile, FilesThatCannotBeReadOrWrittenAreReported) {
    TempDir dir;
    PreparedReport out = smallReport();
    // The error starts with a fixed text and the path, followed by the system's reason, so only
    // the prefix is compared.
    base::Result r = loadPreparedReport(dir.file("нет.fp3"), out);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorString().rfind("Не удается открыть файл отчета \"" + dir.file("нет.fp3") + "\": ", 0), 0u)
        << r.errorString();

    // A file beyond the largest body is not even read (a sparse file: no disk needed).
    const std::string big = dir.file("big.fp3");
    // Grown to one byte past the largest body plus header. The refusal must come from the file's
    // size, before the bytes are read.
    writeFile(big, bytesOf(smallReport()));
    std::filesystem::resize_file(big, prepared::kHeaderSize + prepared::kMaxBodyBytes + 1);
    r = loadPreparedReport(big, out);
    EXPECT_EQ(r.errorString(), "Файл \"" + big + "\" слишком велик для файла подготовленного отчета");

    // Loading a folder fails, and the report passed in stays as it was.
    r = loadPreparedReport(dir.path(), out);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(out, smallReport());

    r = savePreparedReport(smallReport(), dir.file("нет/отчет.fp3"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorString().rfind("не удалось записать файл \"" + dir.file("нет/отчет.fp3") + "\": ", 0), 0u)
        << r.errorString();
    // A save into a missing folder does not create that folder.
    EXPECT_FALSE(std::filesystem::exists(dir.file("нет")));
}
