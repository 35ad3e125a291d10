/*
 * Tests StateImage, a fixed 4452-byte image made of a 12-byte header, a 3911-byte state record and
 * a 529-byte settings record. The image starts zero-filled, and setDefaults must reproduce a
 * golden byte vector from the test support code. A table test writes each field through its setter
 * into a fresh image, compares the whole image against a single expected placement, and reads the
 * value back through a getter. Other tests cover text truncation, setters and getters that throw
 * on out-of-range arguments without writing, and repairStoredValues, which resets stored values
 * that fall outside their ranges.
 */
#include "measurement/core/files/StateImage.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "tests/support/StateGolden.h"

using measurement::SelectionList;
using measurement::StateImage;

TEST(StateImage, SizesOfTheRecords) {
    // 12 + 3911 + 529 = 4452, so the three records fill the image exactly.
    static_assert(StateImage::kSize == 4452);
    static_assert(measurement::statelayout::kHeaderSize == 12);
    static_assert(measurement::statelayout::kStateSize == 3911);
    static_assert(measurement::statelayout::kSettingsSize == 529);
    StateImage image;
    EXPECT_EQ(image.view().size(), 4452u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + 4452), std::vector<std::uint8_t>(4452, 0))
        << "created zero-filled";
}

TEST(StateImage, DefaultsMatchTheHandBuiltGoldenImage) {
    StateImage image;
    image.setDefaults();
    // The comparison is byte for byte, so any change to a default value or to its placement must
    // also be made in the golden vector.
    EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + 4452), testsupport::defaultStateBytes());
}

// Each field written through its accessor lands at the file offset of the layout table and
// touches nothing else.
TEST(StateImage, EveryFieldAtItsFileOffset) {
    // One field: the bytes expected at fileOffset, a setter, and a check that the matching getter
    // returns the written value.
    struct Field {
        const char* name;
        std::size_t fileOffset;
        std::vector<std::uint8_t> bytes;
        std::function<void(StateImage&)> set;
        std::function<bool(const StateImage&)> readBack;
    };
    // 0x11223344 is stored as 44 33 22 11; the four distinct bytes show that integers are written
    // little-endian.
    const std::vector<std::uint8_t> i32 = {0x44, 0x33, 0x22, 0x11};
    const std::int32_t v32 = 0x11223344;
    // The trailing 0 expects a terminator after the text; the rest of the field must stay zero.
    const std::vector<std::uint8_t> text = {'A', 0xC1, 0};  // "AБ" in Windows-1251
    const std::vector<std::uint8_t> one = {1};
    // Offsets follow from fixed widths. Five 4-byte window tops start at 12, right after the
    // header, so WindowTop[4] is at 12 + 16 = 28. Lefts start at 32, heights at 52, widths at 72,
    // and single-byte modes at 92, so WindowMode[4] is at 96. Folder texts are 260 bytes apart
    // (97, 357, ..., 1137). Each selection list holds ten 4-byte entries, starting at 1417 in
    // steps of 40. Comments are 501 bytes wide. The GradFolder cases pair named and indexed
    // accessors to show that both reach the same bytes.
    const std::vector<Field> fields = {
        {"WindowTop[0]", 12, i32, [&](StateImage& s) { s.setWindowTop(0, v32); },
         [&](const StateImage& s) { return s.WindowTop(0) == v32; }},
        {"WindowTop[4]", 28, i32, [&](StateImage& s) { s.setWindowTop(4, v32); },
         [&](const StateImage& s) { return s.WindowTop(4) == v32; }},
        {"WindowLeft[1]", 36, i32, [&](StateImage& s) { s.setWindowLeft(1, v32); },
         [&](const StateImage& s) { return s.WindowLeft(1) == v32; }},
        {"WindowHeight[2]", 60, i32, [&](StateImage& s) { s.setWindowHeight(2, v32); },
         [&](const StateImage& s) { return s.WindowHeight(2) == v32; }},
        {"WindowWidth[3]", 84, i32, [&](StateImage& s) { s.setWindowWidth(3, v32); },
         [&](const StateImage& s) { return s.WindowWidth(3) == v32; }},
        {"WindowMode[4]",
         96,
         {2},
         [](StateImage& s) { s.setWindowMode(4, 2); },
         [](const StateImage& s) { return s.WindowMode(4) == 2; }},
        {"CalcFolder", 97, text, [](StateImage& s) { s.setCalcFolder("AБ"); },
         [](const StateImage& s) { return s.CalcFolder() == "AБ"; }},
        {"GradFolder1", 357, text, [](StateImage& s) { s.setGradFolder1("AБ"); },
         [](const StateImage& s) { return s.gradFolder(0) == "AБ"; }},
        {"GradFolder2", 617, text, [](StateImage& s) { s.setGradFolder(1, "AБ"); },
         [](const StateImage& s) { return s.GradFolder2() == "AБ"; }},
        {"GradFolder3", 877, text, [](StateImage& s) { s.setGradFolder3("AБ"); },
         [](const StateImage& s) { return s.gradFolder(2) == "AБ"; }},
        {"AccuracyFolder", 1137, text, [](StateImage& s) { s.setAccuracyFolder("AБ"); },
         [](const StateImage& s) { return s.AccuracyFolder() == "AБ"; }},
        {"CalcSelCount",
         1397,
         {10, 0, 0, 0},
         [](StateImage& s) { s.setSelCount(SelectionList::Calc, 10); },
         [](const StateImage& s) { return s.CalcSelCount() == 10; }},
        {"Grad1SelCount",
         1401,
         {3, 0, 0, 0},
         [](StateImage& s) { s.setSelCount(SelectionList::Grad1, 3); },
         [](const StateImage& s) { return s.Grad1SelCount() == 3; }},
        {"Grad2SelCount",
         1405,
         {3, 0, 0, 0},
         [](StateImage& s) { s.setSelCount(SelectionList::Grad2, 3); },
         [](const StateImage& s) { return s.Grad2SelCount() == 3; }},
        {"Grad3SelCount",
         1409,
         {3, 0, 0, 0},
         [](StateImage& s) { s.setSelCount(SelectionList::Grad3, 3); },
         [](const StateImage& s) { return s.Grad3SelCount() == 3; }},
        {"AccuracySelCount",
         1413,
         {3, 0, 0, 0},
         [](StateImage& s) { s.setSelCount(SelectionList::Accuracy, 3); },
         [](const StateImage& s) { return s.AccuracySelCount() == 3; }},
        {"CalcSelected[0]", 1417, i32, [&](StateImage& s) { s.setSelected(SelectionList::Calc, 0, v32); },
         [&](const StateImage& s) { return s.CalcSelected(0) == v32; }},
        {"Grad1Selected[9]", 1457 + 36, i32, [&](StateImage& s) { s.setSelected(SelectionList::Grad1, 9, v32); },
         [&](const StateImage& s) { return s.Grad1Selected(9) == v32; }},
        {"Grad2Selected[1]", 1497 + 4, i32, [&](StateImage& s) { s.setSelected(SelectionList::Grad2, 1, v32); },
         [&](const StateImage& s) { return s.Grad2Selected(1) == v32; }},
        {"Grad3Selected[0]", 1537, i32, [&](StateImage& s) { s.setSelected(SelectionList::Grad3, 0, v32); },
         [&](const StateImage& s) { return s.Grad3Selected(0) == v32; }},
        {"AccuracySelected[9]", 1577 + 36, i32, [&](StateImage& s) { s.setSelected(SelectionList::Accuracy, 9, v32); },
         [&](const StateImage& s) { return s.AccuracySelected(9) == v32; }},
        {"ReportFormat",
         1617,
         {6},
         [](StateImage& s) { s.setReportFormat(6); },
         [](const StateImage& s) { return s.ReportFormat() == 6; }},
        {"ReportPath", 1618, text, [](StateImage& s) { s.setReportPath("AБ"); },
         [](const StateImage& s) { return s.ReportPath() == "AБ"; }},
        {"BeginDataCalc", 1878, one, [](StateImage& s) { s.setBeginDataCalc(true); },
         [](const StateImage& s) { return s.BeginDataCalc(); }},
        {"BeginDataGrad", 1879, one, [](StateImage& s) { s.setBeginDataGrad(true); },
         [](const StateImage& s) { return s.BeginDataGrad(); }},
        {"BeginDataAccuracy", 1880, one, [](StateImage& s) { s.setBeginDataAccuracy(true); },
         [](const StateImage& s) { return s.BeginDataAccuracy(); }},
        {"NumDigitCalc",
         1881,
         {8},
         [](StateImage& s) { s.setNumDigitCalc(8); },
         [](const StateImage& s) { return s.NumDigitCalc() == 8; }},
        {"NumDigitGrad",
         1882,
         {5},
         [](StateImage& s) { s.setNumDigitGrad(5); },
         [](const StateImage& s) { return s.NumDigitGrad() == 5; }},
        {"NumDigitAccuracy",
         1883,
         {6},
         [](StateImage& s) { s.setNumDigitAccuracy(6); },
         [](const StateImage& s) { return s.NumDigitAccuracy() == 6; }},
        {"NumChrom",
         1884,
         {2},
         [](StateImage& s) { s.setNumChrom(2); },
         [](const StateImage& s) { return s.NumChrom() == 2; }},
        {"ActivePage",
         1885,
         {3},
         [](StateImage& s) { s.setActivePage(3); },
         [](const StateImage& s) { return s.ActivePage() == 3; }},
        {"CommentCalc", 1886, text, [](StateImage& s) { s.setCommentCalc("AБ"); },
         [](const StateImage& s) { return s.CommentCalc() == "AБ"; }},
        {"CommentGrad", 2387, text, [](StateImage& s) { s.setCommentGrad("AБ"); },
         [](const StateImage& s) { return s.CommentGrad() == "AБ"; }},
        {"CommentAccuracy", 2888, text, [](StateImage& s) { s.setCommentAccuracy("AБ"); },
         [](const StateImage& s) { return s.CommentAccuracy() == "AБ"; }},
        {"CalcMVI", 3389, one, [](StateImage& s) { s.setCalcMVI(true); },
         [](const StateImage& s) { return s.CalcMVI(); }},
        {"GradMVI", 3390, one, [](StateImage& s) { s.setGradMVI(true); },
         [](const StateImage& s) { return s.GradMVI(); }},
        {"CalcPageHeight", 3391, i32, [&](StateImage& s) { s.setCalcPageHeight(v32); },
         [&](const StateImage& s) { return s.CalcPageHeight() == v32; }},
        {"GradPageHeight", 3395, i32, [&](StateImage& s) { s.setGradPageHeight(v32); },
         [&](const StateImage& s) { return s.GradPageHeight() == v32; }},
        {"AccuracyPageHeight", 3399, i32, [&](StateImage& s) { s.setAccuracyPageHeight(v32); },
         [&](const StateImage& s) { return s.AccuracyPageHeight() == v32; }},
        {"MethodFile1", 3403, text, [](StateImage& s) { s.setMethodFile1("AБ"); },
         [](const StateImage& s) { return s.MethodFile1() == "AБ"; }},
        {"MethodFile2", 3663, text, [](StateImage& s) { s.setMethodFile2("AБ"); },
         [](const StateImage& s) { return s.MethodFile2() == "AБ"; }},
        {"Sound", 3923, one, [](StateImage& s) { s.setSound(true); }, [](const StateImage& s) { return s.Sound(); }},
        {"JournalKeep", 3924, i32, [&](StateImage& s) { s.setJournalKeep(v32); },
         [&](const StateImage& s) { return s.JournalKeep() == v32; }},
        {"SimplePrint", 3928, one, [](StateImage& s) { s.setSimplePrint(true); },
         [](const StateImage& s) { return s.SimplePrint(); }},
        {"PrintTitleRTF", 3929, one, [](StateImage& s) { s.setPrintTitleRTF(true); },
         [](const StateImage& s) { return s.PrintTitleRTF(); }},
        {"PrintEndRTF", 3930, one, [](StateImage& s) { s.setPrintEndRTF(true); },
         [](const StateImage& s) { return s.PrintEndRTF(); }},
        {"TitleRTFFileName", 3931, text, [](StateImage& s) { s.setTitleRTFFileName("AБ"); },
         [](const StateImage& s) { return s.TitleRTFFileName() == "AБ"; }},
        {"EndRTFFileName", 4191, text, [](StateImage& s) { s.setEndRTFFileName("AБ"); },
         [](const StateImage& s) { return s.EndRTFFileName() == "AБ"; }},
        {"GeneralBook", 4451, one, [](StateImage& s) { s.setGeneralBook(true); },
         [](const StateImage& s) { return s.GeneralBook(); }},
    };
    // Each field gets a fresh zero image and all 4452 bytes are compared, so a write that strays
    // outside the field fails as well.
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        StateImage image;
        f.set(image);
        std::vector<std::uint8_t> expected(4452, 0);
        // The cast keeps the iterator arithmetic in the signed difference type.
        std::copy(f.bytes.begin(), f.bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(f.fileOffset));
        EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + 4452), expected);
        EXPECT_TRUE(f.readBack(image));
    }
}

// Over-long text is stored cut to width - 1 and the setter returns false: CalcFolder keeps 259
// characters, its terminator lands at 97 + 259 = 356, and GradFolder1 at 357 keeps its zero.
TEST(StateImage, TextsAreBoundedByTheirFields) {
    StateImage image;
    EXPECT_FALSE(image.setCalcFolder(std::string(300, 'x')));
    EXPECT_EQ(image.CalcFolder(), std::string(259, 'x'));
    EXPECT_EQ(image.view().readU8(97 + 259), 0);
    EXPECT_EQ(image.view().readU8(357), 0) << "GradFolder1 untouched";
    // The 501-byte comment field takes at most 500 characters.
    EXPECT_FALSE(image.setCommentCalc(std::string(600, 'c')));
    EXPECT_EQ(image.CommentCalc().size(), 500u);
    // For text outside Windows-1251 only the false result is checked, not what ends up in the
    // field.
    EXPECT_FALSE(image.setReportPath("/путь/日本.rtf")) << "not encodable in Windows-1251";
}

// The rejected values sit next to values the field table accepts: a count of 10 passes and 11
// fails, window index 5 and grad folder 3 are one past their arrays, and NumChrom 2 and
// ReportFormat 6 pass while 3 and 7 fail. Getters throw as well as setters.
TEST(StateImage, SettersRefuseValuesOutsideTheirRanges) {
    StateImage image;
    EXPECT_THROW(image.setSelCount(SelectionList::Calc, 11), std::out_of_range);
    EXPECT_THROW(image.setSelCount(SelectionList::Grad3, -1), std::out_of_range);
    EXPECT_THROW(image.selected(SelectionList::Calc, 10), std::out_of_range);
    EXPECT_THROW(image.setSelected(SelectionList::Accuracy, -1, 0), std::out_of_range);
    EXPECT_THROW(image.setNumDigitCalc(3), std::out_of_range);
    EXPECT_THROW(image.setNumDigitAccuracy(9), std::out_of_range);
    EXPECT_THROW(image.setNumChrom(3), std::out_of_range);
    EXPECT_THROW(image.setReportFormat(7), std::out_of_range);
    EXPECT_THROW(image.WindowTop(5), std::out_of_range);
    EXPECT_THROW(image.setWindowMode(-1, 0), std::out_of_range);
    EXPECT_THROW(image.gradFolder(3), std::out_of_range);
    // After all the throws the image is still all zero, so a rejected call writes nothing.
    EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + 4452), std::vector<std::uint8_t>(4452, 0));
}

// Each case plants raw bytes into a defaulted image and expects repair to replace only
// out-of-range values. Counts go to 0, and a digit count outside the accepted range goes to 4, not
// to the nearest bound, as 9 shows. NumChrom and ReportFormat go to 0. In-range values such as a
// count of 10 or NumDigitAccuracy 8 stay. ActivePage 9 and WindowMode 7 are left as stored.
TEST(StateImage, RepairBringsStoredValuesIntoTheirRanges) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::vector<std::uint8_t> stored;
        std::vector<std::uint8_t> repaired;
    } cases[] = {
        {"CalcSelCount 11", 1397, {11, 0, 0, 0}, {0, 0, 0, 0}},
        {"AccuracySelCount -1", 1413, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 0, 0}},
        {"Grad2SelCount huge", 1405, {0, 0, 0, 0x40}, {0, 0, 0, 0}},
        {"Grad1SelCount 10 stays", 1401, {10, 0, 0, 0}, {10, 0, 0, 0}},
        {"NumDigitCalc 3", 1881, {3}, {4}},
        {"NumDigitGrad 9", 1882, {9}, {4}},
        {"NumDigitAccuracy 8 stays", 1883, {8}, {8}},
        {"NumChrom 3", 1884, {3}, {0}},
        {"ReportFormat 7", 1617, {7}, {0}},
        {"ReportFormat 255", 1617, {255}, {0}},
        {"ActivePage 9 stays", 1885, {9}, {9}},
        {"WindowMode 7 stays", 92, {7}, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateImage image;
        image.setDefaults();
        // copyIn writes the bytes directly, bypassing the setters, so values the setters would
        // reject can still be planted.
        image.view().copyIn(c.offset, base::ConstByteView(c.stored));
        image.repairStoredValues();
        EXPECT_EQ(std::vector<std::uint8_t>(image.data() + c.offset, image.data() + c.offset + c.repaired.size()),
                  c.repaired);
    }

    // A text with no terminator loses its last byte, so it holds at most width - 1.
    StateImage image;
    image.setDefaults();
    // The 501 bytes fill CommentCalc from 1886 to 2386 with no zero anywhere, and the 260 bytes
    // fill TitleRTFFileName up to EndRTFFileName at 4191.
    image.view().fill(1886, 501, 'z');
    image.view().fill(3931, 260, 'p');
    // The two planted texts with no terminator give a count of exactly 2, so the rest of the
    // defaulted image adds nothing to it.
    EXPECT_EQ(image.repairStoredValues(), 2);
    EXPECT_EQ(image.CommentCalc(), std::string(500, 'z'));
    EXPECT_EQ(image.TitleRTFFileName(), std::string(259, 'p'));
    // A second pass finds nothing left to change.
    EXPECT_EQ(image.repairStoredValues(), 0);
}
