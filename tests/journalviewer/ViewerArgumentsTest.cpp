// The viewer's command line as the measurement program gives it, and what a start by hand or a
// wrong start gets.

#include "journalviewer/ViewerArguments.h"

#include <gtest/gtest.h>

using namespace journalviewer;

TEST(ViewerArguments, IndexAndMarkOrARefusal) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
        int index;
    };
    // The table mixes accepted forms (index and /H in either order, both in one argument, leading
    // zeros, no index at all) with refusals (index above 7, a sign, a fraction, two indexes, a
    // wrong mark, an overflowing number); a refused case expects index 0.
    const Case cases[] = {
        {{"0", "/H"}, true, 0},
        {{"7", "/H"}, true, 7},
        {{"3 /H"}, true, 3},  // one argument holding both words
        {{"/h", "5"}, true, 5},
        {{"2"}, true, 2},
        {{"007"}, true, 7},
        {{"/H"}, true, 0},  // no index: the first instrument
        {{}, true, 0},
        {{""}, true, 0},
        {{"8", "/H"}, false, 0},
        {{"-1", "/H"}, false, 0},
        {{"+1"}, false, 0},
        {{"1.0"}, false, 0},
        {{"abc"}, false, 0},
        {{"1", "2"}, false, 0},
        {{"1", "/X"}, false, 0},
        {{"1000"}, false, 0},
        {{"99999999999999999999"}, false, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        // Failures name their arguments in brackets, so {"3 /H"} shows as [3 /H] and {""} as [],
        // keeping an empty argument visible.
        SCOPED_TRACE(shown);
        const ViewerArguments r = parseViewerArguments(c.args);
        EXPECT_EQ(r.accepted, c.accepted);
        EXPECT_EQ(r.instrumentIndex, c.index);
        // An error text appears exactly when the arguments are refused.
        EXPECT_EQ(r.errorString.empty(), c.accepted);
    }
}

// The quoted word is the faulty one: "9" is out of range, while in {"1", "/Q"} the index passes
// and the mark is named.
TEST(ViewerArguments, TheRefusalNamesTheWordAndTheExpectedForm) {
    EXPECT_EQ(parseViewerArguments({"9", "/H"}).errorString,
              "Неверный параметр запуска: \"9\". Ожидается номер прибора от 0 до 7 и /H.");
    EXPECT_EQ(parseViewerArguments({"1", "/Q"}).errorString,
              "Неверный параметр запуска: \"/Q\". Ожидается номер прибора от 0 до 7 и /H.");
}

// The title counts from one: index 0 is прибор 1 and 7 is прибор 8.
TEST(ViewerArguments, TheTitleCarriesWhatTheMeasurementProgramSearchesFor) {
    EXPECT_EQ(viewerTitle(0), "Журнал VentrixDravik - прибор 1");
    EXPECT_EQ(viewerTitle(7), "Журнал VentrixDravik - прибор 8");
}
