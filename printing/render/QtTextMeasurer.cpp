/*
 * Measures report text with the same unhinted, outline-preferring Qt fonts the painter draws with.
 * For each family, bold, italic and underline combination, metrics are read once at a fixed
 * 1000-pixel reference size and cached. metrics and width scale those reference values linearly by
 * the requested height, so one cached QFontMetricsF serves every height. qtFontOf builds the
 * drawing font and converts a layout height into a point size for a given device dpi.
 */
#include "printing/render/QtTextMeasurer.h"

#include <QFontMetricsF>
#include <QString>

namespace printing::render {

namespace {

constexpr int kReferencePixels = 1000;

QFont baseFont(const engine::FontSpec& font) {
    QFont f(QString::fromStdString(font.family));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

}  // namespace

QFont qtFontOf(const engine::FontSpec& font, double dpi) {
    QFont f = baseFont(font);
    // For example, a height of 12 at 96 dpi gives 9 points.
    f.setPointSizeF(font.height * 72.0 / dpi);
    return f;
}

QtTextMeasurer::QtTextMeasurer() = default;
QtTextMeasurer::~QtTextMeasurer() = default;

const QFontMetricsF& QtTextMeasurer::reference(const engine::FontSpec& font) {
    // Height is not part of the key, because every entry is measured at the reference size and
    // scaled afterwards.
    auto key = std::make_tuple(font.family, font.bold, font.italic, font.underline);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        QFont f = baseFont(font);
        f.setPixelSize(kReferencePixels);
        it = cache_.emplace(std::move(key), std::make_unique<QFontMetricsF>(f)).first;
    }
    return *it->second;
}

engine::FontMetrics QtTextMeasurer::metrics(const engine::FontSpec& font) {
    const QFontMetricsF& m = reference(font);
    const double k = font.height / kReferencePixels;
    return {m.ascent() * k, m.descent() * k, m.lineSpacing() * k};
}

double QtTextMeasurer::width(const engine::FontSpec& font, std::string_view text) {
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Multiplying before dividing keeps the scale exact; for example, an advance of 5000 reference
    // pixels at height 12 gives 60.
    return reference(font).horizontalAdvance(s) * font.height / kReferencePixels;
}

}  // namespace printing::render
