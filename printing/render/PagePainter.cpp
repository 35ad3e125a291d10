#include "printing/render/PagePainter.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "exchange/PrinterTables.h"
#include "printing/render/QtTextMeasurer.h"

namespace printing::render {

namespace {

QColor qColor(engine::Color c) { return QColor(c.r, c.g, c.b); }

QRectF qRect(const engine::Rect& r) { return QRectF(r.left, r.top, r.width, r.height); }

QString qText(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

double deviceDpi(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? device->logicalDpiY() : 96.0;
}

void paintFrame(QPainter& painter, const engine::Frame& frame, const QRectF& r) {
    if (frame.lines == 0) return;
    QPen pen(qColor(frame.color));
    pen.setWidthF(frame.width);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (frame.lines & engine::frame::Left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.lines & engine::frame::Top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.lines & engine::frame::Right) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.lines & engine::frame::Bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// The frames of a page's texts, drawn together once the texts are: a side two cells share
// is drawn once, and the sides along one line of a table are one rule. Each line drawn costs
// a printer or a PDF as much as a word of text.
class PageFrames {
public:
    void add(const engine::Frame& frame, const QRectF& r) {
        if (frame.lines == 0) return;
        std::vector<QLineF>& lines = byPen_[{frame.color.r, frame.color.g, frame.color.b, frame.width}];
        if (frame.lines & engine::frame::Left) lines.emplace_back(r.topLeft(), r.bottomLeft());
        if (frame.lines & engine::frame::Top) lines.emplace_back(r.topLeft(), r.topRight());
        if (frame.lines & engine::frame::Right) lines.emplace_back(r.topRight(), r.bottomRight());
        if (frame.lines & engine::frame::Bottom) lines.emplace_back(r.bottomLeft(), r.bottomRight());
    }

    void paint(QPainter& painter) const {
        for (const auto& [key, lines] : byPen_) {
            const auto& [r, g, b, width] = key;
            QPen pen(QColor(r, g, b));
            pen.setWidthF(width);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const std::vector<QLineF> joined = joinedLines(lines);
            painter.drawLines(joined.data(), static_cast<int>(joined.size()));
        }
    }

private:
    // Two ends closer than this are one point: a cell's right side is its left plus its width.
    static constexpr double kSame = 1e-6;

    // The horizontal lines of one height and the vertical ones of one place joined where they
    // overlap or meet (square caps cover the same then); any other line as it is.
    static std::vector<QLineF> joinedLines(const std::vector<QLineF>& lines) {
        std::vector<QLineF> across, down, joined;
        for (const QLineF& l : lines) {
            if (std::abs(l.y1() - l.y2()) < kSame)
                across.emplace_back(std::min(l.x1(), l.x2()), l.y1(), std::max(l.x1(), l.x2()), l.y1());
            else if (std::abs(l.x1() - l.x2()) < kSame)
                down.emplace_back(l.x1(), std::min(l.y1(), l.y2()), l.x1(), std::max(l.y1(), l.y2()));
            else
                joined.push_back(l);
        }
        // Across: by height, then from the left; down: by place, then from the top.
        const auto join = [&joined](std::vector<QLineF>& run, auto level, auto from, auto to, auto make) {
            std::sort(run.begin(), run.end(), [&](const QLineF& a, const QLineF& b) {
                return std::abs(level(a) - level(b)) >= kSame ? level(a) < level(b) : from(a) < from(b);
            });
            for (std::size_t i = 0; i < run.size();) {
                double start = from(run[i]), end = to(run[i]);
                const double at = level(run[i]);
                for (++i; i < run.size() && std::abs(level(run[i]) - at) < kSame && from(run[i]) <= end + kSame; ++i)
                    end = std::max(end, to(run[i]));
                joined.push_back(make(at, start, end));
            }
        };
        join(
            across, [](const QLineF& l) { return l.y1(); }, [](const QLineF& l) { return l.x1(); },
            [](const QLineF& l) { return l.x2(); }, [](double y, double a, double b) { return QLineF(a, y, b, y); });
        join(
            down, [](const QLineF& l) { return l.x1(); }, [](const QLineF& l) { return l.y1(); },
            [](const QLineF& l) { return l.y2(); }, [](double x, double a, double b) { return QLineF(x, a, x, b); });
        return joined;
    }

    std::map<std::tuple<int, int, int, double>, std::vector<QLineF>> byPen_;
};

// The Qt fonts of a page's texts, each made once: a font made anew is looked up in Qt's font
// cache at every text, one kept finds its glyphs at once.
class PageFonts {
public:
    explicit PageFonts(double dpi) : dpi_(dpi) {}

    const QFont& of(const engine::FontSpec& font) {
        auto key = std::make_tuple(font.family, font.height, font.bold, font.italic, font.underline);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) it = fonts_.emplace(std::move(key), qtFontOf(font, dpi_)).first;
        return it->second;
    }

private:
    double dpi_;
    std::map<std::tuple<std::string, double, bool, bool, bool>, QFont> fonts_;
};

void paintText(QPainter& painter, const engine::PreparedText& t, PageFonts& fonts, PageFrames& frames) {
    const QRectF r = qRect(t.rect);
    bool overflows = false;
    for (const engine::PreparedTextLine& line : t.lines)
        overflows = overflows || line.top < 0 || line.top + t.lineHeight > t.rect.height + 1e-6 || line.x < 0 ||
                    line.x + line.width > t.rect.width + 1e-6;
    painter.save();
    // Text beyond its memo is cut off at the memo's edges.
    if (overflows) painter.setClipRect(r, Qt::IntersectClip);
    painter.setFont(fonts.of(t.font));
    painter.setPen(qColor(t.font.color));
    for (const engine::PreparedTextLine& line : t.lines)
        if (!line.text.empty())
            painter.drawText(QPointF(t.rect.left + line.x, t.rect.top + line.baseline), qText(line.text));
    painter.restore();
    frames.add(t.frame, r);
}

// A picture of the text: its PNG or JPEG data, or an empty frame of its size.
void paintPicture(QPainter& painter, const engine::PreparedRichRun& run, const QRectF& r, PictureCache& pictures) {
    if (const QImage& image = pictures.imageOf(*run.picture); !image.isNull()) {
        painter.drawImage(r, image);
        return;
    }
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
}

// Lines of rich text whose tops lie from `top` down; a table row's cells are filled and
// framed under their own lines.
void paintRichLines(QPainter& painter, const std::vector<engine::PreparedRichLine>& lines, double left, double top,
                    PageFonts& fonts, PictureCache& pictures) {
    for (const engine::PreparedRichLine& line : lines) {
        for (const engine::PreparedRichCell& cell : line.cells) {
            const QRectF r(left + cell.left, top + line.top, cell.width, line.height);
            if (cell.shading) painter.fillRect(r, qColor(*cell.shading));
            engine::Frame frame;
            frame.width = 0.67;  // half a point, as the block's writers draw a thin frame
            frame.lines = (cell.borderLeft ? engine::frame::Left : 0) | (cell.borderTop ? engine::frame::Top : 0) |
                          (cell.borderRight ? engine::frame::Right : 0) |
                          (cell.borderBottom ? engine::frame::Bottom : 0);
            paintFrame(painter, frame, r);
            paintRichLines(painter, cell.lines, left, top + line.top, fonts, pictures);
        }
        for (const engine::PreparedRichRun& run : line.runs) {
            if (run.picture) {
                paintPicture(painter, run,
                             QRectF(left + run.x, top + line.baseline - run.height, run.width, run.height), pictures);
                continue;
            }
            painter.setFont(fonts.of(run.font));
            painter.setPen(qColor(run.font.color));
            painter.drawText(QPointF(left + run.x, top + line.baseline), qText(run.text));
        }
    }
}

void paintRich(QPainter& painter, const engine::PreparedRich& rich, PageFonts& fonts, PictureCache& pictures) {
    painter.save();
    painter.setClipRect(qRect(rich.rect), Qt::IntersectClip);
    paintRichLines(painter, rich.lines, rich.rect.left, rich.rect.top, fonts, pictures);
    painter.restore();
}

// The fills of a page's texts, each run of fills of one colour drawn as one path: for a PDF,
// one rectangle each instead of a fill with its own pen and brush set and reset around it.
class PageFills {
public:
    explicit PageFills(QPainter& painter) : painter_(painter) {}
    ~PageFills() { flush(); }
    PageFills(const PageFills&) = delete;
    PageFills& operator=(const PageFills&) = delete;

    void add(const QRectF& r, const QColor& color) {
        if (!run_.empty() && color != color_) flush();
        color_ = color;
        run_.push_back(r);
    }
    // Draws the fills held so far.
    void flush() {
        if (run_.empty()) return;
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(color_);
        painter_.drawRects(run_.data(), static_cast<int>(run_.size()));
        painter_.restore();
        run_.clear();
    }

private:
    QPainter& painter_;
    QColor color_;
    std::vector<QRectF> run_;
};

void paintGradient(QPainter& painter, const engine::PreparedGradient& g) {
    const QRectF r = qRect(g.rect);
    QLinearGradient gradient(r.topLeft(), g.style == engine::GradientStyle::Horizontal ? r.topRight() : r.bottomLeft());
    gradient.setColorAt(0, qColor(g.startColor));
    gradient.setColorAt(1, qColor(g.endColor));
    painter.fillRect(r, gradient);
}

}  // namespace

void paintPreparedPage(QPainter& painter, const engine::PreparedPage& page, bool fillsTogether,
                       PictureCache* pictures) {
    PageFonts fonts(deviceDpi(painter));
    PictureCache pagePictures;
    if (!pictures) pictures = &pagePictures;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Backgrounds first: a memo's fill never covers the frame of the memo above it.
    {
        PageFills fills(painter);
        for (const engine::PreparedBand& band : page.bands)
            for (const engine::PreparedObject& object : band.objects) {
                if (const auto* t = std::get_if<engine::PreparedText>(&object); t && t->fill) {
                    if (fillsTogether)
                        fills.add(qRect(t->rect), qColor(*t->fill));
                    else
                        painter.fillRect(qRect(t->rect), qColor(*t->fill));
                } else if (const auto* g = std::get_if<engine::PreparedGradient>(&object)) {
                    fills.flush();
                    paintGradient(painter, *g);
                }
            }
    }
    PageFrames frames;
    for (const engine::PreparedBand& band : page.bands)
        for (const engine::PreparedObject& object : band.objects) {
            if (const auto* t = std::get_if<engine::PreparedText>(&object))
                paintText(painter, *t, fonts, frames);
            else if (const auto* rich = std::get_if<engine::PreparedRich>(&object))
                paintRich(painter, *rich, fonts, *pictures);
        }
    frames.paint(painter);
    painter.restore();
}

void paintPreparedPageOn(QPainter& painter, const engine::PreparedPage& page, bool fillsTogether,
                         PictureCache* pictures) {
    painter.save();
    const QPaintDevice* device = painter.device();
    const double dpiX = device ? device->logicalDpiX() : engine::kUnitsPerInch;
    painter.scale(dpiX / engine::kUnitsPerInch, deviceDpi(painter) / engine::kUnitsPerInch);
    paintPreparedPage(painter, page, fillsTogether, pictures);
    painter.restore();
}

void paintPreparedPageFitted(QPainter& painter, const engine::PreparedPage& page, const QRectF& area,
                             bool fillsTogether, PictureCache* pictures) {
    const QPaintDevice* device = painter.device();
    const double dpiX = device ? device->logicalDpiX() : engine::kUnitsPerInch;
    const double dpiY = deviceDpi(painter);
    const double width = page.widthUnits() * dpiX / engine::kUnitsPerInch;
    const double height = page.heightUnits() * dpiY / engine::kUnitsPerInch;
    if (width <= 0 || height <= 0 || area.isEmpty()) return;
    const double k = std::min(area.width() / width, area.height() / height);
    painter.save();
    painter.translate(area.center() - QPointF(width * k / 2, height * k / 2));
    painter.scale(k * dpiX / engine::kUnitsPerInch, k * dpiY / engine::kUnitsPerInch);
    paintPreparedPage(painter, page, fillsTogether, pictures);
    painter.restore();
}

QRectF printableAreaPixels(const QPageLayout& sheet, int resolution) {
    // The sheet less the margins the device cannot print on; in full-page mode the layout's
    // own margins are nought, the device's minimum ones are still known.
    const QPageLayout printable(sheet.pageSize(), sheet.orientation(), sheet.minimumMargins(), sheet.units());
    return QRectF(printable.paintRectPixels(resolution));
}

bool sheetIsThePage(const QPageLayout& sheet, const engine::PageFormat& format) {
    // Half a millimetre: the sizes of a paper code and of the page's own millimetres.
    constexpr double kSameMm = 0.5;
    const QSizeF sheetMm = sheet.fullRect(QPageLayout::Millimeter).size();
    const double mmPerUnit = 25.4 / engine::kUnitsPerInch;
    return std::abs(sheetMm.width() - format.widthUnits() * mmPerUnit) < kSameMm &&
           std::abs(sheetMm.height() - format.heightUnits() * mmPerUnit) < kSameMm;
}

QPageSize pageSizeOf(std::int16_t devModeCode, double widthMm, double lengthMm) {
    if (const std::optional<exchange::devmode::PaperSize> known = exchange::devmode::paperOfCode(devModeCode))
        return QPageSize(QSizeF(known->width / 10.0, known->length / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter);
}

QPageLayout pageLayoutOf(const engine::PageFormat& format, const std::optional<QPageSize>& paper) {
    return QPageLayout(
        paper ? *paper : pageSizeOf(static_cast<std::int16_t>(format.paperSize), format.paperWidth, format.paperHeight),
        format.orientation == engine::Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool paintPages(QPagedPaintDevice& device, const engine::PreparedReport& report, std::size_t first, std::size_t last,
                const std::optional<QPageSize>& paper, engine::WorkProgress* progress, bool fillsTogether) {
    last = std::min(last, report.pages.size());
    if (first >= last) return true;
    device.setPageLayout(pageLayoutOf(report.pages[first].format, paper));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // A picture drawn on many pages is decoded once, and a PDF holds it once.
    PictureCache pictures;
    for (std::size_t i = first; i < last; ++i) {
        if (progress && !progress->Page(static_cast<int>(i - first + 1), static_cast<int>(last - first))) {
            painter.end();
            return false;
        }
        if (i > first) {
            device.setPageLayout(pageLayoutOf(report.pages[i].format, paper));
            if (!device.newPage()) {
                painter.end();
                return false;
            }
        }
        // A sheet other than the page's takes the whole page, scaled down or up to what the
        // device can print on: nothing of it is cut off.
        const QPageLayout sheet = device.pageLayout();
        if (sheetIsThePage(sheet, report.pages[i].format))
            paintPreparedPageOn(painter, report.pages[i], fillsTogether, &pictures);
        else
            paintPreparedPageFitted(painter, report.pages[i], printableAreaPixels(sheet, device.logicalDpiX()),
                                    fillsTogether, &pictures);
    }
    return painter.end();
}

}  // namespace printing::render
