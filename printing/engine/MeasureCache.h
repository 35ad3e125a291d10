#pragma once
// A measurer that asks the one beneath it once per distinct text and font: a preparation
// measures the same cell texts in every pass, and a line breaker the same words and blanks
// again and again. The colour of a font does not change a width, so it is no part of the key.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "printing/engine/TextMeasurer.h"

namespace printing::engine {

class MeasureCache : public TextMeasurer {
public:
    // Widths kept at most; a text beyond it that floods the cache (every word a new one)
    // empties it and is measured again where it repeats.
    static constexpr std::size_t kMaxEntries = 1u << 20;

    explicit MeasureCache(TextMeasurer& inner) : inner_(inner) {}

    FontMetrics metrics(const FontSpec& font) override;
    double width(const FontSpec& font, std::string_view text) override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Font {
        bool hasMetrics = false;
        FontMetrics metrics;
        std::unordered_map<std::string, double, Hash, std::equal_to<>> widths;
    };
    Font& fontOf(const FontSpec& font);

    TextMeasurer& inner_;
    std::map<std::tuple<std::string, double, bool, bool, bool>, Font> fonts_;
    std::size_t entries_ = 0;
};

}  // namespace printing::engine
