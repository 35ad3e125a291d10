#include "printing/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Cp1251.h"
#include "tests/printing/richtext/RtfSamples.h"

using namespace printing;

namespace {

std::string hexColor(const RichColor& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

// A format in short: flags b, i, u, then the colour, family and size where they differ
// from the defaults.
std::string describe(const RichCharFormat& f) {
    std::string s;
    if (f.bold) s += "b";
    if (f.italic) s += "i";
    if (f.underline) s += "u";
    auto add = [&s](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
    if (!(f.color == RichColor{})) add(hexColor(f.color));
    if (!f.fontFamily.empty()) add(f.fontFamily);
    if (f.fontSize != 12.0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%gpt", f.fontSize);
        add(buf);
    }
    return s;
}

std::string describe(const std::vector<RichParagraph>& paragraphs, const char* separator);

// A picture as "<kind width x height, bytes>".
std::string describe(const RichPicture& p) {
    const char* kinds[] = {"other", "png", "jpeg"};
    return std::string("<") + kinds[static_cast<int>(p.kind)] + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height) + (p.data.empty() ? "" : " " + std::to_string(p.data.size()) + " bytes") + ">";
}

// A table row as "row li.. gap..:" and each cell as "|right borders shading {paragraphs}".
std::string describe(const RichTableRow& row) {
    std::string out = "row";
    if (row.left != 0) out += " li" + std::to_string(row.left);
    if (row.gap != 0) out += " gap" + std::to_string(row.gap);
    out += ":";
    for (const RichTableCell& c : row.cells) {
        out += " |" + std::to_string(c.right);
        std::string borders;
        if (c.borderLeft) borders += "l";
        if (c.borderTop) borders += "t";
        if (c.borderRight) borders += "r";
        if (c.borderBottom) borders += "b";
        if (!borders.empty()) out += " " + borders;
        if (c.shading) out += " " + hexColor(*c.shading);
        out += " {" + describe(c.paragraphs, "/") + "}";
    }
    return out;
}

// One line per paragraph: alignment letter, the non-zero lengths, then each run as
// "[format]text" (a picture described); a table row as its cells.
std::string describe(const std::vector<RichParagraph>& paragraphs, const char* separator) {
    std::string out;
    for (const RichParagraph& p : paragraphs) {
        if (!out.empty() && *separator != '\n') out += separator;
        if (p.row) {
            out += describe(*p.row) + (*separator == '\n' ? "\n" : "");
            continue;
        }
        out += "LCRJ"[static_cast<int>(p.alignment)];
        auto length = [&out](const char* name, int v) {
            if (v != 0) out += std::string(" ") + name + std::to_string(v);
        };
        length("fi", p.firstIndent);
        length("li", p.leftIndent);
        length("ri", p.rightIndent);
        length("sb", p.spaceBefore);
        length("sa", p.spaceAfter);
        for (const int t : p.tabStops)
            out += " tx" + std::to_string(t);
        out += ":";
        for (const RichRun& r : p.runs)
            out += "[" + describe(r.format) + "]" + (r.picture ? describe(*r.picture) : r.text);
        if (*separator == '\n') out += "\n";
    }
    return out;
}

std::string describe(const RichTextDocument& doc) { return describe(doc.paragraphs, "\n"); }

// The document read, described; or the reason it was refused.
std::string readBack(std::string_view bytes) {
    RtfReader reader;
    RichTextDocument doc;
    if (!reader.read(bytes, doc)) return "refused: " + reader.errorString();
    return describe(doc);
}

// UTF-8 to UTF-16 bytes with the signature of the byte order.
std::string utf16(std::string_view utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = base::nextUtf8(utf8, pos);
        if (c > 0xFFFF) {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(c));
        }
    }
    return out;
}

}  // namespace

// The measurement program's composer wrote this (a bold centred title, a paragraph with an
// indent, two tab stops and a red italic underlined word, an empty line, escapes and
// characters inside and outside the code page).
TEST(RtfReader, TheComposersOutputReadsBackExactly) {
    const std::string& rtf = rtfsamples::kComposer;

    RichCharFormat plain;
    plain.fontFamily = "Microsoft Sans Serif";
    plain.fontSize = 8;
    RichCharFormat bold = plain;
    bold.bold = true;
    RichCharFormat red = plain;
    red.italic = red.underline = true;
    red.color = {255, 0, 0};

    RichTextDocument expected;
    RichParagraph title;
    title.alignment = RichAlignment::Center;
    title.runs = {{"Протокол № 7", bold, {}}};
    title.markFormat = bold;
    RichParagraph row;
    row.firstIndent = 200;
    row.tabStops = {1000, 2000};
    row.runs = {{"Азот", red, {}}, {"\t0,0012 %", plain, {}}};
    row.markFormat = plain;
    RichParagraph empty;
    empty.markFormat = plain;
    RichParagraph escapes;
    escapes.alignment = RichAlignment::Justify;
    escapes.runs = {{"a\\b{c} Ёё € ✓ 😀", plain, {}}};
    escapes.markFormat = plain;
    expected.paragraphs = {title, row, empty, escapes};

    RtfReader reader;
    RichTextDocument doc;
    ASSERT_TRUE(reader.read(rtf, doc)) << reader.errorString();
    EXPECT_EQ(describe(doc), describe(expected));
    EXPECT_EQ(doc, expected);
}

TEST(RtfReader, ReadsWhatWordPadWordAndHandsWrite) {
    struct Case {
        const char* name;
        std::string rtf;
        std::string expected;
    };
    const Case cases[] = {
        {"WordPad: per-font code pages, colour, sizes, paragraph spacing", rtfsamples::kWordPad,
         "C sa200:[b Calibri 14pt]Проба\n"
         "L sa200:[i #004dbb Arial 11pt]Café €\n"},
        {"Word: nested groups, skipped destinations, fallbacks of \\u", rtfsamples::kWord,
         "L:[b Times New Roman]Bold [bi Times New Roman]both[b Times New Roman] bold[Times New Roman] [#c00000 "
         "Times New Roman Cyr]ЖЗИ\n"
         "L:[Times New Roman]x [u #c00000 Times New Roman]link[Times New Roman] y\n"},
        {"a fallback that is a control word, and one cut short by a group",
         "{\\rtf1\\uc1 \\u1046\\tab x\\uc3 \\u1047{\\b y}\\u1048 abcd\\par}", "L:[]ЖxЗ[b]y[]Иd\n"},
        {"a character beyond the first plane as two \\u halves; a lone half",
         "{\\rtf1\\uc0 \\u-10179\\u-8704 \\u-10179 x \\u-8704\\par}", "L:[]😀�x �\n"},
        {"special characters and escapes",
         "{\\rtf1 a\\tab b\\line c\\\\d\\{e\\}f\\~g\\-h\\_i\\emdash\\endash\\bullet\\lquote\\rquote"
         "\\ldblquote\\rdblquote\\emspace|\\par}",
         "L:[]a\tb\nc\\d{e}f\u00a0gh\u2011i—–•‘’“”\u2003|\n"},
        {"toggles, \\plain, sizes and colours, with 0 turning off",
         "{\\rtf1{\\colortbl\\red1\\green2\\blue3;\\red10\\green20\\blue30;}"
         "\\b\\i\\ul\\cf1\\fs30 a\\b0\\i0\\ul0\\cf0 b\\ul1\\uldb c\\ulnone d\\ulw e\\plain f\\fs0\\fs17 g\\fs0 h"
         "\\fs99999 i\\par}",
         // A table without the empty first entry: colour 0 is its first colour.
         "L:[biu #0a141e 15pt]a[#010203 15pt]b[u #010203 15pt]c[#010203 15pt]d[u #010203 15pt]e"
         "[#010203]f[#010203 8.5pt]g[#010203]h[#010203 1638pt]i\n"},
        {"paragraph formats: kept in groups, reset by \\pard, stops sorted",
         "{\\rtf1\\pard\\qr\\fi-360\\li720\\ri144\\sb60\\sa120\\tx3000\\tx1000\\tx3000\\tx-5 a\\par"
         "{\\qc b\\par}c\\par\\pard d\\par\\qj\\li99999999 e}",
         "R fi-360 li720 ri144 sb60 sa120 tx1000 tx3000:[]a\n"
         "C fi-360 li720 ri144 sb60 sa120 tx1000 tx3000:[]b\n"
         "R fi-360 li720 ri144 sb60 sa120 tx1000 tx3000:[]c\n"
         "L:[]d\n"
         "J li31680:[]e\n"},
        {"font table without entry groups; a font the table lacks; \\deff",
         "{\\rtf1\\deff1{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman\\fcharset204 Times;}x\\f0 y\\f7 z\\plain w}",
         "L:[Times]x[Arial]y[]z[Times]w\n"},
        {"pictures without a size, objects and binary data leave nothing",
         "{\\rtf1 a{\\pict\\pngblip\\picw10 89504e470d0a1a0a}b{\\*\\shppict{\\pict\\bin4 }{\\x}}c"
         "{\\object{\\*\\objdata 0105}{\\result d}}\\par}",
         "L:[]abc\n"},
        {"control words end at a blank, a digit run or any other character", "{\\rtf1\\b1x\\b0-y \\fs20z\\fs-4 w\\par}",
         "L:[b]x[]-y [10pt]z[]w\n"},
        {"line breaks in the source are no text; \\ before a line break ends a paragraph",
         "{\\rtf1 a\r\nb\rc\nd\\\r\ne\\\nf}", "L:[]abcd\nL:[]e\nL:[]f\n"},
        {"what follows the closing brace is ignored", "{\\rtf1 a}}} trailing {\\b x}", "L:[]a\n"},
        {"an empty document", "{\\rtf1\\ansi}", ""},
        {"empty paragraphs count, the one after the last \\par does not", "{\\rtf1\\par\\par x\\par}",
         "L:\nL:\nL:[]x\n"},
        {"a table row: its cells at their edges with their frames, fills and paragraphs",
         "{\\rtf1{\\colortbl;\\red224\\green224\\blue224;}\\trowd\\trgaph108\\trleft-108"
         "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\clcbpat1\\cellx4000"
         "\\clbrdrb\\brdrnone\\clshdng2500\\cellx8000\\pard\\intbl a\\cell\\pard\\intbl\\qr b\\par c\\cell\\row"
         "\\pard d\\par}",
         "row li-108 gap108: |4000 ltrb #e0e0e0 {L:[]a} |8000 #c0c0c0 {R:[]b/R:[]c}\nL:[]d\n"},
        {"cells beyond the definitions are two inches wide; a row left open keeps its cells",
         "{\\rtf1\\trowd\\cellx1000 a\\cell b\\cell\\pard c}", "row: |1000 {L:[]a} |3880 {L:[]b}\nL:[]c\n"},
        {"pictures: PNG and JPEG data at their goal sizes and scales, other kinds as frames of their size",
         "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop x}\\picscalex50\\picscaley200\\picwgoal600\\pichgoal300"
         "\\pngblip 8950\r\n4e47}}{\\nonshppict{\\pict\\wmetafile8\\picw2540\\pich1270 0102}}b"
         "{\\pict\\jpegblip\\picw4\\pich2 ffd8}{\\pict\\wmetafile8\\picw2540\\pich1270 0102}\\par}",
         "L:[]a[]<png 300x600 4 bytes>[]b[]<jpeg 60x30 2 bytes>[]<other 1440x720>\n"},
        {"an unknown starred destination is skipped, an unknown word is ignored",
         "{\\rtf1{\\*\\unknowndest secret}\\unknownword visible\\par}", "L:[]visible\n"},
        {"a control word of 32 letters is allowed", "{\\rtf1\\abcdefghijklmnopqrstuvwxyzabcdef x}", "L:[]x\n"},
        {"groups 256 deep", "{\\rtf1" + std::string(255, '{') + "x" + std::string(256, '}'), "L:[]x\n"},
        {"the largest parameter", "{\\rtf1\\li2147483647\\ri-2147483648 x}", "L li31680 ri-31680:[]x\n"},
        {"code page 1252 for the document", "{\\rtf1\\ansi\\ansicpg1252 \\'e9\\par}", "L:[]é\n"},
        {"an unknown code page reads as 1251", "{\\rtf1\\ansi\\ansicpg1250 \\'e9\\par}", "L:[]й\n"},
        {"NUL bytes after the document", std::string("{\\rtf1 x}\0\0", 11), "L:[]x\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(c.rtf), c.expected) << c.name;
}

// 8-bit Windows-1251 text, or a Unicode signature that selects the encoding; RTF or plain text.
TEST(RtfReader, TheEncodingComesFromTheSignature) {
    const std::string rtfUtf8 = "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0\\b Гелий № 1\\b0 \\'c0 ✓\\par}";
    const std::string plainUtf8 = "Гелий\t№ 1\r\nстрока ✓";
    const std::string rtfExpected = "L:[b Arial]Гелий № 1[Arial]А ✓\n";
    const std::string plainExpected = "L:[]Гелий\t№ 1\nL:[]строка ✓\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8 RTF", "\xEF\xBB\xBF" + rtfUtf8, rtfExpected},
        {"UTF-16 LE RTF", utf16(rtfUtf8, false), rtfExpected},
        {"UTF-16 BE RTF", utf16(rtfUtf8, true), rtfExpected},
        {"UTF-8 plain text", "\xEF\xBB\xBF" + plainUtf8, plainExpected},
        {"UTF-16 LE plain text", utf16(plainUtf8, false), plainExpected},
        {"UTF-16 BE plain text", utf16(plainUtf8, true), plainExpected},
        {"Windows-1251 RTF", base::toCp1251("{\\rtf1\\f0\\b Гелий № 1\\b0  А\\par}"), "L:[b]Гелий № 1[] А\n"},
        {"Windows-1251 plain text", base::toCp1251("Гелий\t№ 1\r\nстрока"), "L:[]Гелий\t№ 1\nL:[]строка\n"},
        {"UTF-16 with an odd last byte and a lone half",
         utf16("{\\rtf1 a", false) + std::string("\x3D\xD8", 2) + utf16("}", false).substr(2) + "x", "L:[]a�\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(c.bytes), c.expected) << c.name;
}

// Text that is not RTF is shown as it stands: one paragraph per line, the blank lines and
// blanks around the whole dropped, tabs kept, other control characters left out.
TEST(RtfReader, PlainTextIsOneParagraphPerLine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"\r\n \t Title\r\n\r\nsecond\rthird\nfourth \r\n\r\n", "L:[]Title\nL:\nL:[]second\nL:[]third\nL:[]fourth\n"},
        {"a\tb\x01\x1F"
         "c",
         "L:[]a\tbc\n"},
        {" \r\n{\\rtf1 blanks before the signature are dropped first}",
         "L:[]blanks before the signature are dropped first\n"},
        {"\\rtf1 without the brace", "L:[]\\rtf1 without the brace\n"},
        {"{\\RTF1 the signature is case-sensitive}", "L:[]{\\RTF1 the signature is case-sensitive}\n"},
        {"", ""},
        {" \r\n\t ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(c.text), c.expected) << c.text;
}

TEST(RtfReader, MalformedTextIsRefusedWithTheReason) {
    std::string manyParagraphs = "{\\rtf1 ";
    for (int i = 0; i <= 50000; ++i)
        manyParagraphs += "\\par";
    manyParagraphs += "}";
    std::string manyRuns = "{\\rtf1 ";
    for (int i = 0; i <= 100000; ++i)
        manyRuns += "\\b a\\b0 b";
    manyRuns += "}";
    std::string manyLines;
    for (int i = 0; i <= 50000; ++i)
        manyLines += "x\n";

    struct Case {
        const char* name;
        std::string rtf;
        const char* reason;
    };
    const Case cases[] = {
        {"an unclosed group", "{\\rtf1{\\b bold}{\\i italic", "не закрыто групп: 2"},
        {"an unclosed document", "{\\rtf1 text", "не закрыто групп: 1"},
        {"groups 257 deep", "{\\rtf1" + std::string(256, '{') + "x" + std::string(257, '}'), "вложенность"},
        {"a parameter of 11 digits", "{\\rtf1\\fs12345678901 x}", "параметр управляющего слова \\fs"},
        {"a parameter beyond 32 bits", "{\\rtf1\\li2147483648 x}", "параметр управляющего слова \\li"},
        {"a negative parameter beyond 32 bits", "{\\rtf1\\li-2147483649 x}", "параметр управляющего слова \\li"},
        {"a control word of 33 letters", "{\\rtf1\\abcdefghijklmnopqrstuvwxyzabcdefg x}",
         "слишком длинное управляющее слово"},
        {"\\' cut short by the end", "{\\rtf1 x\\'c", "неверный код символа"},
        {"\\' cut short by a brace", "{\\rtf1 x\\'c}", "неверный код символа"},
        {"\\' with no hex digits", "{\\rtf1 x\\'zz}", "неверный код символа"},
        {"a backslash at the end", "{\\rtf1 x\\", "после обратной косой черты"},
        {"a NUL byte inside", std::string("{\\rtf1 a\0b}", 11), "нулевой байт"},
        {"a NUL byte in plain text", std::string("a\0b", 3), "нулевой байт"},
        {"binary data beyond the end", "{\\rtf1{\\pict\\bin100 abc}}", "\\bin"},
        {"binary data of negative length", "{\\rtf1{\\pict\\bin-1 abc}}", "\\bin"},
        {"too many paragraphs", manyParagraphs, "слишком много абзацев"},
        {"too many lines of plain text", manyLines, "слишком много абзацев"},
        {"too many runs", manyRuns, "слишком много фрагментов"},
        {"more than 16 MiB", std::string(RtfReader::kMaxInputBytes + 1, ' '), "больше 16 МБ"},
        {"a picture of more than 8 MiB",
         "{\\rtf1{\\pict\\pngblip\\bin" + std::to_string(RtfReader::kMaxPictureBytes + 1) + " " +
             std::string(RtfReader::kMaxPictureBytes + 1, 'x') + "}}",
         "слишком большой рисунок"},
    };
    for (const Case& c : cases) {
        RtfReader reader;
        RichTextDocument doc;
        doc.paragraphs.resize(1);
        doc.paragraphs[0].runs = {{"before", {}, {}}};
        const RichTextDocument before = doc;
        EXPECT_FALSE(reader.read(c.rtf, doc)) << c.name;
        EXPECT_NE(reader.errorString().find(c.reason), std::string::npos) << c.name << ": " << reader.errorString();
        EXPECT_EQ(doc, before) << c.name << ": the document must stay as it was";
    }
}

// A picture's data says how many pixels decoding it makes, whatever follows its header: the
// pictures of a block are bounded by those, each picture counted once at each size it is drawn.
TEST(RtfReader, ThePixelsOfABlocksPicturesAreBounded) {
    // A JPEG's start and frame header, as hex: what it declares is all a decoder goes by.
    const auto jpeg = [](int width, int height) {
        char frame[64];
        std::snprintf(frame, sizeof frame, "ffd8ffc0000b08%04x%04x01011100ffd9", height, width);
        return std::string(frame);
    };
    // `count` pictures of the data, each at a size of its own or all at one.
    const auto pictures = [](const std::string& hexData, int count, bool sizeEach = false) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += "{\\pict\\jpegblip\\picw5500\\pich5500\\picwgoal" + std::to_string(sizeEach ? 720 + i : 720) +
                 "\\pichgoal720 " + hexData + "}";
        return s;
    };
    struct Case {
        const char* name;
        std::string pictures;
        bool read;
    };
    const Case cases[] = {
        {"one picture of 5500 x 5500 pixels drawn 200 times at one size", pictures(jpeg(5500, 5500), 200), true},
        {"pictures of 32 million pixels together", pictures(jpeg(4000, 4000), 1) + pictures(jpeg(4000, 4000 - 1), 1),
         true},
        {"two pictures of 5500 x 5500 pixels", pictures(jpeg(5500, 5500), 1) + pictures(jpeg(5500, 5499), 1), false},
        {"one picture of 5500 x 5500 pixels drawn at two sizes", pictures(jpeg(5500, 5500), 2, true), false},
        {"one picture of 6000 x 6000 pixels", pictures(jpeg(6000, 6000), 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RtfReader reader;
        RichTextDocument doc;
        EXPECT_EQ(reader.read("{\\rtf1 " + c.pictures + "}", doc), c.read) << reader.errorString();
        if (!c.read) {
            EXPECT_NE(reader.errorString().find("слишком большие рисунки: вместе больше 32 млн точек"),
                      std::string::npos)
                << reader.errorString();
        }
    }
}

TEST(RtfReader, TheErrorSaysWhereInTheText) {
    EXPECT_EQ(readBack("{\\rtf1 ab\\'g0}"), "refused: В тексте RTF неверный код символа после \\' (позиция 11)");
    EXPECT_EQ(readBack("\r\n  {\\rtf1 {"), "refused: Текст RTF оборван: не закрыто групп: 2");
}

TEST(RtfReader, ASecondReadStartsAfresh) {
    RtfReader reader;
    RichTextDocument doc;
    EXPECT_FALSE(reader.read("{\\rtf1", doc));
    EXPECT_FALSE(reader.errorString().empty());
    ASSERT_TRUE(reader.read("{\\rtf1 x}", doc));
    EXPECT_TRUE(reader.errorString().empty());
    EXPECT_EQ(doc.plainText(), "x");
}
