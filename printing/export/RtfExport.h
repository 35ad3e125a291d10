#pragma once
// Export format 3, RTF: the prepared pages as a Windows-1251 RTF document (font table with
// "\fcharset204"), a page of the document per prepared page on its paper. Not WYSIWYG: each
// band becomes table rows cut at its objects' top and bottom edges, each text object a cell
// with its font, alignment, frame lines and fill, so the reader breaks the lines; page
// headers and footers are plain bands; rich text views become paragraphs; pictures are not
// exported.
//
// The measurement program's RTF composer builds report blocks the way a rich-edit control
// does (one font and size, paragraphs only); the pages need sizes, tables, frames and fills,
// and that composer lies in a layer the printing program does not use: this writer is its own.

#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"

namespace printing {

std::string rtfDocumentOf(const engine::PreparedReport& report);

// Written whole or not at all.
base::Result exportRtf(const engine::PreparedReport& report, const std::string& path);

}  // namespace printing
