#pragma once
// The exports of the prepared pages that need no Qt: formats 0, 2, 3, 4 and 5.

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"
#include "printing/export/ExportWriters.h"
#include "printing/job/PrintJobData.h"

namespace printing {

// Registers the writers of these formats.
void registerReportExports(ExportWriters& writers);

}  // namespace printing
