#pragma once
// What a report takes its values from: the report's variables, its user data sets (a
// record count each; moving to a record sets the variables of that record) and the
// report's handler that sees every object right before it prints. The report module
// implements it; the engine knows nothing else of it.

#include <optional>
#include <string_view>

#include "printing/engine/Layout.h"
#include "printing/engine/Value.h"

namespace printing::engine {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    // The records of a data set by its user name; nothing for a set the report lacks.
    virtual std::optional<int> RecordCount(std::string_view dataSet) = 0;
    // Moves the data set to a record (0-based) before the band bound to it prints it.
    virtual void selectRecord(std::string_view dataSet, int record) = 0;
    // A report variable's value; nothing for a name the report does not list.
    virtual std::optional<Value> variable(std::string_view name) = 0;
    // The report's OnBeforePrint: may change the object (text, look, visibility, content)
    // for this print and those after it.
    virtual void BeforePrint(ReportObject& object) = 0;
};

}  // namespace printing::engine
