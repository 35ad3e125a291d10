#pragma once
// Where every export puts its file: written beside the target under a temporary name (or
// none), flushed, and renamed over the target only when whole. A failed export leaves
// neither a partial file nor a temporary one, and an older file of that name as it was.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/Result.h"

namespace printing {

base::Result writeExportFile(const std::string& path, std::span<const std::uint8_t> bytes);
base::Result writeExportFile(const std::string& path, std::string_view bytes);

}  // namespace printing
