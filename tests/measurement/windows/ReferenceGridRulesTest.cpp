/*
 * Tests the key filters and the fill choice of the reference grid by calling free functions
 * directly, so no window is needed. A synonym cell refuses new characters once it holds 24. A
 * concentration cell takes only digits and a single comma, up to 14 characters. A highlighted row
 * outranks the other fills.
 */
#include "measurement/core/windows/ReferenceGridRules.h"

#include <gtest/gtest.h>

#include "measurement/core/program/ProgramContext.h"

using namespace measurement;

// Only a data row (not row 0) in column 3 is limited. Backspace and Enter pass even at the limit,
// so a full cell can still be shortened or confirmed.
TEST(ReferenceGridRules, SynonymStopsAtTwentyFourCharacters) {
    const std::u32string full(24, U'ж');
    const std::u32string short23(23, U'ж');
    EXPECT_TRUE(acceptSynonymKey(1, 3, short23, U'a'));
    EXPECT_FALSE(acceptSynonymKey(1, 3, full, U'a'));
    EXPECT_TRUE(acceptSynonymKey(1, 3, full, kKeyBackspace));
    EXPECT_TRUE(acceptSynonymKey(1, 3, full, kKeyEnter));
    EXPECT_TRUE(acceptSynonymKey(0, 3, full, U'a')) << "the title row is not filtered";
    EXPECT_TRUE(acceptSynonymKey(1, 1, full, U'a')) << "other columns are not filtered";
}

TEST(ReferenceGridRules, ConcentrationTakesDigitsAndOneComma) {
    ProgramContext ctx;
    // BuildKeySets must run first so that ctx.KeySetDecimal holds the keys concentrationKey
    // accepts.
    BuildKeySets(ctx);
    const struct {
        const char* what;
        std::u32string text;
        char32_t key;
        std::optional<char32_t> result;
    } cases[] = {
        {"digit", U"12", U'5', U'5'},
        {"point becomes comma", U"12", U'.', U','},
        {"comma", U"12", U',', U','},
        {"second comma", U"1,2", U',', std::nullopt},
        {"point after a comma", U"1,2", U'.', std::nullopt},
        {"letter", U"12", U'e', std::nullopt},
        {"minus", U"", U'-', std::nullopt},
        {"Cyrillic letter", U"", U'б', std::nullopt},
        {"15th character", U"12345678901234", U'1', std::nullopt},
        {"backspace at 14", U"12345678901234", kKeyBackspace, kKeyBackspace},
        {"Enter", U"12345678901234", kKeyEnter, kKeyEnter},
    };
    // Row 2, column 2 is a filtered concentration cell. A returned key is what gets typed, with a
    // point turned into a comma, and nullopt means the key is dropped.
    for (const auto& c : cases)
        EXPECT_EQ(concentrationKey(2, 2, c.text, c.key, ctx.KeySetDecimal), c.result) << c.what;
    EXPECT_EQ(concentrationKey(0, 2, U"", U'x', ctx.KeySetDecimal), U'x') << "title row";
    EXPECT_EQ(concentrationKey(3, 1, U"", U'x', ctx.KeySetDecimal), U'x') << "name column";
}

TEST(ReferenceGridRules, HighlightedRowWinsOverTheRest) {
    // Row 0 and column 0 keep their own fill here whatever the other arguments. A data cell turns
    // to the window fill when the third argument is true or the last argument equals its row. Row
    // 3, with both set and the fourth argument also 3, gets the highlight.
    EXPECT_EQ(referenceCellFill(0, 2, true, 0, -1), GridCellFill::Own);
    EXPECT_EQ(referenceCellFill(2, 0, true, 2, -1), GridCellFill::Own);
    EXPECT_EQ(referenceCellFill(2, 1, false, 3, -1), GridCellFill::Own);
    EXPECT_EQ(referenceCellFill(2, 1, true, 3, -1), GridCellFill::Window);
    EXPECT_EQ(referenceCellFill(2, 1, false, 3, 2), GridCellFill::Window);
    EXPECT_EQ(referenceCellFill(3, 1, true, 3, 3), GridCellFill::Highlight);
}
