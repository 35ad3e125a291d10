/*
 * Answers from the inner measurer are cached per font key (family, height and the three styles).
 * Metrics are asked for once per key. Widths are kept per distinct text, and one counter covers
 * the widths of all fonts together.
 */
#include "printing/engine/MeasureCache.h"

namespace printing::engine {

MeasureCache::Font& MeasureCache::fontOf(const FontSpec& font) {
    return fonts_[std::make_tuple(font.family, font.height, font.bold, font.italic, font.underline)];
}

FontMetrics MeasureCache::metrics(const FontSpec& font) {
    Font& f = fontOf(font);
    if (!f.hasMetrics) {
        f.metrics = inner_.metrics(font);
        f.hasMetrics = true;
    }
    return f.metrics;
}

double MeasureCache::width(const FontSpec& font, std::string_view text) {
    Font& f = fontOf(font);
    if (const auto it = f.widths.find(text); it != f.widths.end()) return it->second;
    const double width = inner_.width(font, text);
    // At the limit every font's widths are dropped at once and the count restarts. Metrics
    // survive, and the new width is stored after the flush.
    if (entries_ >= kMaxEntries) {
        for (auto& [key, other] : fonts_)
            other.widths.clear();
        entries_ = 0;
    }
    f.widths.emplace(std::string(text), width);
    ++entries_;
    return width;
}

}  // namespace printing::engine
