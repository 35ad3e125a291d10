#pragma once
// RTF as the measurement program's composer, WordPad and Word write it: the reader's own
// tests and the cross-check with LibreOffice read the same texts.

#include <string>

namespace rtfsamples {

// The composer: a bold centred title, a paragraph with an indent, two tab stops and a red
// italic underlined word, an empty line, escapes and characters inside and outside the
// code page.
inline const std::string kComposer =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204 Microsoft Sans "
    "Serif;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\r\n"
    "\\pard\\qc\\plain\\f0\\fs16 \\b\\cf1 \\'cf\\'f0\\'ee\\'f2\\'ee\\'ea\\'ee\\'eb \\'b9 7\\par\r\n"
    "\\pard\\fi200\\tx1000\\tx2000\\plain\\f0\\fs16 \\i\\ul\\cf2 "
    "\\'c0\\'e7\\'ee\\'f2\\i0\\ulnone\\cf1 \\tab 0,0012 %\\par\r\n"
    "\\pard\\plain\\f0\\fs16 \\par\r\n"
    "\\pard\\qj\\plain\\f0\\fs16 \\cf1 a\\\\b\\{c\\} \\'a8\\'b8 \\'88 \\u10003? \\u-10179?\\u-8704?\\par\r\n"
    "}";

// WordPad: fonts of two character sets, a colour, sizes and paragraph spacing.
inline const std::string kWordPad =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 "
    "Calibri;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red0\\green77\\blue187;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs28\\lang9 \\'cf\\'f0\\'ee\\'e1\\'e0\\b0\\par\r\n"
    "\\pard\\sa200\\sl276\\slmult1\\cf1\\i\\f1\\fs22 Caf\\'e9 \\'80\\cf0\\i0\\f0\\par\r\n"
    "}\r\n";

// Word: nested groups, destinations to skip, fallbacks of \u, a field's result.
inline const std::string kWord =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
    "{\\f1\\froman\\fcharset204{\\*\\panose 02020603050405020304}Times New Roman Cyr{\\*\\falt Times};}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}"
    "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\b Heading 1;}}"
    "{\\info{\\author Ivanov}{\\creatim\\yr2021\\mo7\\dy1}}"
    "{\\*\\latentstyles\\lsdstimax376{\\lsdlockedexcept Normal;}}"
    "\\pard\\plain\\f0\\fs24 {\\b Bold {\\i both} bold} {\\f1\\cf2 \\u1046\\'c6\\uc2\\u1047\\'c7\\'c7"
    "\\uc0\\u1048 }\\par\r\n"
    "{\\*\\bkmkstart x}{\\*\\bkmkend x}x {\\field{\\*\\fldinst { HYPERLINK \"https://example.org/\" }}{\\fldrslt "
    "{\\ul\\cf2 link}}} y\\par}";

}  // namespace rtfsamples
