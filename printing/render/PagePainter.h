#pragma once
// The one painter of prepared pages: printer, preview and PDF all draw through it.

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cstdint>
#include <optional>

#include "printing/engine/PreparedReport.h"
#include "printing/engine/WorkProgress.h"
#include "printing/render/PictureCache.h"

namespace printing::render {

// Paints a page in layout units. The painter's transform maps layout units onto the
// device (paintPreparedPageOn sets that up for a whole device page); fonts are sized for
// the device's resolution, so text comes out at its character height in layout units. With
// `fillsTogether`, the texts' fills of one colour that follow one another are drawn as one
// path (the same fills; for a PDF, fewer operators); otherwise each is drawn on its own. The
// pictures of rich text come from `pictures` (decoded once there for every page painted
// with it), or are decoded for this page alone.
void paintPreparedPage(QPainter& painter, const engine::PreparedPage& page, bool fillsTogether = false,
                       PictureCache* pictures = nullptr);

// Scales the painter so that the page's sheet fills the device page (at its resolution,
// from the device's top left corner), then paints it.
void paintPreparedPageOn(QPainter& painter, const engine::PreparedPage& page, bool fillsTogether = false,
                         PictureCache* pictures = nullptr);

// Paints the whole page into `area` (device pixels), scaled keeping its proportions and
// centred there: a page on a sheet other than its own ("fit to page").
void paintPreparedPageFitted(QPainter& painter, const engine::PreparedPage& page, const QRectF& area,
                             bool fillsTogether = false, PictureCache* pictures = nullptr);

// What of the sheet a device can print on, in pixels at `resolution` from the sheet's corner.
QRectF printableAreaPixels(const QPageLayout& sheet, int resolution);
// Whether the sheet is the page's own (same size as the page, turned as it).
bool sheetIsThePage(const QPageLayout& sheet, const engine::PageFormat& format);

// The Qt sheet of a paper: the standard sheet of a DEVMODE code the system knows, otherwise
// the size given (millimetres, portrait).
QPageSize pageSizeOf(std::int16_t devModeCode, double widthMm, double lengthMm);
// A page's sheet, turned as the page is, without margins; on `paper` instead when given.
QPageLayout pageLayoutOf(const engine::PageFormat& format, const std::optional<QPageSize>& paper = std::nullopt);

// Paints pages [first, last) of the report onto a paged device (a PDF writer, a printer),
// each picture decoded once for them all, each page on its own sheet or on `paper`; a page on a sheet other than its
// own is fitted to the sheet's printable area. False when the device cannot be painted on or refuses a page. `progress`
// is told of each page before it is painted; a cancel ends the painting as a failure. `fillsTogether` as for
// paintPreparedPage.
bool paintPages(QPagedPaintDevice& device, const engine::PreparedReport& report, std::size_t first, std::size_t last,
                const std::optional<QPageSize>& paper = std::nullopt, engine::WorkProgress* progress = nullptr,
                bool fillsTogether = false);

}  // namespace printing::render
