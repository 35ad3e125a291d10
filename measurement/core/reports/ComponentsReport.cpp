#include "measurement/core/reports/ComponentsReport.h"

#include "measurement/core/common/ProgramTexts.h"

namespace measurement {

ComponentsReportInput componentsReportOf(const ReferenceData& data) {
    ComponentsReportInput input;
    // The table rows go over byte for byte, as their own records hold them.
    for (std::size_t i = 0; i < kComponentCount; ++i)
        input.components[i] = exchange::INFORM_COMPONENT_REF::read(componentRefRecord(ComponentTable[i]).view());
    input.synonyms = data.SynonymList;
    input.mixConc = data.MixConcArray;
    return input;
}

exchange::INFORM_REPORT_COMPONENTS buildComponentsReport(const ComponentsReportInput& input) {
    using R = exchange::INFORM_REPORT_COMPONENTS;
    R report;
    report.VersionProgram = std::string(texts::kVersion);
    report.CompCount = R::kComponents;
    report.Components = input.components;
    for (std::size_t i = 0; i < R::kComponents; ++i) {
        // The record keeps at most 24 characters; toRecord() cuts a longer synonym.
        if (i < input.synonyms.size()) report.Synonyms[i] = input.synonyms[i];
        for (std::size_t m = 0; m < R::kMixtures; ++m)
            report.MixConc[m][i] = input.mixConc[m * R::kComponents + i];
    }
    return report;
}

}  // namespace measurement
