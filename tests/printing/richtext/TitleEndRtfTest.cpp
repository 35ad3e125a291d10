/*
 * Checks the title and end RTF blocks of a print job: which jobs suppress them, how a wanted block
 * is read into a RichTextDocument, why a file is turned down, and how the Rich1 and Rich2 views
 * show their block. Job builds an INFORM_PRINT_PROTOCOL from just the six flags these rules read.
 * The tests go from the wanted/suppressed rule, to the read by loadRtfBlock and ReadRtfBlockFile,
 * to LoadTitleEndRtf, which is handed documents already loaded.
 */
#include "printing/richtext/TitleEndRtf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "base/Cp1251.h"
#include "tests/support/TempDir.h"

using namespace printing;
using exchange::INFORM_PRINT_PROTOCOL;

namespace {

// The file names are left as a default-constructed INFORM_PRINT_PROTOCOL holds them until a test
// assigns them.
INFORM_PRINT_PROTOCOL Job(std::uint8_t doPrint, std::uint8_t doPreview, std::uint8_t doExport, std::uint8_t format,
                          std::uint8_t titleFlag, std::uint8_t endFlag) {
    INFORM_PRINT_PROTOCOL p;
    p.DoPrint = doPrint;
    p.DoPreview = doPreview;
    p.DoExport = doExport;
    p.ExportFormat = format;
    p.PrintTitleRTF = titleFlag;
    p.PrintEndRTF = endFlag;
    return p;
}

// Binary mode keeps CRLF and single-byte codepage bytes exactly as given; the temporary stream is
// flushed and closed at the end of the statement.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One paragraph holding one run of the given text, with the run's two other members
// brace-initialised empty.
RichTextDocument oneLine(const std::string& text) {
    RichTextDocument doc;
    doc.paragraphs.resize(1);
    doc.paragraphs[0].runs = {{text, {}, {}}};
    return doc;
}

}  // namespace

TEST(TitleEndRtf, TheExportsWithoutPlaceForTheBlocksSuppressThem) {
    struct Case {
        INFORM_PRINT_PROTOCOL job;
        bool suppressed, title, end;
    };
    // With both flags set, HTML (2) is suppressed and neither block is wanted, while PDF (1) wants
    // both. Preview with format 6 is not suppressed although export with 6 is, because the format
    // counts only for an export.
    const Case cases[] = {
        {Job(1, 0, 0, 0, 1, 1), false, true, true},   // print
        {Job(0, 1, 0, 6, 1, 0), false, true, false},  // preview: the format is not looked at
        {Job(0, 0, 1, 0, 0, 1), false, false, true},  // prepared-report file
        {Job(0, 0, 1, 1, 1, 1), false, true, true},   // PDF
        {Job(0, 0, 1, 2, 1, 1), true, false, false},  // HTML
        {Job(0, 0, 1, 3, 1, 1), false, true, true},   // RTF
        {Job(0, 0, 1, 4, 1, 1), true, false, false},  // spreadsheet program
        {Job(0, 0, 1, 5, 1, 1), true, false, false},  // OpenDocument spreadsheet
        {Job(0, 0, 1, 6, 1, 1), true, false, false},  // Excel 97 workbook
        {Job(0, 0, 1, 7, 1, 1), false, true, true},   // unknown format: prepared, nothing written
        {Job(0, 0, 1, 1, 0, 0), false, false, false},
        {Job(0, 0, 1, 1, 2, 255), false, true, true},  // any non-zero flag
    };
    for (const Case& c : cases) {
        // Copied into an int so that a failure message prints the number rather than the byte as a
        // character.
        const int format = c.job.ExportFormat;
        EXPECT_EQ(rtfBlocksSuppressed(c.job), c.suppressed) << format;
        EXPECT_EQ(rtfBlockWanted(c.job, RtfBlock::Title), c.title) << format;
        EXPECT_EQ(rtfBlockWanted(c.job, RtfBlock::End), c.end) << format;
    }
}

TEST(TitleEndRtf, AWantedBlockIsReadAndAFailedOneIsEmpty) {
    testsupport::TempDir dir;
    // The title file uses codepage escapes and the end file is CP1251 text ending in CRLF. Both
    // are expected back as plain text, with the end file's trailing line break gone.
    writeFile(dir.file("title.rtf"), "{\\rtf1\\ansi\\ansicpg1251 \\'d2\\'e8\\'f2\\'f3\\'eb}");
    writeFile(dir.file("end.txt"), base::toCp1251("Конец отчета\r\n"));
    // Two groups are opened and none is closed, which the error below reports as two unclosed
    // groups.
    writeFile(dir.file("broken.rtf"), "{\\rtf1 {");

    INFORM_PRINT_PROTOCOL job = Job(1, 0, 0, 0, 1, 1);
    job.TitleRTFFileName = dir.file("title.rtf");
    job.EndRTFFileName = dir.file("end.txt");
    RtfBlockContent title = loadRtfBlock(job, RtfBlock::Title);
    RtfBlockContent end = loadRtfBlock(job, RtfBlock::End);
    EXPECT_TRUE(title.wanted);
    EXPECT_EQ(title.document.plainText(), "Титул");
    EXPECT_EQ(title.error, "");
    EXPECT_EQ(end.document.plainText(), "Конец отчета");

    // Missing and malformed files: the band still prints, blank; the reason is kept.
    job.TitleRTFFileName = dir.file("missing.rtf");
    // A missing title and a malformed end file still leave both blocks wanted. Each document is
    // empty, so the band prints blank, and error keeps the reason together with the path.
    job.EndRTFFileName = dir.file("broken.rtf");
    title = loadRtfBlock(job, RtfBlock::Title);
    end = loadRtfBlock(job, RtfBlock::End);
    EXPECT_TRUE(title.wanted);
    EXPECT_TRUE(title.document.empty());
    EXPECT_EQ(title.error, "Не найден файл RTF " + dir.file("missing.rtf"));
    EXPECT_FALSE(title.refused);
    EXPECT_TRUE(end.wanted);
    EXPECT_TRUE(end.document.empty());
    EXPECT_EQ(end.error, "Файл RTF " + dir.file("broken.rtf") + ": Текст RTF оборван: не закрыто групп: 2");
    // A file there but not taken is refused: the job says why. A missing one is not.
    EXPECT_TRUE(end.refused);

    // A block that is not wanted is not read at all.
    job = Job(0, 0, 1, 6, 1, 1);
    // An export in format 6 suppresses both blocks, so even a readable title file gives wanted
    // false, an empty document and no error.
    job.TitleRTFFileName = dir.file("title.rtf");
    title = loadRtfBlock(job, RtfBlock::Title);
    EXPECT_FALSE(title.wanted);
    EXPECT_TRUE(title.document.empty());
    EXPECT_EQ(title.error, "");
}

TEST(TitleEndRtf, FilesThatCannotBeReadAreRefusedWithTheReason) {
    testsupport::TempDir dir;
    const std::string big = dir.file("big.rtf");
    writeFile(big, "");
    // truncate gives a file one byte over kMaxRtfBlockFileBytes without writing its bytes. The
    // limit file below sits exactly at the bound and must still be read.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxRtfBlockFileBytes) + 1), 0);
    const std::string limit = dir.file("limit.rtf");
    {
        std::string bytes = "{\\rtf1 x}";
        // Space padding keeps the RTF valid, so a read at the bound yields the text x.
        bytes.resize(kMaxRtfBlockFileBytes, ' ');
        writeFile(limit, bytes);
    }
    const std::string locked = dir.file("locked.rtf");
    writeFile(locked, "{\\rtf1 x}");
    ::chmod(locked.c_str(), 0);
    // Root can read a file with mode 0, so in that case the locked file is expected to be read
    // without error.
    const bool root = ::geteuid() == 0;
    const std::string fifo = dir.file("pipe.rtf");
    // Opening a FIFO for reading would wait for a writer, so the reader must turn it away as not a
    // file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::string error;
        bool refused = false;  // there, but not taken: the job says why; the rest is not said
    };
    const Case cases[] = {
        {"", "Не задан путь к файлу RTF"},
        {dir.file("none.rtf"), "Не найден файл RTF " + dir.file("none.rtf")},
        {big, "Файл RTF больше 16 МБ: " + big, true},
        {dir.path(), "Не найден файл RTF " + dir.path()},  // a folder is no file
        {fifo, "Не найден файл RTF " + fifo},              // nor is a pipe, which would block
        {limit, ""},
        {locked, root ? "" : "Не удалось прочитать файл RTF " + locked},
    };
    for (const Case& c : cases) {
        // doc and error start non-empty. Each case then shows that a failed read leaves doc as it
        // was, and that error is overwritten, set to empty when the read succeeds.
        RichTextDocument doc = oneLine("before");
        std::string error = "stale";
        const bool ok = ReadRtfBlockFile(c.path, doc, error);
        EXPECT_EQ(ok, c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(doc.plainText(), ok ? "x" : "before") << c.path;
        // The same path through loadRtfBlock. In this table only the oversize file counts as
        // refused; missing paths, the folder and the pipe are reported but not refused.
        INFORM_PRINT_PROTOCOL job = Job(1, 0, 0, 0, 1, 0);
        job.TitleRTFFileName = c.path;
        EXPECT_EQ(loadRtfBlock(job, RtfBlock::Title).refused, c.refused) << c.path;
    }
}

TEST(TitleEndRtf, TheViewsShowTheirBlockOrAreHidden) {
    const RichTextDocument title = oneLine("Титул");
    const RichTextDocument end = oneLine("Конец");
    struct Case {
        const char* object;
        std::uint8_t titleFlag, endFlag;
        bool handled, visible;
        std::string text;
    };
    // Rich1 shows the title and Rich2 the end. A view whose flag is off is handled but hidden and
    // empty. Any other name, including Rich1 in another case, is not handled, so no value comes
    // back.
    const Case cases[] = {
        {"Rich1", 1, 0, true, true, "Титул"}, {"Rich1", 0, 1, true, false, ""},  {"Rich2", 0, 1, true, true, "Конец"},
        {"Rich2", 1, 0, true, false, ""},     {"Memo1", 1, 1, false, false, ""}, {"rich1", 1, 1, false, false, ""},
    };
    for (const Case& c : cases) {
        const auto view = LoadTitleEndRtf(c.object, Job(1, 0, 0, 0, c.titleFlag, c.endFlag), title, end);
        ASSERT_EQ(view.has_value(), c.handled) << c.object;
        if (!view) continue;
        EXPECT_EQ(view->visible, c.visible) << c.object;
        EXPECT_EQ(view->document.plainText(), c.text) << c.object;
    }
    // A suppressed block was not read: the view is there but empty.
    const auto view = LoadTitleEndRtf("Rich1", Job(0, 0, 1, 2, 1, 1), RichTextDocument{}, end);
    // Export format 2 suppresses the blocks, so the caller passes an empty title. Rich1 still
    // comes back visible, with nothing in it.
    ASSERT_TRUE(view.has_value());
    EXPECT_TRUE(view->visible);
    EXPECT_TRUE(view->document.empty());
}
