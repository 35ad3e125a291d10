#pragma once
// The measurement program's command line. The acquisition station starts the program with
// "/N=" and the instrument digit, optionally "/R" and "/A", and last "/F=" with the
// chromatogram path; everything after "/F=" to the end of the line is the path.

#include <string>
#include <vector>

#include "measurement/core/ProgramContext.h"

namespace measurement {

// The arguments after the program name, joined with single blanks.
std::string JoinCommandLine(const std::vector<std::string>& args);
std::string JoinCommandLine(int argc, const char* const* argv);

// Reads ctx.CommandLineText; sets InstrumentIndex, AutoMode, AfterAnalysis,
// AdditionalAnalysis, ChromPaths and CalcPaths. Options are case-sensitive and are
// searched only in the part before "/F=", so a path holding "/R", "/A" or "/N=" switches
// nothing on.
void ParseCommandLine(ProgramContext& ctx);

}  // namespace measurement
