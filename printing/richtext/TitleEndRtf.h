#pragma once
// The title and end RTF blocks of a job: which of them its output wants, their files read
// into rich text, and what the report views "Rich1" (title) and "Rich2" (end) show.

#include <optional>
#include <string>
#include <string_view>

#include "exchange/PrintJobRecords.h"
#include "printing/richtext/RichText.h"

namespace printing {

enum class RtfBlock { Title = 0, End = 1 };

// Outputs that have no place for the blocks: the exports in a format that does not read them
// (HTML, the spreadsheets and the workbook).
bool rtfBlocksSuppressed(const exchange::INFORM_PRINT_PROTOCOL& protocol);

// The block's flag is set and the job's output does not suppress it: its band prints, and
// its file is read.
bool rtfBlockWanted(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which);

// The file the job names for the block.
const std::string& rtfBlockPath(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which);

// The most a block's file may hold.
inline constexpr std::size_t kMaxRtfBlockFileBytes = 16u << 20;

// Reads a block's file (RTF, or plain text, as RtfReader takes it). False with the reason
// in `error` when the file is missing, unreadable, too large or malformed; `doc` is left as
// it was then.
bool ReadRtfBlockFile(const std::string& path, RichTextDocument& doc, std::string& error);

// One block of a job as the output uses it.
struct RtfBlockContent {
    bool wanted = false;        // the block's band prints
    RichTextDocument document;  // empty when not wanted or when its file failed
    std::string error;          // why the file failed; the job goes on with a blank band
    // The file was there and read, but refused (too large, or not a text the reader takes):
    // the job says why. A file missing or unreadable is left blank without a word.
    bool refused = false;
};
RtfBlockContent loadRtfBlock(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which);

// A wanted block whose file was refused, and why.
struct RtfBlockRefusal {
    RtfBlock block = RtfBlock::Title;
    std::string reason;
    bool operator==(const RtfBlockRefusal&) const = default;
};

// What a rich view shows once the job is known.
struct RichViewContent {
    bool visible = true;
    RichTextDocument document;
    std::string source;  // the block's file
};

// The rule for the views about to print: "Rich1" shows the title block, "Rich2" the end
// block, as long as the block's flag is set; with the flag clear the view is emptied and
// hidden. Any other object is left alone (nothing).
std::optional<RichViewContent> LoadTitleEndRtf(std::string_view objectName,
                                               const exchange::INFORM_PRINT_PROTOCOL& protocol,
                                               const RichTextDocument& titleRtf, const RichTextDocument& endRtf);

}  // namespace printing
