#pragma once
// Text measured with Qt's fonts: the same fonts, unhinted, that the painter draws with.

#include <QFont>
#include <map>
#include <memory>
#include <tuple>

#include "printing/engine/TextMeasurer.h"

class QFontMetricsF;

namespace printing::render {

// The Qt font of a report font for a device of `dpi` dots per inch, when the painter maps
// one layout unit onto dpi / 96 device dots (Qt converts point sizes by the device's dpi).
QFont qtFontOf(const engine::FontSpec& font, double dpi);

class QtTextMeasurer : public engine::TextMeasurer {
public:
    QtTextMeasurer();
    ~QtTextMeasurer() override;
    engine::FontMetrics metrics(const engine::FontSpec& font) override;
    double width(const engine::FontSpec& font, std::string_view text) override;

private:
    // Metrics at a large reference size, scaled: unhinted advances grow linearly.
    const QFontMetricsF& reference(const engine::FontSpec& font);
    std::map<std::tuple<std::string, bool, bool, bool>, std::unique_ptr<QFontMetricsF>> cache_;
};

}  // namespace printing::render
