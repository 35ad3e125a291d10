/*
 * Backs the reference-data page. makeReferenceGridTexts fills the grid texts from ReferenceData.
 * Each Check* function builds one message, a lead-in plus offending names, through NameList.
 * takeOverReferenceGrids runs the checks in page order and stores synonyms before the
 * concentration check, so a later failure keeps them. parseConcentrationCell serves both the check
 * and the take-over, so an accepted cell reads the same when stored.
 */
#include "measurement/core/calc/ReferenceChecks.h"

#include "base/NumberText.h"
#include "base/TextUtil.h"
#include "measurement/core/calc/ReportNumber.h"

#include <optional>

namespace measurement {
namespace {

namespace tx = reference_texts;

// Appends a name to a check's message: the first directly, every further one after ", ".
class NameList {
public:
    explicit NameList(std::string_view lead) : text_(lead) {}
    void add(const std::string& name) {
        if (found_) text_ += ", ";
        text_ += name;
        found_ = true;
    }
    // Without any added name the result is empty, so the lead-in alone is never returned.
    std::string result() const { return found_ ? text_ : std::string(); }

private:
    std::string text_;
    bool found_ = false;
};

// The parse result is ignored: a refused cell reads 0. This is used only after every cell has been
// accepted.
double cellValue(const std::string& text) {
    double v = 0;
    parseConcentrationCell(text, v);
    return v;
}

}  // namespace

ReferenceGridTexts makeReferenceGridTexts(const ReferenceData& data) {
    ReferenceGridTexts g;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        g.names[i] = ComponentTable[i].Name;
        g.formulas[i] = ComponentTable[i].Formula;
        g.synonyms[i] = i < data.SynonymList.size() ? data.SynonymList[i] : std::string();
        for (std::size_t m = 0; m < kMixtureCount; ++m)
            g.concentrations[m][i] = formatGeneralNumber(data.mixConc(m, i));
    }
    return g;
}

std::string CheckDuplicateNames(const ReferenceGridTexts& g) {
    NameList list(tx::kDuplicateNames);
    // Synonym a is compared with every later synonym and every later component name, and is listed
    // once however many match. For example, equal synonyms in rows 1 and 4 list row 1's synonym
    // once.
    for (std::size_t a = 0; a + 1 < kComponentCount; ++a) {
        // An empty synonym is missing, not a duplicate: the next check names it.
        if (g.synonyms[a].empty()) continue;
        for (std::size_t b = a + 1; b < kComponentCount; ++b) {
            if (g.synonyms[b] == g.synonyms[a] || g.names[b] == g.synonyms[a]) {
                list.add(g.synonyms[a]);
                break;
            }
        }
    }
    return list.result();
}

std::string CheckMissingSynonyms(const ReferenceGridTexts& g) {
    NameList list(tx::kMissingSynonyms);
    for (std::size_t i = 0; i < kComponentCount; ++i)
        if (g.synonyms[i].empty()) list.add(g.names[i]);
    return list.result();
}

std::string CheckMissingConcentrations(const ReferenceGridTexts& g) {
    // A cell that holds no number is refused before anything is judged or taken over.
    NameList bad(tx::kBadConcentrations);
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        double v = 0;
        for (std::size_t m = 0; m < kMixtureCount; ++m) {
            // One bad cell in any mixture names the component once and moves on to the next
            // component.
            if (!parseConcentrationCell(g.concentrations[m][i], v)) {
                bad.add(g.names[i]);
                break;
            }
        }
    }
    // Bad cells are reported alone; the missing-value check below runs only when every cell
    // parses.
    if (!bad.result().empty()) return bad.result();

    NameList list(tx::kMissingConcentrations);
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        const double c1 = cellValue(g.concentrations[0][i]);
        const double c2 = cellValue(g.concentrations[1][i]);
        const double c3 = cellValue(g.concentrations[2][i]);
        bool missing;
        if (i == 2 || i == 3) {
            // Oxygen and nitrogen are calibrated by mixtures 2 and 3 only.
            missing = (c2 == 0) != (c3 == 0);
        } else {
            // Other rows need all three given or all three 0. For example, 1, 0, 2 has one zero
            // and is missing.
            const int zeros = (c1 == 0) + (c2 == 0) + (c3 == 0);
            missing = zeros > 0 && zeros < 3;
        }
        if (missing) list.add(g.names[i]);
    }
    return list.result();
}

bool parseConcentrationCell(std::string_view text, double& value) {
    const std::string t = base::trim(text);
    // Nothing typed, or only the separator left: not given.
    if (t.empty() || t == "," || t == ".") {
        value = 0;
        return true;
    }
    // A concentration has no sign.
    if (t[0] == '+' || t[0] == '-') return false;
    // Either comma or point is accepted as the decimal separator.
    const std::optional<double> v = base::readNumberWithEitherSeparator(t);
    if (!v) return false;
    value = *v;
    return true;
}

std::string takeOverReferenceGrids(const ReferenceGridTexts& g, ReferenceData& data, TakeOverOccasion occasion,
                                   const JournalEventPoster& postEvent) {
    // Events go out only when leaving the page and only when a poster is set.
    const bool post = occasion == TakeOverOccasion::LeavePage && postEvent;
    for (const auto& check : {CheckDuplicateNames, CheckMissingSynonyms}) {
        std::string message = check(g);
        if (!message.empty()) return message;
    }
    // Grows the list to seven so each row has a slot; a longer list keeps its extra entries.
    if (data.SynonymList.size() < kComponentCount) data.SynonymList.resize(kComponentCount);
    for (std::size_t i = 0; i < kComponentCount; ++i)
        data.SynonymList[i] = base::utf8Left(g.synonyms[i], kSynonymWidth);
    // Compared with what was loaded, not with the last take-over, so each leave repeats the event
    // while the synonyms differ.
    if (post && data.synonymsChanged()) postEvent(kReferenceDataEvent, std::string(tx::kSynonymsChanged));

    std::string message = CheckMissingConcentrations(g);
    if (!message.empty()) return message;
    for (std::size_t m = 0; m < kMixtureCount; ++m)
        for (std::size_t i = 0; i < kComponentCount; ++i)
            data.MixConcArray[m * kComponentCount + i] = cellValue(g.concentrations[m][i]);
    if (post && data.concentrationsChanged()) postEvent(kReferenceDataEvent, std::string(tx::kConcentrationsChanged));
    return {};
}

}  // namespace measurement
