/*
 * Decides whether a block's bytes are RTF or plain text and reads them into a RichTextDocument.
 * read bounds the raw size, decodes through SourceText, trims both ends, then looks for "{\rtf" at
 * the trimmed start: with it the span goes to parseRtf, without it to readPlainText. Both write
 * `out` only on success and report through error_, which read clears first.
 */
#include "printing/richtext/RtfReader.h"

#include <cstdint>
#include <utility>

#include "base/Cp1251.h"
#include "printing/richtext/RtfParser.h"
#include "printing/richtext/RtfReaderTexts.h"
#include "printing/richtext/RtfSourceText.h"

namespace printing {

namespace {

using rtf::atPosition;
using rtf::kNulCharacter;
using rtf::kTooLarge;
using rtf::kTooManyParagraphs;
using rtf::SourceText;

// The system code page's reading of an 8-bit character outside RTF.
char32_t plainChar(const SourceText& text, std::size_t i) {
    const char32_t c = text.at(i);
    // Decoded text is already Unicode; only 8-bit bytes from 0x80 up go through Windows-1251, so
    // ASCII stays itself.
    return text.eightBit() && c >= 0x80 ? base::cp1251ToUnicode(static_cast<std::uint8_t>(c)) : c;
}

// Returns false so callers can write `return fail(...)`; detail, such as a count or atPosition, is
// appended as it stands.
bool fail(std::string& error, std::string_view message, std::string_view detail = {}) {
    error = std::string(message) + std::string(detail);
    return false;
}

// Plain text: one paragraph per line in the view's default format.

bool readPlainText(const SourceText& text, std::size_t begin, std::size_t end, RichTextDocument& out,
                   std::string& error) {
    // Built apart from `out` and moved in only at the end, so a refusal leaves `out` as it was.
    RichTextDocument doc;
    RichParagraph para;
    auto endLine = [&] {
        if (doc.paragraphs.size() >= RtfReader::kMaxParagraphs)
            return fail(error, kTooManyParagraphs, std::to_string(RtfReader::kMaxParagraphs));
        doc.paragraphs.push_back(std::move(para));
        para = RichParagraph{};
        return true;
    };
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = plainChar(text, i);
        if (c == 0) return fail(error, kNulCharacter, atPosition(i));
        if (c == '\r' || c == '\n') {
            // CR LF ends one line, and a lone CR or LF ends one each, so "a\r\nb" gives two
            // paragraphs and "a\n\nb" three.
            if (c == '\r' && i + 1 < end && text.at(i + 1) == '\n') ++i;
            if (!endLine()) return false;
        } else if (c == '\t' || c >= 0x20) {
            if (para.runs.empty()) para.runs.emplace_back();
            base::appendUtf8(para.runs.back().text, c);
        }
    }
    // The last line has no break after it; an empty span yields a document with no paragraphs.
    if (begin < end && !endLine()) return false;
    out = std::move(doc);
    return true;
}

}  // namespace

bool RtfReader::read(std::string_view bytes, RichTextDocument& out) {
    error_.clear();
    if (bytes.size() > kMaxInputBytes) return fail(error_, kTooLarge);
    const SourceText text(bytes);
    // Blanks and control characters around the text are not part of it.
    std::size_t begin = 0, end = text.size();
    // The test `<= ' '` also drops NUL and other control characters here, so only a NUL inside the
    // text is refused.
    while (begin < end && text.at(begin) <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1) <= ' ')
        --end;

    static constexpr std::u32string_view kSignature = U"{\\rtf";
    bool rtf = end - begin >= kSignature.size();
    for (std::size_t i = 0; rtf && i < kSignature.size(); ++i)
        rtf = text.at(begin + i) == kSignature[i];
    if (!rtf) return readPlainText(text, begin, end, out, error_);
    return rtf::parseRtf(text, begin, end, out, error_);
}

}  // namespace printing
