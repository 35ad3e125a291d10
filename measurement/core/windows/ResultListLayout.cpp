/*
 * Constant header tables for the three result lists, looked up by CalculationKind, plus the rules
 * the list windows paint by. These cover section widths from a letter width, splitting a
 * semicolon-separated line into columns, a cell's colour from the failure marks ResultLists keeps,
 * and where caption lines sit in a header section. Nothing here keeps state: every function
 * answers from its arguments and the constant tables.
 */
#include "measurement/core/windows/ResultListLayout.h"

#include <array>

namespace measurement {

namespace {

constexpr std::string_view kComponent = "Компонент";
constexpr std::string_view kConcentration = "Концентрация,";
constexpr std::string_view kVolumePpm = "обьем. ppm";
constexpr std::string_view kRelative = "Относительное";
constexpr std::string_view kDivergence = "расхождение, %";
constexpr std::string_view kNormRelative = "Норматив относитель-";
constexpr std::string_view kNormDivergence = "ного расхождения, %";

constexpr std::array<ResultHeaderSection, 5> kCompSections{{
    {kComponent, "", 22},
    {kConcentration, kVolumePpm, 15},
    {"Отн. расширенная", "неопределенность, %", 25},
    {kRelative, kDivergence, 20},
    {kNormRelative, kNormDivergence, 25},
}};

constexpr std::array<ResultHeaderSection, 8> kGradSections{{
    {kComponent, "", 22},
    {"Сред.площадь 1,", "мв*мин", 16},
    {"Сред.площадь 2,", "мв*мин", 16},
    {"Сред.площадь 3,", "мв*мин", 16},
    {kRelative, "СКО 1, %", 15},
    {kRelative, "СКО 2, %", 15},
    {kRelative, "СКО 3, %", 15},
    {kNormRelative, "ного СКО, %", 21},
}};

constexpr std::array<ResultHeaderSection, 5> kAccuracySections{{
    {kComponent, "", 22},
    {kConcentration, kVolumePpm, 15},
    {kRelative, kDivergence, 20},
    {kNormRelative, kNormDivergence, 25},
    {"Концентрация в контроль-", "ной смеси, обьем. ppm", 25},
}};

}  // namespace

std::span<const ResultHeaderSection> resultHeaderSections(CalculationKind kind) {
    // Indexed by kind.index(), so the tables must stand in the same order as resultListName's
    // names: Comp, Grad, Accuracy.
    const std::array<std::span<const ResultHeaderSection>, CalculationKind::kCount> sections = {
        kCompSections, kGradSections, kAccuracySections};
    return sections[kind.index()];
}

std::string_view resultListName(CalculationKind kind) {
    static constexpr std::array<std::string_view, CalculationKind::kCount> kNames = {
        "LMDListBox_Comp", "LMDListBox_Grad", "LMDListBox_Accuracy"};
    return kNames[kind.index()];
}

std::string_view resultHeaderFontFamily(CalculationKind kind) {
    return kind == ControlKind::Measurement ? "Arial" : "MS Sans Serif";
}

int resultSectionMinWidth(std::size_t section) { return section == 1 ? 40 : 50; }

// Example: section 1 of the Grad list is 16 units, so with a letter width of 7 pixels it starts
// 112 pixels wide. A section past the table's end gives 0.
int resultSectionWidth(CalculationKind kind, std::size_t section, int letterWidth) {
    const auto sections = resultHeaderSections(kind);
    return section < sections.size() ? sections[section].widthUnits * letterWidth : 0;
}

bool resultListStartsWithEmptyRow(CalculationKind kind) { return kind == ControlKind::Measurement; }

std::vector<std::string> splitResultLine(std::string_view line, std::size_t columns) {
    std::vector<std::string> fields(columns);
    if (line.empty()) return fields;
    std::string_view rest = line;
    // Example with 3 columns: "a;b" gives "a", "b", "b", because rest is no longer shortened once
    // no ";" is left. With 2 columns, "x;y;z" gives "x", "y" and the text after the second ";" is
    // dropped.
    for (std::size_t c = 0; c < columns; ++c) {
        const std::size_t semi = rest.find(';');
        if (semi == std::string_view::npos) {
            fields[c] = std::string(rest);
        } else {
            fields[c] = std::string(rest.substr(0, semi));
            rest.remove_prefix(semi + 1);
        }
    }
    return fields;
}

ResultCellLook resultCellLookOf(const ResultLists& lists, CalculationKind kind, std::size_t row, std::size_t column,
                                bool selected) {
    // The failure test comes first, so a failed value stays red even on a selected row.
    if (lists.columnFailed(kind, row, column)) return {ResultTextColour::Red, true};
    return {selected ? ResultTextColour::Window : ResultTextColour::WindowText, false};
}

std::vector<ResultCaptionBand> resultCaptionBands(const ResultHeaderSection& section, int top, int bottom) {
    // Example: top 0 and bottom 40 give the bands 2..19 and 16..38, which overlap by three rows.
    if (section.line2.empty()) return {{top + 8, top + 25}};
    return {{top + 2, top + 19}, {top + 16, bottom - 2}};
}

}  // namespace measurement
