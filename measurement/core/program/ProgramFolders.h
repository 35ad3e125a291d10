#pragma once
// The folders the program keeps under its program folder.

#include <string>
#include <vector>

#include "measurement/core/program/ProgramContext.h"

namespace measurement {

// The folders CreateProgramFolders makes, in its order: "Reports_Dravik",
// "Journals_Dravik", "Print", then "Reports_Dravik/Report<n>" and "Journals_Dravik/Journal<n>"
// for n = 1..InstrumentCount (bounded to 1..8).
std::vector<std::string> programFolderPaths(const ProgramContext& ctx);

// Creates each folder that is missing; one that cannot be created is passed over.
void CreateProgramFolders(const ProgramContext& ctx);

// Names the folder where writes in place keep their copies ("Recovery_Dravik", made when
// first needed) and puts back what a killed run of the program left unfinished there. Runs
// first, before any file is read.
void prepareWriteRecovery(const std::string& exeFolder);

}  // namespace measurement
