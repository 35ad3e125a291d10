#pragma once
// Export format 5, the OpenDocument spreadsheet: one sheet per page, the cells placed as in
// the spreadsheet export (SheetGrid) with the objects' fonts, alignment, frames and
// background colours, the gradients as PNG pictures behind them; page headers and footers
// left out, no page breaks. The package holds "mimetype" first and uncompressed, the
// manifest, content, styles and meta, and the pictures in Pictures/.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"

namespace printing {

base::Result buildOdsPackage(const engine::PreparedReport& report, std::vector<std::uint8_t>& out);

// Written whole or not at all.
base::Result exportOds(const engine::PreparedReport& report, const std::string& path);

}  // namespace printing
