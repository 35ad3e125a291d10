// Any bytes as the content of a title or end block: the reader must refuse them with a
// reason or give a document within its bounds, without reading past the input or hanging.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "printing/richtext/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    printing::RtfReader reader;
    printing::RichTextDocument doc;
    if (!reader.read(bytes, doc)) {
        if (reader.errorString().empty()) std::abort();
        return 0;
    }
    if (!reader.errorString().empty() || doc.paragraphs.size() > printing::RtfReader::kMaxParagraphs) std::abort();
    std::size_t runs = 0;
    for (const printing::RichParagraph& p : doc.paragraphs) {
        runs += p.runs.size();
        for (const printing::RichRun& r : p.runs)
            if (r.text.empty() || r.format.fontSize <= 0) std::abort();
        if (p.tabStops.size() > printing::RtfReader::kMaxTabStops) std::abort();
        for (std::size_t i = 1; i < p.tabStops.size(); ++i)
            if (p.tabStops[i - 1] >= p.tabStops[i]) std::abort();
    }
    if (runs > printing::RtfReader::kMaxRuns) std::abort();
    volatile std::size_t sink = doc.plainText().size();
    (void)sink;
    return 0;
}
