/*
 * Builds a table from control word names to what the reader does with them, and answers lookups in
 * it. The table is made once, on first use, from an explicit list plus two blank-separated lists
 * that are split and added in bulk. Where an entry needs a value, its `character` field holds it:
 * a code point for Word::Character, a RichPicture::Kind for Word::PictureKind, or a border side
 * for Word::CellBorder. Keys are views into string literals, so they stay valid for the life of
 * the program.
 */
#include "printing/richtext/RtfControlWords.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "printing/richtext/RichText.h"

namespace printing::rtf {

namespace {

// Each of these names is added with Word::Underline, so each kind of underline turns the same
// single flag on.
constexpr std::string_view kUnderlineWords =
    "ul uld uldash uldashd uldashdd uldb ulhwave ulldash ulth ulthd ulthdash ulthdashd ulthdashdd ulthldash "
    "ululdbwave ulw ulwave";

// Destinations whose content is not text of the view: styles, document information, pictures,
// objects, headers and footers, footnotes, field instructions, bookmarks, list and revision
// tables, and what newer writers add for themselves.
constexpr std::string_view kSkippedDestinations =
    "stylesheet info object header headerl headerr headerf footer footerl footerr footerf footnote "
    "annotation fldinst xe tc txe rxe bkmkstart bkmkend listtable listoverridetable revtbl rsidtbl generator "
    "themedata colorschememapping datastore latentstyles pgdsctbl nonshppict shp do pn filetbl ftnsep ftnsepc "
    "ftncn aftnsep aftnsepc aftncn template userprops xmlnstbl mmathPr fchars lchars nesttableprops";

// Splits on single blanks and returns views into `list` itself, so the list must outlive the
// result. Runs of blanks give empty pieces, which are dropped: "ab  c" yields "ab" and "c".
std::vector<std::string_view> wordsOf(std::string_view list) {
    std::vector<std::string_view> words;
    while (!list.empty()) {
        // When no blank is left, find gives npos; the min turns that into the rest of the list,
        // which is taken as the last word.
        const std::size_t blank = std::min(list.find(' '), list.size());
        if (blank > 0) words.push_back(list.substr(0, blank));
        // The clamp matters for the last word: there, blank equals size, and blank + 1 would run
        // past the end.
        list.remove_prefix(std::min(blank + 1, list.size()));
    }
    return words;
}

const std::unordered_map<std::string_view, WordEntry>& wordTable() {
    // A function-local static is set up once, even with threads, so the lambda builds the table a
    // single time.
    static const std::unordered_map<std::string_view, WordEntry> table = [] {
        std::unordered_map<std::string_view, WordEntry> t = {
            {"ansicpg", {Word::AnsiCodePage}},
            {"deff", {Word::DefaultFont}},
            {"uc", {Word::UnicodeSkip}},
            {"u", {Word::Unicode}},
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColorTable}},
            {"f", {Word::Font}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"par", {Word::Paragraph}},
            {"pict", {Word::Picture}},
            {"shppict", {Word::ShapePicture}},
            {"pngblip", {Word::PictureKind, static_cast<char32_t>(RichPicture::Kind::Png)}},
            {"jpegblip", {Word::PictureKind, static_cast<char32_t>(RichPicture::Kind::Jpeg)}},
            {"picw", {Word::PictureWidth}},
            {"pich", {Word::PictureHeight}},
            {"picwgoal", {Word::PictureWidthGoal}},
            {"pichgoal", {Word::PictureHeightGoal}},
            {"picscalex", {Word::PictureScaleX}},
            {"picscaley", {Word::PictureScaleY}},
            {"trowd", {Word::RowDefaults}},
            {"trleft", {Word::RowLeft}},
            {"trgaph", {Word::RowGap}},
            {"cellx", {Word::CellRight}},
            {"clbrdrl", {Word::CellBorder, 0}},
            {"clbrdrt", {Word::CellBorder, 1}},
            {"clbrdrr", {Word::CellBorder, 2}},
            {"clbrdrb", {Word::CellBorder, 3}},
            {"brdrnone", {Word::BorderNone}},
            {"clcbpat", {Word::CellPattern}},
            {"clshdng", {Word::CellShading}},
            {"intbl", {Word::InTable}},
            {"cell", {Word::Cell}},
            {"row", {Word::Row}},
            // Tables within tables are read flat: their cells set off by tabs, their rows
            // ending lines of the cell.
            {"nestcell", {Word::Character, U'\t'}},
            {"nestrow", {Word::Character, U'\n'}},
            {"pard", {Word::ParagraphDefaults}},
            {"ql", {Word::AlignLeft}},
            {"qc", {Word::AlignCenter}},
            {"qr", {Word::AlignRight}},
            {"qj", {Word::AlignJustify}},
            {"fi", {Word::FirstIndent}},
            {"li", {Word::LeftIndent}},
            {"ri", {Word::RightIndent}},
            {"sb", {Word::SpaceBefore}},
            {"sa", {Word::SpaceAfter}},
            {"tx", {Word::TabStop}},
            {"plain", {Word::Plain}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ulnone", {Word::UnderlineNone}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Color}},
            {"tab", {Word::Character, U'\t'}},
            {"line", {Word::Character, U'\n'}},
            {"emdash", {Word::Character, 0x2014}},
            {"endash", {Word::Character, 0x2013}},
            {"emspace", {Word::Character, 0x2003}},
            {"enspace", {Word::Character, 0x2002}},
            {"qmspace", {Word::Character, 0x2005}},
            {"bullet", {Word::Character, 0x2022}},
            {"lquote", {Word::Character, 0x2018}},
            {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}},
            {"rdblquote", {Word::Character, 0x201D}},
        };
        // Every kind of underline reads as underline.
        for (const std::string_view ul : wordsOf(kUnderlineWords))
            t.emplace(ul, WordEntry{Word::Underline});
        // emplace never replaces an existing key, so a name already present keeps its first entry.
        for (const std::string_view d : wordsOf(kSkippedDestinations))
            t.emplace(d, WordEntry{Word::SkippedDestination});
        return t;
    }();
    return table;
}

}  // namespace

// Exact, case-sensitive match on the letters only. The returned pointer points into the static
// table, which is never changed after it is built, so the pointer stays valid.
const WordEntry* findControlWord(std::string_view name) {
    const auto it = wordTable().find(name);
    return it == wordTable().end() ? nullptr : &it->second;
}

}  // namespace printing::rtf
