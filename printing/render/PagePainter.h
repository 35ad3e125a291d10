#pragma once
// The one painter of prepared pages: printer, preview and PDF all draw through it.

#include <QPainter>

#include "printing/engine/PreparedReport.h"

namespace printing::render {

// Paints a page in layout units. The painter's transform maps layout units onto the
// device (PaintPreparedPageOn sets that up for a whole device page); fonts are sized for
// the device's resolution, so text comes out at its character height in layout units.
void PaintPreparedPage(QPainter& painter, const engine::PreparedPage& page);

// Scales the painter so that the page's sheet fills the device page (at its resolution,
// from the device's top left corner), then paints it.
void PaintPreparedPageOn(QPainter& painter, const engine::PreparedPage& page);

}  // namespace printing::render
