/*
 * Checks the text helpers behind the report fill: quoting text as a one-line report literal,
 * splitting it at the first separator, telling blank from non-blank text, and choosing the add-on
 * that long or many-lined texts get in the spreadsheet export.
 */
#include "printing/report/ReportText.h"

#include <gtest/gtest.h>

using namespace printing;

TEST(ReportText, QuoteReportStringMakesALiteralOfOneLine) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    // Each tab, CR and LF becomes one blank and each apostrophe is doubled, so "a\tb\r\nc" gives
    // 'a b  c', with two blanks for the CRLF.
    const Case cases[] = {
        {"", "''"},       {"Азот", "'Азот'"},        {"О'Нил", "'О''Нил'"},
        {"''", "''''''"}, {"a\tb\r\nc", "'a b  c'"}, {"\t'\n", "' '' '"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteReportString(c.text), c.quoted) << c.text;
}

TEST(ReportText, TextBeforeAndAfterTheFirstOccurrence) {
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    };
    // Only the first ":" splits, so "a:b:c" leaves "b:c" after it; with no ":", all of the text is
    // before it and nothing is after.
    const Case cases[] = {
        {"Проба: гелий", "Проба", " гелий"}, {"a:b:c", "a", "b:c"},   {"без двоеточия", "без двоеточия", ""},
        {":начало", "", "начало"},           {"конец:", "конец", ""}, {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textBefore(c.text, ":"), c.before) << c.text;
        EXPECT_EQ(textAfter(c.text, ":"), c.after) << c.text;
    }
}

TEST(ReportText, BlankMeansOnlyBlanksAndControlCharacters) {
    EXPECT_FALSE(isNonBlank(""));
    // \x01 counts as blank just as the whitespace does, while one non-ASCII letter is enough to
    // make the text non-blank.
    EXPECT_FALSE(isNonBlank("  \t\r\n\x01 "));
    EXPECT_TRUE(isNonBlank(" x "));
    EXPECT_TRUE(isNonBlank("ё"));
}

TEST(ReportText, TheSpreadsheetAddOnOnlyForLongOrManyLinedTextsInFormat4) {
    const std::string addOn = "\r\n" + std::string(64, ' ');
    ASSERT_EQ(addOn.size(), 66u);
    struct Case {
        std::string text;
        bool xml;
        bool added;
    };
    // The limit is 100 characters: 100 get no add-on, 101 do, and only when xml is true; a line
    // break counts only with text after it, so a trailing CRLF adds nothing.
    const Case cases[] = {
        {.text = std::string(100, 'a'), .xml = true, .added = false},
        {.text = std::string(101, 'a'), .xml = true, .added = true},
        {.text = std::string(101, 'a'), .xml = false, .added = false},
        // Characters, not bytes: 100 Cyrillic letters are 200 bytes of UTF-8.
        {.text =
             [] {
                 std::string s;
                 for (int i = 0; i < 100; ++i)
                     s += "ж";
                 return s;
             }(),
         .xml = true,
         .added = false},
        {.text = "две\r\nстроки", .xml = true, .added = true},
        {.text = "две\nстроки", .xml = true, .added = true},
        {.text = "одна строка\r\n", .xml = true, .added = false},
        {.text = "", .xml = true, .added = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetXMLAddOn(c.text, c.xml), c.added ? addOn : "") << c.text.substr(0, 20) << " " << c.xml;
}
