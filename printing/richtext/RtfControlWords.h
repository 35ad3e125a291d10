#pragma once
// The control words of RTF the reader acts on, and what each means to it; a word not in the
// table is stepped over.

#include <string_view>

namespace printing::rtf {

enum class Word {
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    FontTable,
    ColorTable,
    SkippedDestination,
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    Paragraph,
    ParagraphDefaults,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    FirstIndent,
    LeftIndent,
    RightIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    Color,
    Character,  // a special character, the code point in the table below
    Picture,
    PictureKind,  // the kind in the table below, as a RichPicture::Kind
    PictureWidth,
    PictureHeight,
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    ShapePicture,
    RowDefaults,
    RowLeft,
    RowGap,
    CellRight,
    CellBorder,  // the side in the table below: 0 left, 1 top, 2 right, 3 bottom
    BorderNone,
    CellPattern,
    CellShading,
    InTable,
    Cell,
    Row,
};

struct WordEntry {
    Word word;
    char32_t character = 0;
};

// The entry of a control word's name (its letters, without the backslash and parameter);
// nullptr for a word the reader does not act on.
const WordEntry* findControlWord(std::string_view name);

}  // namespace printing::rtf
