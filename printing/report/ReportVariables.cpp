/*
 * Keeps a report's variables as one ordered list searched by exact name, so design order and
 * category grouping survive updates. Also maps a flag to a data set's record count.
 */
#include "printing/report/ReportVariables.h"

#include <algorithm>

namespace printing {

// Appended without a duplicate check; the entry holds no value.
void ReportVariables::addCategory(std::string name) { items_.push_back({std::move(name), std::monostate{}}); }

void ReportVariables::Set(std::string_view name, ReportValue value) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const ReportVariable& v) { return v.name == name; });
    if (it != items_.end())
        it->value = std::move(value);
    else
        items_.push_back({std::string(name), std::move(value)});
}

const ReportValue* ReportVariables::find(std::string_view name) const {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const ReportVariable& v) { return v.name == name; });
    return it == items_.end() ? nullptr : &it->value;
}

void SetDataSetVisible(UserDataSet& dataSet, bool flag) { dataSet.RecordCount = flag ? 1 : 0; }

}  // namespace printing
