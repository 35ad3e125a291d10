#pragma once
// Lays a workbook out as the BIFF8 Workbook stream: the globals substream (fonts, XFs,
// sheet list, shared strings) followed by one worksheet substream per sheet.

#include <cstdint>
#include <vector>

namespace printing {

class Workbook;

std::vector<std::uint8_t> writeWorkbookStream(const Workbook& book);

// BIFF font index of an entry of the font list: BIFF has no font 4.
std::uint16_t biffFontIndex(int fontListIndex);
// BIFF XF index of an entry of the format list: the 15 style XFs come first.
std::uint16_t biffXfIndex(int formatListIndex);

}  // namespace printing
