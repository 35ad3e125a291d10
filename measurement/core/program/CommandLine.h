#pragma once
// The measurement program's command line. The acquisition station starts the program with
// "/N=" and the instrument digit, optionally "/R" and "/A", and last "/F=" with the
// chromatogram path; everything after "/F=" to the end of the line is the path.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// What the command line asks for, parsed once from the arguments. The line is the
// arguments joined with single blanks: options count only before "/F=" (case-sensitive,
// first occurrence), and everything after "/F=" is the path, blanks included.
struct RunRequest {
    std::optional<std::int32_t> instrumentIndex;  // "/N=" followed by a digit 0..7
    bool automatic = false;                       // "/F=" was given
    std::string chromPath;                        // the given chromatogram, as found on disk
    bool afterAnalysis = false;                   // "/R" together with "/F="
    bool additionalAnalysis = false;              // "/A" together with "/R"
};

// The arguments after the program name.
RunRequest parseRunRequest(const std::vector<std::string>& args);

// The name a chromatogram is calculated and reported under: a path whose extension (dot
// included) is longer than 4 characters loses its last character, so ".chr3" becomes ".chr".
std::string calcPathOf(std::string_view chromPath);

// The request into the process-wide values: InstrumentIndex (only when the request names
// one), AutoMode, AfterAnalysis, AdditionalAnalysis, and entry 0 of ChromPaths and CalcPaths.
void applyRunRequest(ProgramContext& ctx, const RunRequest& request);

}  // namespace measurement
