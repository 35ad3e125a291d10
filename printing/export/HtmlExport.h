#pragma once
// Export format 2, HTML, as the filter's stored settings have it: fixed width (every object
// where the page has it, in pixels of 96 to the inch), centred, frames with a page
// navigator, empty lines kept, no print button, no page background, pictures as PNG.
//
// The file at the job's path is the one a browser opens: a frameset of the navigator and the
// pages. The navigator, the pages and their pictures lie beside it in the folder named after
// it ("протокол.htm" keeps them in "протокол.files"). Every page is XHTML that a strict XML
// parser reads, Windows-1251 declared; what the code page lacks is written as character
// references.

#include <string>

#include "base/Result.h"
#include "printing/engine/PreparedReport.h"

namespace printing {

// The folder of the pages of an export to `path`.
std::string htmlPagesFolder(const std::string& path);

// Writes the pages and pictures, then the navigator, then the frameset. A failure leaves none
// of the files it wrote (nor the folder, when it made it) and an older export as it was.
base::Result exportHtml(const engine::PreparedReport& report, const std::string& path);

}  // namespace printing
