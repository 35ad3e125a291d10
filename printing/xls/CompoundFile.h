#pragma once
// A Compound File (OLE2 structured storage, version 3, 512-byte sectors) holding one
// stream under the root storage: the container of an Excel 97 workbook.

#include <cstdint>
#include <string>
#include <vector>

namespace printing {

// The stream is stored in regular sectors. A stream shorter than the mini stream cut-off
// (4096 bytes) would belong in the mini stream, so it is padded with zero bytes to 4096;
// readers of the Workbook stream stop at its last EOF record and ignore the padding.
std::vector<std::uint8_t> buildCompoundFile(const std::u16string& streamName, std::vector<std::uint8_t> stream);

}  // namespace printing
