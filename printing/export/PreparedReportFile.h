#pragma once
// The prepared-report file of the preview's save and load buttons and of export format 0.

#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"

namespace printing {

// Saves the prepared pages, written whole or not at all.
base::Result savePreparedReport(const engine::PreparedReport& report, const std::string& path);
// Loads prepared pages saved before; `out` changes only when the file was read whole.
base::Result loadPreparedReport(const std::string& path, engine::PreparedReport& out);

}  // namespace printing
