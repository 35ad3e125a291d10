// The look of the result lists without a display: header captions and widths, the columns of
// a line, and which values are drawn in red italics.

#include <gtest/gtest.h>

#include "measurement/core/windows/ResultListLayout.h"

using namespace measurement;

namespace {

// Joins each section's two caption lines with "|", so a one-line caption ends in a bare "|" and
// the expected lists read as plain text.
std::vector<std::string> captions(CalculationKind kind) {
    std::vector<std::string> out;
    for (const ResultHeaderSection& s : resultHeaderSections(kind))
        out.push_back(std::string(s.line1) + "|" + std::string(s.line2));
    return out;
}

// Asks resultSectionWidth for every section index of the kind, passing letter through unchanged.
std::vector<int> widths(CalculationKind kind, int letter) {
    std::vector<int> out;
    for (std::size_t i = 0; i < resultHeaderSections(kind).size(); ++i)
        out.push_back(resultSectionWidth(kind, i, letter));
    return out;
}

}  // namespace

TEST(ResultListLayout, HeaderCaptionsAndWidthsPerList) {
    EXPECT_EQ(
        captions(ControlKind::Measurement),
        (std::vector<std::string>{"Компонент|", "Концентрация,|обьем. ppm", "Отн. расширенная|неопределенность, %",
                                  "Относительное|расхождение, %", "Норматив относитель-|ного расхождения, %"}));
    EXPECT_EQ(captions(ControlKind::Calibration),
              (std::vector<std::string>{"Компонент|", "Сред.площадь 1,|мв*мин", "Сред.площадь 2,|мв*мин",
                                        "Сред.площадь 3,|мв*мин", "Относительное|СКО 1, %", "Относительное|СКО 2, %",
                                        "Относительное|СКО 3, %", "Норматив относитель-|ного СКО, %"}));
    EXPECT_EQ(captions(ControlKind::Accuracy),
              (std::vector<std::string>{"Компонент|", "Концентрация,|обьем. ppm", "Относительное|расхождение, %",
                                        "Норматив относитель-|ного расхождения, %",
                                        "Концентрация в контроль-|ной смеси, обьем. ppm"}));

    // Each width is a per-section count times letter. For Measurement, 22, 15, 25, 20 and 25 times
    // 7 give 154, 105, 175, 140 and 175, and letter 1 shows the bare counts for the other two
    // lists. An index past the last section (5 here) gives 0.
    EXPECT_EQ(widths(ControlKind::Measurement, 7), (std::vector<int>{154, 105, 175, 140, 175}));
    EXPECT_EQ(widths(ControlKind::Calibration, 1), (std::vector<int>{22, 16, 16, 16, 15, 15, 15, 21}));
    EXPECT_EQ(widths(ControlKind::Accuracy, 1), (std::vector<int>{22, 15, 20, 25, 25}));
    EXPECT_EQ(resultSectionWidth(ControlKind::Measurement, 5, 7), 0);

    // The header must have exactly one section per data column, or captions and drawn fields would
    // fall out of step.
    for (CalculationKind k : {ControlKind::Measurement, ControlKind::Calibration, ControlKind::Accuracy})
        EXPECT_EQ(resultHeaderSections(k).size(), ResultLists::ColumnCount(k));
    EXPECT_EQ(resultSectionMinWidth(0), 50);
    EXPECT_EQ(resultSectionMinWidth(1), 40);
    EXPECT_EQ(resultSectionMinWidth(7), 50);
    EXPECT_EQ(resultHeaderFontFamily(ControlKind::Measurement), "Arial");
    EXPECT_EQ(resultHeaderFontFamily(ControlKind::Calibration), "MS Sans Serif");
    // Measurement begins with an empty row and Accuracy does not; splitResultLine turns such an
    // empty line into all-empty fields.
    EXPECT_TRUE(resultListStartsWithEmptyRow(ControlKind::Measurement));
    EXPECT_FALSE(resultListStartsWithEmptyRow(ControlKind::Accuracy));
}

TEST(ResultListLayout, CaptionBands) {
    const auto sections = resultHeaderSections(ControlKind::Measurement);
    // Section 0 has only a first caption line and gets one band, while section 1 has two lines and
    // gets two bands.
    EXPECT_EQ(resultCaptionBands(sections[0], 10, 42), (std::vector<ResultCaptionBand>{{18, 35}}));
    EXPECT_EQ(resultCaptionBands(sections[1], 10, 42), (std::vector<ResultCaptionBand>{{12, 29}, {26, 40}}));
}

TEST(ResultListLayout, SplitsALineIntoColumns) {
    const struct {
        const char* line;
        std::size_t columns;
        std::vector<std::string> fields;
    } cases[] = {
        {" Водород; 12,5; ±0,05; 3,1; 10", 5, {" Водород", " 12,5", " ±0,05", " 3,1", " 10"}},
        {"", 5, {"", "", "", "", ""}},                             // the empty first row
        {" Азот; 1; 2", 5, {" Азот", " 1", " 2", " 2", " 2"}},     // the last field repeats
        {" a; 1; 2; 3; 4; 5", 5, {" a", " 1", " 2", " 3", " 4"}},  // extra fields not drawn
        {" a;b; c; d; e", 5, {" a", "b", " c", " d", " e"}},       // a ";" in a value shifts the rest
        {" a; ; ", 3, {" a", " ", " "}},
        {" a;", 3, {" a", "", ""}},
    };
    // Fields are cut at each ";" and keep their leading spaces. A line with too few fields repeats
    // its last one, so " a;" yields an empty field that is repeated as empty.
    for (const auto& c : cases)
        EXPECT_EQ(splitResultLine(c.line, c.columns), c.fields) << c.line;
}

TEST(ResultListLayout, FailedValuesAreRedItalicOnSelectedRowsToo) {
    // Calibration columns are the name, three area columns (1 to 3), three SKO columns (4 to 6)
    // and the norm. So AreaFlag index 1 lands in column 2 and SKOFlag index 2 in column 6.
    ResultLists lists;
    INFORM_GRAD_ROW grad;
    grad.CompName = "Азот";
    grad.AreaFlag = {false, true, false};
    grad.SKOFlag = {false, false, true};
    lists.startList(ControlKind::Calibration);
    lists.addGradRow(0, grad);

    INFORM_ACCURACY_ROW acc;
    // DivergenceOverNorm marks accuracy column 2, the divergence column.
    acc.DivergenceOverNorm = true;
    lists.addAccuracyRow(0, acc);

    INFORM_CALC_ROW calc;
    // ConcOutOfRange marks measurement column 1, the concentration.
    calc.ConcOutOfRange = true;
    lists.addCalcRow(0, calc);

    // A flagged value stays red italic on a selected row, while an unflagged cell switches from
    // the WindowText colour to the Window colour.
    const ResultCellLook red{ResultTextColour::Red, true};
    const ResultCellLook plain{ResultTextColour::WindowText, false};
    const ResultCellLook plainSelected{ResultTextColour::Window, false};
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        const ResultCellLook normal = selected ? plainSelected : plain;
        for (std::size_t c = 0; c < 8; ++c)
            EXPECT_EQ(resultCellLookOf(lists, ControlKind::Calibration, 0, c, selected),
                      (c == 2 || c == 6) ? red : normal)
                << "grad column " << c;
        for (std::size_t c = 0; c < 5; ++c) {
            EXPECT_EQ(resultCellLookOf(lists, ControlKind::Accuracy, 0, c, selected), c == 2 ? red : normal)
                << "accuracy column " << c;
            EXPECT_EQ(resultCellLookOf(lists, ControlKind::Measurement, 0, c, selected), c == 1 ? red : normal)
                << "comp column " << c;
        }
        // Rows past the flag arrays and rows of another run are drawn without flags.
        EXPECT_EQ(resultCellLookOf(lists, ControlKind::Calibration, 1, 2, selected), normal);
        EXPECT_EQ(resultCellLookOf(lists, ControlKind::Calibration, kResultFlagRows + 3, 2, selected), normal);
    }
}
