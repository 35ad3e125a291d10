// Any bytes as the content of a title or end block: the reader must refuse them with a
// reason or give a document within its bounds, without reading past the input or hanging.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "printing/richtext/RtfReader.h"

namespace {

// Every run holds text or a picture within its bounds; rows hold cells of paragraphs, one
// level deep at most.
void checkParagraphs(const std::vector<printing::RichParagraph>& list, std::size_t& runs, std::size_t& paragraphs,
                     int depth) {
    for (const printing::RichParagraph& p : list) {
        ++paragraphs;
        runs += p.runs.size();
        for (const printing::RichRun& r : p.runs) {
            if (r.format.fontSize <= 0) std::abort();
            if (r.picture) {
                const printing::RichPicture& pic = *r.picture;
                if (!r.text.empty() || pic.width <= 0 || pic.height <= 0 ||
                    pic.width > printing::RtfReader::kMaxTwips || pic.height > printing::RtfReader::kMaxTwips ||
                    pic.data.size() > printing::RtfReader::kMaxPictureBytes)
                    std::abort();
            } else if (r.text.empty()) {
                std::abort();
            }
        }
        if (p.tabStops.size() > printing::RtfReader::kMaxTabStops) std::abort();
        for (std::size_t i = 1; i < p.tabStops.size(); ++i)
            if (p.tabStops[i - 1] >= p.tabStops[i]) std::abort();
        if (!p.row) continue;
        if (depth > 0 || !p.runs.empty() || p.row->cells.size() > printing::RtfReader::kMaxCellsPerRow) std::abort();
        for (const printing::RichTableCell& cell : p.row->cells)
            checkParagraphs(cell.paragraphs, runs, paragraphs, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    printing::RtfReader reader;
    printing::RichTextDocument doc;
    if (!reader.read(bytes, doc)) {
        if (reader.errorString().empty()) std::abort();
        return 0;
    }
    if (!reader.errorString().empty() || doc.paragraphs.size() > printing::RtfReader::kMaxParagraphs) std::abort();
    std::size_t runs = 0, paragraphs = 0;
    checkParagraphs(doc.paragraphs, runs, paragraphs, 0);
    if (runs > printing::RtfReader::kMaxRuns || paragraphs > printing::RtfReader::kMaxParagraphs) std::abort();
    volatile std::size_t sink = doc.plainText().size();
    (void)sink;
    return 0;
}
