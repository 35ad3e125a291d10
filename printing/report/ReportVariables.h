#pragma once
// The variables of one stored report: named values, grouped under category entries (names
// that begin with a blank). Text values are expressions of the report pack (a quoted
// literal once the program sets them), flags Boolean values, reference-data numbers
// floating-point values.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "printing/engine/Graphics.h"

namespace printing {

// An expression text, a Boolean or a floating-point number; categories hold no value.
using ReportValue = std::variant<std::monostate, std::string, bool, double>;

struct ReportVariable {
    std::string name;
    ReportValue value;
    bool isCategory() const { return !name.empty() && name.front() == ' '; }
};

class ReportVariables {
public:
    void addCategory(std::string name);
    // Sets an existing variable; a name the list does not hold is added at its end.
    void Set(std::string_view name, ReportValue value);
    const ReportValue* find(std::string_view name) const;
    const std::vector<ReportVariable>& items() const { return items_; }

private:
    std::vector<ReportVariable> items_;
};

// A user data set: its only content is a record count, which decides how often the bands
// bound to it print (0 hides them).
struct UserDataSet {
    std::string Name;      // component name
    std::string UserName;  // the name the layouts use
    int RecordCount = 0;
};

// The band visibility rule: one record when the flag is set, none otherwise.
void SetDataSetVisible(UserDataSet& dataSet, bool flag);

// One of the four stored reports, as far as the job fills it.
struct PrintReport {
    std::string Name;
    ReportVariables Variables;
    std::vector<std::string> DataSets;  // component names of the data sets it lists
    // The orientation the printer settings give its report page; unset keeps the design's.
    std::optional<engine::Orientation> PageOrientation;
};

}  // namespace printing
