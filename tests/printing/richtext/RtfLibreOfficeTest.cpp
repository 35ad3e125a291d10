// LibreOffice, which owes nothing to our code, as a writer of RTF for our reader (a small
// text document with Cyrillic, bold, italic, underline, colour, size and a tab, converted to
// RTF and read back) and as a second reader of the samples.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "printing/richtext/TitleEndRtf.h"
#include "tests/printing/richtext/RtfSamples.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace printing;

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, colon - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = colon + 1;
    }
    return false;
}

constexpr const char* kFlatDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="T3" style:family="text"><style:text-properties style:text-underline-style="solid"
   style:text-underline-width="auto" style:text-underline-color="font-color" fo:color="#c00000"
   fo:font-size="14pt"/></style:style>
  <style:style style:name="P1" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p text:style-name="P1">Протокол <text:span text:style-name="T1">жирный</text:span> и <text:span text:style-name="T2">курсив</text:span></text:p>
  <text:p>Гелий Ёё €<text:tab/><text:span text:style-name="T3">важно</text:span></text:p>
 </office:text></office:body>
</office:document>
)";

}  // namespace

TEST(RtfLibreOffice, WhatLibreOfficeWritesReadsBack) {
    if (!onPath("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    testsupport::TempDir dir;
    std::ofstream(dir.file("sample.fodt")) << kFlatDocument;
    int status = -1;
    testsupport::runProgram(
        {"soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + dir.file("lo-profile"),
         "--convert-to", "rtf", "--outdir", dir.file("out"), dir.file("sample.fodt")},
        &status);
    ASSERT_EQ(status, 0);
    const std::string rtf = dir.file("out/sample.rtf");
    ASSERT_TRUE(std::filesystem::exists(rtf));

    RichTextDocument doc;
    std::string error;
    ASSERT_TRUE(ReadRtfBlockFile(rtf, doc, error)) << error;
    EXPECT_EQ(doc.plainText(), "Протокол жирный и курсив\nГелий Ёё €\tважно");
    ASSERT_EQ(doc.paragraphs.size(), 2u);

    const RichParagraph& title = doc.paragraphs[0];
    EXPECT_EQ(title.alignment, RichAlignment::Center);
    struct Seen {
        std::string text;
        bool bold, italic;
    };
    std::vector<Seen> seen;
    for (const RichRun& run : title.runs)
        seen.push_back({run.text, run.format.bold, run.format.italic});
    // LibreOffice may split a stretch into several runs; joined by format they must be these.
    std::vector<Seen> joined;
    for (const Seen& s : seen) {
        if (!joined.empty() && joined.back().bold == s.bold && joined.back().italic == s.italic)
            joined.back().text += s.text;
        else
            joined.push_back(s);
    }
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_EQ(joined[0].text, "Протокол ");
    EXPECT_FALSE(joined[0].bold || joined[0].italic);
    EXPECT_EQ(joined[1].text, "жирный");
    EXPECT_TRUE(joined[1].bold && !joined[1].italic);
    EXPECT_EQ(joined[2].text, " и ");
    EXPECT_FALSE(joined[2].bold || joined[2].italic);
    EXPECT_EQ(joined[3].text, "курсив");
    EXPECT_TRUE(joined[3].italic && !joined[3].bold);

    const RichParagraph& second = doc.paragraphs[1];
    EXPECT_EQ(second.alignment, RichAlignment::Left);
    ASSERT_FALSE(second.runs.empty());
    const RichRun& last = second.runs.back();
    EXPECT_EQ(last.text, "важно");
    EXPECT_TRUE(last.format.underline);
    EXPECT_EQ(last.format.color, (RichColor{0xc0, 0x00, 0x00}));
    EXPECT_EQ(last.format.fontSize, 14.0);
    for (const RichRun& run : title.runs) {
        EXPECT_FALSE(run.format.underline) << run.text;
        EXPECT_EQ(run.format.fontSize, 12.0) << run.text;
        EXPECT_FALSE(run.format.fontFamily.empty()) << run.text;
    }
}

// LibreOffice as a second reader: the text of each paragraph is what it reads too.
TEST(RtfLibreOffice, LibreOfficeReadsTheSameText) {
    if (!onPath("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    testsupport::TempDir dir;
    const std::vector<std::pair<std::string, const std::string*>> samples = {
        {"composer", &rtfsamples::kComposer}, {"wordpad", &rtfsamples::kWordPad}, {"word", &rtfsamples::kWord}};
    std::vector<std::string> paths;
    for (const auto& [name, rtf] : samples) {
        paths.push_back(dir.file(name + ".rtf"));
        std::ofstream(paths.back(), std::ios::binary) << *rtf;
    }
    const std::vector<std::vector<std::string>> theirs = testsupport::libreOfficeLines(paths, dir.path());
    ASSERT_EQ(theirs.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        RichTextDocument doc;
        std::string error;
        ASSERT_TRUE(ReadRtfBlockFile(paths[i], doc, error)) << error;
        std::vector<std::string> ours;
        for (const RichParagraph& p : doc.paragraphs) {
            std::string text;
            for (const RichRun& r : p.runs)
                text += r.text;
            ours.push_back(text);
        }
        EXPECT_EQ(ours, theirs[i]) << samples[i].first;
    }
}
