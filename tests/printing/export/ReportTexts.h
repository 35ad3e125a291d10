#pragma once
// What an export of prepared pages must show: the texts of the objects in reading order.

#include <algorithm>
#include <string>
#include <vector>

#include "printing/engine/PreparedReport.h"

namespace testsupport {

// The non-empty texts of the text objects, band after band, within a band from the top
// down and from left to right. Page headers and footers only when asked for.
inline std::vector<std::string> readingOrderTexts(const printing::engine::PreparedReport& report, bool pageBands) {
    using namespace printing::engine;
    std::vector<std::string> out;
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& band : page.bands) {
            if (!pageBands && (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter)) continue;
            std::vector<const PreparedText*> texts;
            for (const PreparedObject& o : band.objects)
                if (const auto* t = std::get_if<PreparedText>(&o); t && !t->text.empty()) texts.push_back(t);
            std::stable_sort(texts.begin(), texts.end(), [](const PreparedText* a, const PreparedText* b) {
                return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
            });
            for (const PreparedText* t : texts)
                out.push_back(t->text);
        }
    return out;
}

// The lines of the text objects as the engine broke them, in the same order; lines of
// blanks left out.
inline std::vector<std::string> readingOrderLines(const printing::engine::PreparedReport& report) {
    using namespace printing::engine;
    std::vector<std::string> out;
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& band : page.bands) {
            std::vector<const PreparedText*> texts;
            for (const PreparedObject& o : band.objects)
                if (const auto* t = std::get_if<PreparedText>(&o)) texts.push_back(t);
            std::stable_sort(texts.begin(), texts.end(), [](const PreparedText* a, const PreparedText* b) {
                return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
            });
            for (const PreparedText* t : texts)
                for (const PreparedTextLine& line : t->lines)
                    if (line.text.find_first_not_of(" \t") != std::string::npos) out.push_back(line.text);
        }
    return out;
}

// Every line of text the painter draws, in the order it draws them (band after band, object
// after object); lines of blanks left out.
inline std::vector<std::string> paintOrderLines(const printing::engine::PreparedReport& report) {
    using namespace printing::engine;
    std::vector<std::string> out;
    const auto add = [&out](const std::string& line) {
        if (line.find_first_not_of(" \t") != std::string::npos) out.push_back(line);
    };
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& band : page.bands)
            for (const PreparedObject& o : band.objects) {
                if (const auto* t = std::get_if<PreparedText>(&o))
                    for (const PreparedTextLine& line : t->lines)
                        add(line.text);
                else if (const auto* r = std::get_if<PreparedRich>(&o))
                    for (const PreparedRichLine& line : r->lines)
                        for (const PreparedRichRun& run : line.runs)
                            add(run.text);
            }
    return out;
}

}  // namespace testsupport
