#pragma once
// The measurement program's command line. The acquisition station starts the program with
// "/N=" and the instrument digit, optionally "/R" and "/A", and last "/F=" with the
// chromatogram path; everything after "/F=" to the end of the line is the path.

#include <string>
#include <string_view>
#include <vector>

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// The arguments after the program name, joined with single blanks.
std::string JoinCommandLine(const std::vector<std::string>& args);
std::string JoinCommandLine(int argc, const char* const* argv);

// The name a chromatogram is calculated and reported under: a path whose extension (dot
// included) is longer than 4 characters loses its last character, so ".chr3" becomes ".chr".
std::string CalcPathOf(std::string_view chromPath);

// Reads ctx.CommandLineText; sets InstrumentIndex, AutoMode, AfterAnalysis,
// AdditionalAnalysis, ChromPaths and CalcPaths. Options are case-sensitive and are
// searched only in the part before "/F=", so a path holding "/R", "/A" or "/N=" switches
// nothing on.
void ParseCommandLine(ProgramContext& ctx);

}  // namespace measurement
