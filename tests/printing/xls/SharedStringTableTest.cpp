#include "printing/xls/BiffRecords.h"
#include "printing/xls/BiffStream.h"
#include "printing/xls/SharedStringTable.h"
#include "printing/xls/Workbook.h"
#include "tests/printing/xls/XlsReaders.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

using namespace printing;
using printingtest::libreOfficeCsv;
using printingtest::linesStartingWith;
using printingtest::xlrdDump;

namespace {

struct Record {
    std::uint16_t id;
    std::size_t offset;  // of the record header in the stream
    std::vector<std::uint8_t> data;
};

std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t off) {
    return static_cast<std::uint16_t>(b.at(off) | (b.at(off + 1) << 8));
}
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t off) {
    return u16At(b, off) | (static_cast<std::uint32_t>(u16At(b, off + 2)) << 16);
}

// The records of the globals substream, up to its EOF.
std::vector<Record> globalsRecords(const std::vector<std::uint8_t>& stream) {
    std::vector<Record> out;
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const std::uint16_t id = u16At(stream, pos), len = u16At(stream, pos + 2);
        out.push_back({id,
                       pos,
                       {stream.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                        stream.begin() + static_cast<std::ptrdiff_t>(pos + 4 + len)}});
        pos += 4 + len;
        if (id == biff::kEOF) break;
    }
    return out;
}

std::size_t indexOf(const std::vector<Record>& recs, std::uint16_t id) {
    for (std::size_t i = 0; i < recs.size(); ++i)
        if (recs[i].id == id) return i;
    return recs.size();
}

std::string repeatText(const std::string& unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += unit;
    return s;
}

// One text per row of column 0 of sheet 0.
void fillColumn(Workbook& book, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        book.sheet(0).setText(0, static_cast<int>(i), texts[i]);
}

std::vector<std::string> xlrdTexts(const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& l : linesStartingWith(xlrdDump(path), "cell 0 ")) {
        // "cell 0 <row> 0 text <value> | font=..."
        const std::size_t start = l.find(" text ") + 6;
        out.push_back(l.substr(start, l.rfind(" | font=") - start));
    }
    return out;
}

}  // namespace

TEST(SharedStrings, TableOfManyRecordsSurvivesBothReaders) {
    std::vector<std::string> texts;
    for (int i = 0; i < 700; ++i) {
        std::ostringstream t;
        if (i % 3 == 0)
            t << "Метан CH4, строка " << i << " — концентрация, объем. ppm";
        else
            t << "Neon line " << i << " of the table";
        texts.push_back(t.str());
    }
    texts.push_back(repeatText("Ж", 9000));    // 16-bit characters over three records
    texts.push_back(repeatText("abc", 7000));  // 8-bit characters over three records
    texts.push_back(texts[3]);                 // a repeated text is stored once

    Workbook book;
    fillColumn(book, texts);
    const std::vector<std::uint8_t> stream = book.workbookStream();
    const auto recs = globalsRecords(stream);
    const std::size_t sst = indexOf(recs, biff::kSST);
    ASSERT_LT(sst, recs.size());
    std::size_t continues = 0;
    while (recs[sst + 1 + continues].id == biff::kCONTINUE)
        ++continues;
    EXPECT_GE(continues, 5u);
    for (const Record& r : recs)
        EXPECT_LE(r.data.size(), kMaxRecordData);
    EXPECT_EQ(u32At(recs[sst].data, 0), texts.size());      // references
    EXPECT_EQ(u32At(recs[sst].data, 4), texts.size() - 1);  // distinct strings

    // Each EXTSST bucket points at the header of string bucket * dsst, relative to its record.
    const Record& ext = recs.at(sst + 1 + continues);
    ASSERT_EQ(ext.id, biff::kEXTSST);
    const std::uint16_t dsst = u16At(ext.data, 0);
    EXPECT_EQ(dsst, SharedStringTable::bucketSize(static_cast<std::uint32_t>(texts.size() - 1)));
    const std::size_t buckets = (ext.data.size() - 2) / 8;
    EXPECT_EQ(buckets, (texts.size() - 1 + dsst - 1) / dsst);
    for (std::size_t k = 0; k < buckets; ++k) {
        const std::uint32_t ib = u32At(ext.data, 2 + 8 * k);
        const std::uint16_t cb = u16At(ext.data, 6 + 8 * k);
        EXPECT_EQ(u16At(stream, ib), toUtf16(texts[k * dsst]).size()) << "bucket " << k;
        std::size_t holder = sst;
        while (holder + 1 < recs.size() && recs[holder + 1].offset <= ib)
            ++holder;
        EXPECT_EQ(ib - recs[holder].offset, cb) << "bucket " << k;
    }

    testsupport::TempDir dir;
    const std::string path = dir.file("strings.xls");
    ASSERT_TRUE(book.saveAs(path));
    EXPECT_EQ(xlrdTexts(path), texts);

    // Texts with a comma are quoted in the CSV.
    const auto csv = libreOfficeCsv(path, dir.path());
    std::vector<std::string> lines;
    std::istringstream in(csv.at("Sheet1"));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string expected = texts[i].find(',') == std::string::npos ? texts[i] : "\"" + texts[i] + "\"";
        EXPECT_TRUE(lines[i] == expected) << "row " << i << " differs";
    }
}

// A string that meets the end of the SST record: its header and first character are never
// split; its characters go on in a CONTINUE record that repeats the option byte.
TEST(SharedStrings, StringsMeetingTheRecordEnd) {
    struct Case {
        std::size_t spaceLeft;  // bytes left in the SST record before the probe string
        std::string probe;
        bool headerInSst;  // header and first character fit before the record end
    };
    const Case cases[] = {
        {.spaceLeft = 0, .probe = "Neon", .headerInSst = false},
        {.spaceLeft = 3, .probe = "Neon", .headerInSst = false},
        {.spaceLeft = 4, .probe = "Neon", .headerInSst = true},
        {.spaceLeft = 5, .probe = "Neon", .headerInSst = true},
        {.spaceLeft = 0, .probe = "Азот", .headerInSst = false},
        {.spaceLeft = 4, .probe = "Азот", .headerInSst = false},
        {.spaceLeft = 5, .probe = "Азот", .headerInSst = true},
        {.spaceLeft = 6, .probe = "Азот", .headerInSst = true},
        {.spaceLeft = 2, .probe = "", .headerInSst = false},
        {.spaceLeft = 7, .probe = "Неон-20", .headerInSst = true},
    };
    testsupport::TempDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("space " + std::to_string(c.spaceLeft) + " probe " + c.probe);
        // SST body: 8 count bytes, then the filler string: 3 header bytes and its 8-bit characters.
        const std::string filler(kMaxRecordData - 8 - 3 - c.spaceLeft, 'x');
        const std::vector<std::string> texts = {filler, c.probe.empty() ? "z" : c.probe, "после"};
        Workbook book;
        fillColumn(book, texts);
        if (c.probe.empty()) {
            // An empty text is a blank cell, not a shared string: check the table directly.
            SharedStringTable t;
            t.add(filler);
            t.add("");
            t.add("после");
            BiffStream s;
            t.write(s);
            const auto recs = globalsRecords(s.bytes());
            ASSERT_GE(recs.size(), 2u);
            EXPECT_EQ(recs[0].data.size(), kMaxRecordData - c.spaceLeft);
            EXPECT_EQ(recs[1].id, biff::kCONTINUE);
            EXPECT_EQ(u16At(recs[1].data, 0), 0);  // the empty string's header opens the CONTINUE
            continue;
        }
        const auto recs = globalsRecords(book.workbookStream());
        const std::size_t sst = indexOf(recs, biff::kSST);
        ASSERT_EQ(recs.at(sst + 1).id, biff::kCONTINUE);
        const std::u16string probe = toUtf16(c.probe);
        const bool wide = needsWideCharacters(probe);
        if (c.headerInSst) {
            // A 16-bit character is never split: an odd byte left over stays unused.
            const std::size_t inSst = (c.spaceLeft - 3) / (wide ? 2 : 1);
            EXPECT_EQ(recs[sst].data.size(), kMaxRecordData - (c.spaceLeft - 3) % (wide ? 2 : 1));
            EXPECT_EQ(recs[sst + 1].data.at(0), wide ? 1 : 0);  // the repeated option byte
            EXPECT_EQ(recs[sst + 1].data.size(), 1 + (probe.size() - inSst) * (wide ? 2 : 1) + 3 + 10);
        } else {
            EXPECT_EQ(recs[sst].data.size(), kMaxRecordData - c.spaceLeft);
            EXPECT_EQ(u16At(recs[sst + 1].data, 0), probe.size());  // the probe's header
            EXPECT_EQ(recs[sst + 1].data.at(2), wide ? 1 : 0);
        }
        const std::string path = dir.file("edge" + std::to_string(n++) + ".xls");
        ASSERT_TRUE(book.saveAs(path));
        EXPECT_EQ(xlrdTexts(path), texts);
    }
}
