/*
 * Checks how report values are read, printed and tested, and how text is broken into lines. A
 * literal from a variable becomes a text, number or boolean Value. formatValue prints numbers with
 * a separator passed in, not taken from the locale. Bracketed names expand through a resolver, and
 * breakText wraps text with the fake measurer. Each test runs a table of cases through one
 * function, so adding a case means adding one row.
 */
#include "printing/engine/Value.h"

#include <gtest/gtest.h>

#include <map>

#include "printing/engine/TextLayout.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/NumberLocaleTest.h"

using namespace printing::engine;

// Quoted text loses its outer quotes, and a doubled quote becomes one. Text that is not a whole
// quoted literal, a number or a boolean is kept as it stands. True and false are read as booleans
// in both spellings shown.
TEST(ReportValues, LiteralsAsTheVariablesHoldThem) {
    struct Case {
        const char* expression;
        Value value;
    };
    const Case cases[] = {
        {"'О''Нил'", Value::Text("О'Нил")},
        {"''", Value::Text("")},
        {"'a'b'", Value::Text("'a'b'")},  // no literal: kept as it stands
        {"0", Value::Number(0)},
        {"-1.25", Value::Number(-1.25)},
        {"True", Value::Boolean(true)},
        {"false", Value::Boolean(false)},
        {"abc", Value::Text("abc")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluateLiteral(c.expression), c.value) << c.expression;
}

// Up to 15 significant digits print without an exponent, so 1/3 shows fifteen threes. Very small
// or very large magnitudes switch to E notation with no plus sign and no padded exponent, so
// 2.5e20 prints as 2,5E20.
TEST(ReportValues, NumbersPrintInTheGeneralFormatWithTheUsersSeparator) {
    struct Case {
        double d;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {1.25, "1,25"},
                          {-7, "-7"},
                          {33.75, "33,75"},
                          {0.1, "0,1"},
                          {1e-7, "1E-7"},
                          {2.5e20, "2,5E20"},
                          {123456789012345.0, "123456789012345"},
                          {1.0 / 3, "0,333333333333333"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(Value::Number(c.d), ','), c.text);
    // The same value printed with a point as the separator. Booleans print capitalised whatever
    // the separator is.
    EXPECT_EQ(formatValue(Value::Number(1.5), '.'), "1.5");
    EXPECT_EQ(formatValue(Value::Boolean(true), ','), "True");
    EXPECT_EQ(formatValue(Value::Boolean(false), ','), "False");
}

// Numbers print and read the same whatever the process's C locale, which Qt sets from the
// environment: in the laboratory's ru_RU as in a locale with a point.
using ReportValuesInLocale = testsupport::InNumberLocales;

// Instantiates the parameterised fixture below over the number locales, so its checks run under
// each C locale the support header sets.
INSTANTIATE_IN_NUMBER_LOCALES(ReportValuesInLocale);

// Rounding to 15 significant digits decides several rows. 100000000000000.5 is exact, and its half
// goes to the even digit 0. 1234567890123456 has 16 digits, so it goes to E15 and its last kept
// digit rounds up from 5 to 6.
TEST_P(ReportValuesInLocale, NumbersPrintAndReadTheSameInEveryLocale) {
    const struct {
        double d;
        const char* comma;
        const char* point;
    } printed[] = {
        {12.5, "12,5", "12.5"},
        {0.43, "0,43", "0.43"},
        {20, "20", "20"},
        {5.0, "5", "5"},
        {50, "50", "50"},
        {10, "10", "10"},
        {1e-7, "1E-7", "1E-7"},
        {1.5e20, "1,5E20", "1.5E20"},
        {-12.5, "-12,5", "-12.5"},
        {0.0001, "0,0001", "0.0001"},
        {0.000099999999, "9,9999999E-5", "9.9999999E-5"},
        {100000000000000.5, "100000000000000", "100000000000000"},  // an exact half to even
        {1234567890123456.0, "1,23456789012346E15", "1.23456789012346E15"},
    };
    for (const auto& c : printed) {
        EXPECT_EQ(formatValue(Value::Number(c.d), ','), c.comma);
        EXPECT_EQ(formatValue(Value::Number(c.d), '.'), c.point);
    }
    // Reading is fixed to a point. A number written with a comma is not a number here, so it stays
    // text in every locale.
    const struct {
        const char* expression;
        Value value;
    } read[] = {
        {"12.5", Value::Number(12.5)}, {"0.43", Value::Number(0.43)}, {"-12.5", Value::Number(-12.5)},
        {"20", Value::Number(20)},     {"1E-7", Value::Number(1e-7)}, {"1.5E20", Value::Number(1.5e20)},
        {"12,5", Value::Text("12,5")},  // variables hold numbers with a point
    };
    for (const auto& c : read)
        EXPECT_EQ(evaluateLiteral(c.expression), c.value) << c.expression;
}

// A number is true when it is non-zero. Text counts only when it is the word true, here in
// capitals, so the text 1 is false. A default-constructed Value is false.
TEST(ReportValues, ConditionsHoldForTrueValuesOnly) {
    EXPECT_TRUE(isTrue(Value::Boolean(true)));
    EXPECT_FALSE(isTrue(Value::Boolean(false)));
    EXPECT_TRUE(isTrue(Value::Number(1)));
    EXPECT_FALSE(isTrue(Value::Number(0)));
    EXPECT_TRUE(isTrue(Value::Text("TRUE")));
    EXPECT_FALSE(isTrue(Value::Text("1")));
    EXPECT_FALSE(isTrue(Value{}));
}

// Each bracketed name is replaced by its resolver value once, and the result is not expanded
// again, so [b] yields the literal [a]. An unclosed bracket stays as text. An empty name, a name
// with a blank, or a name the resolver lacks fails with a message.
TEST(ReportValues, ExpressionsInBrackets) {
    const std::map<std::string, std::string> vars = {{"a", "1"}, {"PAGE#", "3"}, {"b", "[a]"}};
    // Looks the name up in the map. Returning std::nullopt tells expandExpressions that the name
    // is unknown.
    const NameResolver resolve = [&](std::string_view n) -> std::optional<std::string> {
        const auto it = vars.find(std::string(n));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* text;
        bool ok;
        const char* out;
    };
    const Case cases[] = {
        {"x [a] y [PAGE#]", true, "x 1 y 3"},
        {"[b]", true, "[a]"},
        {"no brackets", true, "no brackets"},
        {"open [a", true, "open [a"},
        {"[a][a]", true, "11"},
        {"[c]", false, "unknown variable c"},
        {"[]", false, "not a variable name"},
        {"[a b]", false, "not a variable name"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_EQ(expandExpressions(c.text, resolve, out, error), c.ok) << c.text;
        // On failure only the error text is checked, as a substring, so the message may say more
        // than the expected words.
        if (c.ok)
            EXPECT_EQ(out, c.out);
        else
            EXPECT_NE(error.find(c.out), std::string::npos) << error;
    }
}

// A 10-unit font makes each character 5 units wide, so a width of 50 holds 10 characters: two
// three-letter words and their blank take 35, and a third word would make 55. Blanks at a break
// vanish, but a leading blank stays. Each of \r\n, \n and \r ends a line. A word wider than the
// line is cut into 5-character pieces at width 25, and a tab becomes a blank.
TEST(TextBreaking, LinesFitTheWidth) {
    testsupport::FakeTextMeasurer m;
    FontSpec f;
    f.height = 10;  // 5 units a character
    struct Case {
        const char* text;
        double width;
        bool wrap;
        std::vector<std::string> lines;
        // Width up to which a word wider than the line stays whole instead of being cut. Rows that
        // set none get 0.
        double wordLimit = 0;
    };
    const Case cases[] = {
        {"", 50, true, {""}},
        {"короткий", 50, true, {"короткий"}},
        {"раз два три", 50, true, {"раз два", "три"}},
        {"раз  два   три", 35, true, {"раз", "два", "три"}},
        {" ведущий пробел", 50, true, {" ведущий", "пробел"}},
        {"а\r\nб\nв\rг", 50, true, {"а", "б", "в", "г"}},
        {"строка\r\n", 50, true, {"строка", ""}},
        {"абвгдежзийклм", 25, true, {"абвгд", "ежзий", "клм"}},
        {"x абвгдежзий", 25, true, {"x", "абвгд", "ежзий"}},
        // The end of a cut word takes the words after it that fit.
        {"абвгдежзийк лм н", 25, true, {"абвгд", "ежзий", "к лм", "н"}},
        // Within the word limit (40 here) a long word stays whole.
        {"а абвгдежз", 25, true, {"а", "абвгдежз"}, 40},
        {"абвгдежзийк", 25, true, {"абвгдежз", "ийк"}, 40},
        {"таб\tуляция", 100, true, {"таб уляция"}},
        {"раз два три", 50, false, {"раз два три"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(breakText(c.text, f, c.width, c.wrap, m, c.wordLimit), c.lines) << c.text;
}
