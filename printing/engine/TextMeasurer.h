#pragma once
// How wide a text is and how tall its lines are, in layout units. The engine breaks and
// places every line by it; the outputs measure with the same fonts they draw with.

#include <string_view>

#include "printing/engine/Graphics.h"

namespace printing::engine {

struct FontMetrics {
    double ascent = 0;      // above the baseline
    double descent = 0;     // below it
    double lineHeight = 0;  // from one line's top to the next one's
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual FontMetrics metrics(const FontSpec& font) = 0;
    // The advance of a line of UTF-8 text.
    virtual double width(const FontSpec& font, std::string_view text) = 0;
};

}  // namespace printing::engine
