#pragma once
// The reference-data report: the procedure's component table with the laboratory's
// synonyms and mixture concentrations, as the printing program prints it.

#include <array>
#include <string>
#include <vector>

#include "exchange/PrintJobRecords.h"
#include "measurement/core/calc/ReferenceData.h"

namespace measurement {

struct ComponentsReportInput {
    // The seven rows of the component table, in table order.
    std::array<exchange::INFORM_COMPONENT_REF, exchange::INFORM_REPORT_COMPONENTS::kComponents> components{};
    // The working synonyms, line i for component i; missing lines are empty.
    std::vector<std::string> synonyms;
    // The working concentrations: entry m * 7 + i is component i in mixture m (0..2 the
    // calibration mixtures, 3 the control mixture), volume ppm.
    std::array<double, 28> mixConc{};
};

// The report's input as the program holds it: the component table and the working
// reference data (SynonymList, MixConcArray) as last taken over.
ComponentsReportInput componentsReportOf(const ReferenceData& data);

exchange::INFORM_REPORT_COMPONENTS buildComponentsReport(const ComponentsReportInput& input);

}  // namespace measurement
