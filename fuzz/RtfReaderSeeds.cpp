// Writes the seed blocks of the RTF reader's fuzzer into the folder given: what the
// measurement program's composer writes, what WordPad and Word write, the Unicode
// signatures and plain text.

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "measurement/core/reports/RtfComposer.h"

namespace {

// Drives RtfComposer through centred bold text, default formatting, a first-line indent, two tab
// stops, a formatted range, an empty line and justified text. It then copies saveRtf's bytes into
// a string.
std::string composed() {
    measurement::RtfComposer c;
    c.setAlignment(measurement::RtfAlignment::Center);
    c.setBold(true);
    c.addLine("Контроль измерений по МВИ № 1-08");
    c.setDefaultCharFormat();
    c.setAlignment(measurement::RtfAlignment::Left);
    c.setFirstIndent(12);
    c.setTab(0, 150);
    c.setTab(1, 90);
    c.addLine("Азот\t0,0012\tнорма ✓");
    c.formatRange(1, 0, 4, {true, true, true, measurement::kRtfRed});
    c.addLine("");
    c.setAlignment(measurement::RtfAlignment::Justify);
    // This line holds braces and a backslash, which are RTF syntax, and a character outside the
    // Basic Multilingual Plane.
    c.addLine("Оператор: {Иванов} \\ 😀");
    const std::vector<std::uint8_t> bytes = c.saveRtf();
    return std::string(bytes.begin(), bytes.end());
}

// Puts the FF FE byte-order mark in front, then widens each byte with a zero high byte. The result
// is correct UTF-16LE only for ASCII input, since a multibyte character would be widened byte by
// byte.
std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char ch : ascii) {
        out += ch;
        out += '\0';
    }
    return out;
}

}  // namespace

// Takes exactly one argument, the corpus folder. Exits with 2 on wrong usage and 1 at the first
// seed that cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // Uses a 1251 code page with \' hex escapes, paragraph spacing and line spacing, left and
    // right indents, tab stops, a colour table entry, underline on and off, and a \line break
    // inside a paragraph.
    const std::string wordpad =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 Calibri;}"
        "{\\f1\\fnil\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red0\\green77\\blue187;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs28\\lang9 \\'d2\\'e8\\'f2\\'f3\\'eb\\b0\\par\r\n"
        "\\pard\\li720\\ri360\\sb120\\tx1440\\tx2880\\cf1\\i\\f1\\fs22 Caf\\'e9\\tab\\ul x\\ulnone\\line "
        "y\\par\r\n}\r\n";
    const std::string word =
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f1\\froman\\fcharset204{\\*\\panose 02020603050405020304}Times New Roman Cyr{\\*\\falt Times};}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
        "{\\info{\\author A}}\\pard\\plain\\f0\\fs24 {\\b B {\\i I}}{\\f1\\cf2 \\u1046\\'c6\\uc2\\u1047\\'c7\\'c7}"
        "{\\pict\\pngblip 8950}{\\*\\shppict{\\pict\\bin3 {}}}}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"
        "\\trowd\\cellx1000 a\\cell\\row\\emdash\\~\\_\\-\\{\\}\\\\\\par}";
    // A letterhead as LibreOffice writes it: a PNG logo and a table of two columns.
    const std::string letterhead =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}{\\colortbl;\\red0\\green0\\blue0;"
        "\\red224\\green224\\blue224;}\\pard\\plain{{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv }}}"
        "\\picscalex189\\picscaley189\\picw40\\pich20\\picwgoal600\\pichgoal300\\pngblip\r\n"
        "89504e470d0a1a0a0000000d49484452}}{\\nonshppict{\\pict\\wmetafile8\\picw1058\\pich529 0100}}}\\par "
        "\\trowd\\trql\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrs\\clbrdrb\\brdrs"
        "\\clbrdrr\\brdrs\\clcbpat2\\cellx4819\\clbrdrb\\brdrnone\\clshdng2000\\cellx9638\\pard\\plain\\intbl\\ql "
        "\\u1040\\'3f\\cell\\pard\\plain\\intbl\\qr{\\jpegblip}\\u1059\\'3f\\par b\\cell\\row\\pard"
        "{\\pict\\jpegblip\\picw2\\pich2 ffd8ffe0}\\nestcell\\nestrow{\\*\\nesttableprops\\trowd\\cellx1}\\par }";
    // Besides plain RTF, the seeds cover the three byte-order marks. The UTF-8 one goes before
    // plain RTF text. utf16le builds the little-endian one. The big-endian one is given an
    // explicit length of 10 because its NUL bytes would end a C string early. plain.txt is not RTF
    // at all.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"letterhead.rtf", letterhead},
        {"composer.rtf", composed()},
        {"wordpad.rtf", wordpad},
        {"word.rtf", word},
        {"utf8.rtf", "\xEF\xBB\xBF{\\rtf1 Гелий \\u1046?\\par}"},
        {"utf16le.rtf", utf16le("{\\rtf1\\b x\\b0 y\\par}")},
        {"utf16be.txt", std::string("\xFE\xFF\0a\0\r\0\n\0b", 10)},
        {"plain.txt", "\xd2\xe8\xf2\xf3\xeb\r\n\r\nline\tTab\n"},
    };
    const std::string folder = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        // Opened in binary mode so that CR LF pairs and NUL bytes reach the file unchanged.
        std::ofstream out(folder + "seed_" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Checking the stream after the write catches a folder that could not be opened as well as
        // a failed write.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
