#pragma once
// A text measurer with round numbers, for tests of the report engine without fonts: every
// character is half the font height wide (bold 0.6), a line is 1.25 heights high.

#include <map>
#include <string>
#include <string_view>

#include "printing/engine/TextMeasurer.h"

namespace testsupport {

class FakeTextMeasurer : public printing::engine::TextMeasurer {
public:
    printing::engine::FontMetrics metrics(const printing::engine::FontSpec& font) override {
        ++metricsCalls;
        return {font.height * 0.8, font.height * 0.2, font.height * 1.25};
    }
    double width(const printing::engine::FontSpec& font, std::string_view text) override {
        ++widthCalls[fontKey(font) + "|" + std::string(text)];
        double chars = 0;
        for (const char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) chars += 1;
        return chars * font.height * (font.bold ? 0.6 : 0.5);
    }
    // The font as far as it makes a width: family, height and style.
    static std::string fontKey(const printing::engine::FontSpec& font) {
        return font.family + " " + std::to_string(font.height) + (font.bold ? " b" : "") + (font.italic ? " i" : "") +
               (font.underline ? " u" : "");
    }

    int metricsCalls = 0;
    std::map<std::string, int> widthCalls;  // per "font|text"
};

}  // namespace testsupport
