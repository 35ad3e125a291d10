#pragma once
// Reads the title and end blocks of the reports: RTF as WordPad, Word, LibreOffice and the
// measurement program write it, into rich text. The file's text is taken as the rich view
// takes it: a Unicode signature at its start selects UTF-8 or UTF-16, otherwise the bytes
// are Windows-1251; blanks and control characters around it are dropped; a text that does
// not begin with "{\rtf" is plain text, one paragraph per line.
//
// The files come from outside, so every count is bounded and a malformed text is refused
// with the reason; nothing of it reaches the document then.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "printing/richtext/RichText.h"

namespace printing {

class RtfReader {
public:
    // The most a block may hold. A title page needs a tiny part of each.
    static constexpr std::size_t kMaxInputBytes = 16u << 20;
    static constexpr int kMaxGroupDepth = 256;
    static constexpr std::size_t kMaxParagraphs = 50000;
    static constexpr std::size_t kMaxRuns = 200000;
    // Letters of a control word (RTF's own limit) and digits of its parameter.
    static constexpr std::size_t kMaxWordLetters = 32;
    static constexpr std::size_t kMaxParameterDigits = 10;
    // Entries of the font and colour tables; further ones are ignored.
    static constexpr std::size_t kMaxTableEntries = 4096;
    // Characters of a font name kept; the rest is ignored.
    static constexpr std::size_t kMaxFontNameLength = 128;
    // Tab stops a paragraph keeps, as the rich edit control does; further ones are ignored.
    static constexpr std::size_t kMaxTabStops = 32;
    // Indents, spaces, tab positions, cell edges and picture sizes are held within 22 inches
    // either way.
    static constexpr int kMaxTwips = 22 * kTwipsPerInch;
    // Cells of a table row (Word's own limit); text of further cells joins the last one.
    static constexpr std::size_t kMaxCellsPerRow = 63;
    // Bytes of one picture's data.
    static constexpr std::size_t kMaxPictureBytes = 8u << 20;
    // Pixels the PNG and JPEG pictures declare, together: what decoding them makes, whatever
    // their data. A picture drawn many times at one size is decoded, and counted, once.
    static constexpr std::uint64_t kMaxPicturePixels = 32'000'000;

    // Reads a block's whole content (the bytes of its file). On failure `out` is left as it
    // was and errorString() says why.
    bool read(std::string_view bytes, RichTextDocument& out);

    const std::string& errorString() const { return error_; }

private:
    std::string error_;
};

}  // namespace printing
