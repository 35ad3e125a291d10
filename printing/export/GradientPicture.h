#pragma once
// The picture of a gradient view as a PNG file, a pixel per layout unit (96 to the inch):
// the HTML export shows gradients as pictures.

#include <cstdint>
#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing {

// Pictures are at most this many pixels a side.
inline constexpr int kMaxPictureSide = 10000;

std::vector<std::uint8_t> gradientPng(const engine::PreparedGradient& gradient);

}  // namespace printing
