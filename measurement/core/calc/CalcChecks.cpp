/*
 * Checks and edits the records of a loaded calculation. CheckComposition runs first: it checks
 * that all records agree with record 0 and writes table rows into the context and into each
 * record. AlignEntries then uses those rows to reorder each record into record 0's order. The
 * concentration checks need the context's table rows. Every failing check writes a lead and a list
 * of component names into lastErrorText and returns false. swapEntries and removeEntry keep the
 * methane markers on the same data while entries move.
 */
#include "measurement/core/calc/CalcChecks.h"

#include "base/Cp1251.h"

#include <utility>

namespace measurement {

namespace {

// Lists of misses: the first name directly, every further one after the separator.
void appendMiss(std::string& list, const std::string& name) {
    if (!list.empty()) list += calc_check_texts::kNameSeparator;
    list += name;
}

// Returns false so that callers can return the call directly.
bool fail(std::string& lastErrorText, std::string_view lead, const std::string& misses) {
    lastErrorText = std::string(lead) + misses;
    return false;
}

// Callers keep e nonnegative before indexing the fixed arrays with it.
std::size_t at(std::int32_t e) { return static_cast<std::size_t>(e); }

// A count outside 0..kMaxEntries would index past every per-entry array.
bool entryCountFits(std::int32_t count) { return count >= 0 && count <= kMaxEntries; }

// Only the first PeakCount names count; callers check the count first.
bool holdsName(const CALC_COMP_RECORD& record, const std::string& name) {
    for (std::int32_t j = 0; j < record.PeakCount; ++j)
        if (base::equalsIgnoreCase(record.CompNames[at(j)], name)) return true;
    return false;
}

bool validRow(std::int32_t t) { return t >= 0 && t < static_cast<std::int32_t>(kComponentCount); }

// Each entry of record 0 whose component lacks what `given` asks is listed under `lead`.
template <typename Given>
bool everyEntryHas(const CALC_CONTEXT& context, std::string& lastErrorText, std::string_view lead, Given given) {
    // With no records there is nothing to miss.
    if (context.CompRecords.empty()) return true;
    const CALC_COMP_RECORD& first = context.CompRecords.front();
    std::string misses;
    // Also bounded by kMaxEntries, so an unchecked count cannot read past TableIndex.
    for (std::int32_t e = 0; e < first.PeakCount && e < kMaxEntries; ++e) {
        // An entry whose row is -1 or past the table is listed as a miss.
        const std::int32_t t = context.TableIndex[at(e)];
        if (!validRow(t) || !given(static_cast<std::size_t>(t))) appendMiss(misses, first.CompNames[at(e)]);
    }
    if (!misses.empty()) return fail(lastErrorText, lead, misses);
    return true;
}

// After the walk by table index, two entries of the same component (methane measured on two
// channels) may still stand in each other's place; the merge needs every record's methane
// entries where record 0 has them.
void placeMethaneEntries(CALC_COMP_RECORD& record, const CALC_COMP_RECORD& first) {
    // Swaps only when the two entries are the same component. Example: record MethanePeak 5,
    // record 0's MethanePeak 3, both entries of row 0: entries 3 and 5 swap, and swapEntries moves
    // the marker to 3.
    const auto place = [&record](std::int32_t current, std::int32_t wanted) {
        if (current < 0 || wanted < 0 || current == wanted || current >= record.PeakCount || wanted >= record.PeakCount)
            return;
        if (record.TableIndex[at(current)] == record.TableIndex[at(wanted)]) swapEntries(record, current, wanted);
    };
    place(record.MethanePeak, first.MethanePeak);
    place(record.MethanePeak2, first.MethanePeak2);
}

}  // namespace

// For each row, the name is tried before the synonym, and the first row that matches wins.
std::int32_t findTableRow(const CALC_CONTEXT& context, std::string_view name) {
    const auto& table = *context.CompTable;
    for (std::size_t t = 0; t < kComponentCount; ++t) {
        const std::string& synonym = context.Synonyms[t];
        if (base::equalsIgnoreCase(name, table[t].Name) || (!synonym.empty() && base::equalsIgnoreCase(name, synonym)))
            return static_cast<std::int32_t>(t);
    }
    return -1;
}

bool CheckComposition(CALC_CONTEXT& context, std::string& lastErrorText) {
    using namespace calc_check_texts;
    auto& records = context.CompRecords;
    // No records gives the count message with no names listed.
    if (records.empty()) return fail(lastErrorText, kPeakCountDiffers, {});
    const CALC_COMP_RECORD& first = records.front();
    for (const CALC_COMP_RECORD& r : records)
        if (r.PeakCount != first.PeakCount || !entryCountFits(r.PeakCount))
            return fail(lastErrorText, kPeakCountDiffers, {});

    std::string misses;
    // A name is listed once for each record that lacks it, so a name missing from records 1 and 2
    // appears twice.
    for (std::int32_t e = 0; e < first.PeakCount; ++e)
        for (std::size_t r = 1; r < records.size(); ++r)
            if (!holdsName(records[r], first.CompNames[at(e)])) appendMiss(misses, first.CompNames[at(e)]);
    if (!misses.empty()) return fail(lastErrorText, kNamesDiffer, misses);

    // misses is empty here. An unknown name still stores -1 in the context's TableIndex before the
    // run is refused.
    for (std::int32_t e = 0; e < first.PeakCount; ++e) {
        const std::int32_t t = findTableRow(context, first.CompNames[at(e)]);
        context.TableIndex[at(e)] = t;
        if (t < 0) appendMiss(misses, first.CompNames[at(e)]);
    }
    if (!misses.empty()) return fail(lastErrorText, kNotInReference, misses);

    // Each record gets its own rows, which AlignEntries compares with record 0's.
    for (CALC_COMP_RECORD& r : records)
        for (std::int32_t e = 0; e < r.PeakCount; ++e)
            r.TableIndex[at(e)] = findTableRow(context, r.CompNames[at(e)]);
    return true;
}

bool AlignEntries(CALC_CONTEXT& context, std::string& lastErrorText) {
    auto& records = context.CompRecords;
    if (records.empty()) return true;
    const CALC_COMP_RECORD& first = records.front();
    std::string misses;
    for (std::size_t r = 1; r < records.size(); ++r) {
        CALC_COMP_RECORD& record = records[r];
        // Entries before j are in place, so one pass from the start orders the record; a
        // wanted component with no later entry ends the walk for this record.
        bool ordered = record.PeakCount == first.PeakCount && entryCountFits(record.PeakCount);
        // Example: record 0 rows [4,1,2], record [1,2,4]. At j=0 row 4 is found at k=2 and
        // swapped, giving [4,2,1]. At j=1 row 1 is found at k=2, giving [4,1,2].
        for (std::int32_t j = 0; ordered && j < record.PeakCount; ++j) {
            const std::int32_t wanted = context.TableIndex[at(j)];
            if (record.TableIndex[at(j)] == wanted) continue;
            std::int32_t k = j + 1;
            while (k < record.PeakCount && record.TableIndex[at(k)] != wanted)
                ++k;
            // Record 0's row at j has no later match in this record. Its name is listed and the
            // rest of the record is left as is.
            if (k == record.PeakCount) {
                appendMiss(misses, first.CompNames[at(j)]);
                ordered = false;
            } else {
                swapEntries(record, j, k);
            }
        }
        // The methane places are fixed only once the record has record 0's order.
        if (ordered) placeMethaneEntries(record, first);
    }
    if (!misses.empty()) return fail(lastErrorText, calc_check_texts::kNamesDiffer, misses);
    return true;
}

bool CheckMixtureConc(CALC_CONTEXT& context, std::string& lastErrorText) {
    return everyEntryHas(context, lastErrorText, calc_check_texts::kNoMixtureConc, [&context](std::size_t t) {
        // Oxygen and nitrogen are calibrated on mixtures 2 and 3 only.
        const bool air = t == 2 || t == 3;
        // A zero concentration counts as none given.
        return (air || context.MixConc1[t] != 0) && context.MixConc2[t] != 0 && context.MixConc3[t] != 0;
    });
}

bool CheckControlConc(CALC_CONTEXT& context, std::string& lastErrorText) {
    // A zero concentration counts as none given.
    return everyEntryHas(context, lastErrorText, calc_check_texts::kNoControlConc,
                         [&context](std::size_t t) { return context.ControlConc[t] != 0; });
}

void swapEntries(CALC_COMP_RECORD& record, std::int32_t a, std::int32_t b) {
    // An index outside the arrays changes nothing.
    if (a < 0 || b < 0 || a >= kMaxEntries || b >= kMaxEntries) return;
    using std::swap;
    swap(record.CompNames[at(a)], record.CompNames[at(b)]);
    swap(record.Conc[at(a)], record.Conc[at(b)]);
    swap(record.Area[at(a)], record.Area[at(b)]);
    swap(record.PointValue[at(a)], record.PointValue[at(b)]);
    swap(record.TableIndex[at(a)], record.TableIndex[at(b)]);
    // A marker on either entry moves with its data; a marker of -1 matches neither.
    for (std::int32_t* m : {&record.MethanePeak, &record.MethanePeak2}) {
        if (*m == a)
            *m = b;
        else if (*m == b)
            *m = a;
    }
}

void removeEntry(CALC_COMP_RECORD& record, std::int32_t e) {
    // Out-of-range counts or entries leave the record unchanged.
    if (!entryCountFits(record.PeakCount) || e < 0 || e >= record.PeakCount) return;
    const std::int32_t last = record.PeakCount - 1;
    for (std::int32_t i = e; i < last; ++i) {
        record.CompNames[at(i)] = std::move(record.CompNames[at(i + 1)]);
        record.Conc[at(i)] = record.Conc[at(i + 1)];
        record.Area[at(i)] = record.Area[at(i + 1)];
        record.PointValue[at(i)] = record.PointValue[at(i + 1)];
        record.TableIndex[at(i)] = record.TableIndex[at(i + 1)];
    }
    // The freed last slot is cleared so that no old data stays past PeakCount.
    record.CompNames[at(last)].clear();
    record.Conc[at(last)] = record.Area[at(last)] = record.PointValue[at(last)] = 0;
    record.TableIndex[at(last)] = 0;
    record.PeakCount = last;
    // The methane entries keep designating their own data.
    for (std::int32_t* m : {&record.MethanePeak, &record.MethanePeak2}) {
        // Example: removing entry 2 turns MethanePeak 5 into 4 and MethanePeak 2 into -1. A marker
        // of -1 stays -1, since e is at least 0.
        if (*m == e)
            *m = -1;
        else if (*m > e)
            --*m;
    }
}

}  // namespace measurement
