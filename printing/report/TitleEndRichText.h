#pragma once
// The title and end blocks as the report engine lays them out: the document the RTF reader
// made turned into the engine's rich text.

#include "printing/engine/RichText.h"
#include "printing/richtext/RichText.h"

namespace printing {

// Twips become points. A line break inside a paragraph starts a paragraph of the same format;
// an empty paragraph keeps the height of its mark. The space above and below paragraphs has
// no place in the engine's text and is left out.
engine::RichText EngineRichTextOf(const RichTextDocument& document);

}  // namespace printing
