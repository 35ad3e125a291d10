#pragma once
// Reading and writing "statedravik.dat" in the program folder.

#include <optional>
#include <string>

#include "base/Result.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/program/ProgramContext.h"

namespace measurement {

enum class StateFileOutcome {
    Read,               // the current layout was read (as far as the file holds it)
    Created,            // no file: created with the defaults
    OldLayoutReplaced,  // an older layout: replaced by the defaults (OldLayoutFound)
    Unavailable,        // neither readable for writing nor creatable: the run goes on the defaults
};

std::string stateFilePath(const ProgramContext& ctx);

// Fills ctx.StateImage (created by CreateWorkObjects) from the file or the defaults and
// leaves the current header in it; sets OldLayoutFound, HelpFilePath and the error sound
// path. The header's sizes are bounded, so no read leaves the file or its record, and the
// stored values are brought into their ranges (StateImage::repairStoredValues). An existing
// file that cannot be opened is never emptied or replaced.
StateFileOutcome ReadStateFile(ProgramContext& ctx);

// The image ReadStateFile reads from the file at `path` when it holds the current layout,
// read without creating, replacing or changing anything (the main window's early scans look
// at it before the program has read it); nothing where ReadStateFile would not read it: no
// file, an older layout, or a file that may not be opened for reading and writing.
std::optional<StateImage> readStoredStateImage(const std::string& path);

// Writes the 4452 bytes of the image over the start of the existing file (never creates it,
// never shortens it), by replacing the file whole: a failure leaves it as it was. A success
// only when every byte was written.
base::Result WriteStateFile(const ProgramContext& ctx);

}  // namespace measurement
