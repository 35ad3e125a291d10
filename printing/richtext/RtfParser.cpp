/*
 * Reads RTF into a RichTextDocument in one forward pass over the characters between begin and end.
 * step sends each character on by kind. A brace saves or restores the GroupState on stack_. A
 * backslash leads to controlSequence or controlWord, which look the word up and apply it according
 * to the destination in force. Any other character goes to put, which joins surrogate halves and
 * then routes the character to a font name, a colour entry, picture hex data or the open run of
 * paragraph_. endParagraph moves finished paragraphs into doc_, or into the cell being read; \cell
 * and \row build table rows from them. Reading stops at the first error, when the outermost group
 * closes, or at the end of the range. RtfReader's limits cap every count along the way.
 */
#include "printing/richtext/RtfParser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Cp1251.h"
#include "printing/richtext/PicturePixels.h"
#include "printing/richtext/RtfCodePages.h"
#include "printing/richtext/RtfControlWords.h"
#include "printing/richtext/RtfReader.h"
#include "printing/richtext/RtfReaderTexts.h"

namespace printing::rtf {

namespace {

// Half-points: RTF's default size and the rich edit control's largest (1638 points).
constexpr int kDefaultHalfPoints = 24;
constexpr int kMaxHalfPoints = 3276;

// Properties a group carries and restores at its end.
struct CharState {
    int font = -1;  // font table index; -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false;
    // An index into colors_. formatOf ignores an index outside the table, so with no colour table
    // text stays black.
    int color = 0;  // colour table index
};

// Copied with the rest of GroupState when a group opens, so paragraph settings made inside a group
// are undone when it closes. \pard resets every field, inTable included.
struct ParaState {
    RichAlignment alignment = RichAlignment::Left;
    int firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceBefore = 0, spaceAfter = 0;
    std::vector<int> tabStops;
    bool inTable = false;  // the paragraph is a cell's
};

enum class Destination { Text, Skip, FontTable, ColorTable, Picture };

// What a \pict group says of its picture until the group ends.
struct PictureState {
    RichPicture::Kind kind = RichPicture::Kind::Other;
    bool known = false;  // a kind of data we show
    // width and height come from \picw and \pich (the data's own extent), the goals from \picwgoal
    // and \pichgoal in twips, and the scales are percentages.
    std::int32_t width = 0, height = 0, widthGoal = 0, heightGoal = 0, scaleX = 100, scaleY = 100;
    std::string data;
    // -1 while no half byte is waiting; otherwise the first hex digit of a byte whose second digit
    // has not yet come.
    int pendingNibble = -1;
};

// A cell's look as \clbrdr*, \clcbpat and \clshdng give it before its \cellx.
struct CellDefinition {
    // Indexed by the side held in a Word::CellBorder entry: 0 left, 1 top, 2 right, 3 bottom.
    bool borders[4] = {false, false, false, false};
    int lastBorder = -1;  // the side a \brdrnone takes away
    // pattern is the colour table index from \clcbpat, or -1 when none was given. shading is in
    // hundredths of a percent, 0 to 10000.
    std::int32_t pattern = -1, shading = 0;
};

// Saved whole on stack_ at '{' and restored at '}', so any change made inside a group ends with
// that group.
struct GroupState {
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;  // \uc: fallback characters after each \u
};

// named is set once an entry's name has ended, so later text under the same font number does not
// replace the first name.
struct FontEntry {
    std::string family;
    std::optional<CodePage> codePage;
    bool named = false;
};

// Used once per parse: parse moves doc_ out, so a second call would return an empty document.
class RtfParser {
public:
    // text_ is held by reference and must outlive the parser. end_ is exclusive.
    RtfParser(const SourceText& text, std::size_t begin, std::size_t end) : text_(text), pos_(begin), end_(end) {}

    bool parse(RichTextDocument& out, std::string& error) {
        while (pos_ < end_ && error_.empty() && !finished_)
            step();
        // The range ran out before the outermost group closed; this also covers text that never
        // opens a group. The message reports how many groups are still open.
        if (error_.empty() && !finished_) error_ = std::string(kUnclosedGroups) + std::to_string(stack_.size());
        if (!error_.empty()) {
            error = error_;
            return false;
        }
        // out is written only on success; on failure it is left as the caller passed it.
        out = std::move(doc_);
        return true;
    }

private:
    // Setting error_ ends the loop in parse after the current step. Callers that first reset pos_
    // make the reported position point at the start of the bad item, not at where reading stopped.
    void failAt(std::string_view message, std::string_view detail = {}) {
        error_ = std::string(message) + std::string(detail) + atPosition(pos_);
    }

    void step() {
        const char32_t c = text_.at(pos_);
        if (c == '{') {
            ++pos_;
            openGroup();
        } else if (c == '}') {
            ++pos_;
            closeGroup();
        } else if (c == '\\') {
            controlSequence();
        } else {
            ++pos_;
            // Bare line ends are not text in RTF and are dropped. They return before skipFallback,
            // so they do not use up a fallback count.
            if (c == '\r' || c == '\n') return;
            if (c == 0) {
                // Steps back so the reported position is that of the NUL itself.
                --pos_;
                failAt(kNulCharacter);
                return;
            }
            if (skipFallback()) return;
            if (c == '\t') {
                put(c);
            } else if (c >= 0x20) {
                // With an 8-bit source, a character at 0x80 or above is a byte of the code page in
                // force and is decoded as such; otherwise the character is put as it stands.
                if (text_.eightBit() && c >= 0x80)
                    putByte(static_cast<std::uint8_t>(c));
                else
                    put(c);
            }
        }
    }

    // A character standing for the \u before it, for readers that know no Unicode: skipped.
    bool skipFallback() {
        if (fallbackLeft_ == 0) return false;
        --fallbackLeft_;
        return true;
    }

    void openGroup() {
        fallbackLeft_ = 0;
        starred_ = false;
        if (static_cast<int>(stack_.size()) >= RtfReader::kMaxGroupDepth) {
            failAt(kTooDeep, std::to_string(RtfReader::kMaxGroupDepth));
            return;
        }
        // The new group starts as a copy of the enclosing group's state: state_ itself stays as it
        // is.
        stack_.push_back(state_);
        // The group may change formats, so the next character must check again whether the last
        // run still fits.
        runOpen_ = false;
    }

    void closeGroup() {
        fallbackLeft_ = 0;
        starred_ = false;
        if (stack_.empty()) return;  // the document ended with the first group
        // Closes a font entry whose name has no ';', such as {\f0 Arial}.
        if (state_.destination == Destination::FontTable) endFontName();
        // Groups nested inside \pict inherit the Picture destination. Only the group whose parent
        // is not a picture ends the picture, so inner groups do not cut it short.
        if (state_.destination == Destination::Picture && stack_.back().destination != Destination::Picture)
            endPicture();
        // The last paragraph takes the formats in force inside the document.
        if (stack_.size() == 1) endDocument();
        // Restores the enclosing group's properties, which undoes every change made inside the
        // group just closed.
        state_ = std::move(stack_.back());
        stack_.pop_back();
        runOpen_ = false;
        // What follows the document's closing brace is not part of it.
        if (stack_.empty()) finished_ = true;
    }

    void controlSequence() {
        ++pos_;  // the backslash
        if (pos_ >= end_) {
            failAt(kTrailingBackslash);
            return;
        }
        const char32_t c = text_.at(pos_);
        // A letter begins a control word; pos_ is left at that letter so controlWord reads the
        // whole name.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            controlWord();
            return;
        }
        ++pos_;
        // Handled before skipFallback, because hexCharacter reads both digits first and only then
        // counts the sequence. That way a fallback \'xx is consumed whole.
        if (c == '\'') {
            hexCharacter();
            return;
        }
        if (skipFallback()) return;
        switch (c) {
            case '\\':
            case '{':
            case '}': put(c); break;
            case '~': put(0x00A0); break;  // non-breaking space
            case '_': put(0x2011); break;  // non-breaking hyphen
            case '\t': put(U'\t'); break;
            // \* turns the group into Skip. starredFrom_ keeps the previous destination, but only
            // a following \shppict restores it. A known word after \*, such as \fonttbl, is still
            // skipped, because apply returns early while in Skip.
            case '*':
                // An optional destination: skipped unless the word after it is one we read.
                starredFrom_ = state_.destination;
                starred_ = true;
                state_.destination = Destination::Skip;
                break;
            case '\r':
            // A backslash before a line end acts like \par.
            case '\n': endParagraph(); break;
            default: break;  // optional hyphen, formula and index marks: nothing to show
        }
    }

    // Returns -1 for any character that is not a hex digit. \' treats that as an error; picture
    // data simply skips the character.
    static int hexValue(char32_t c) {
        if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
        return -1;
    }

    // pos_ is at the first digit; both digits must lie within the range. For \'e0: high 14, low 0,
    // byte 224, decoded in the code page in force.
    void hexCharacter() {
        const int high = pos_ < end_ ? hexValue(text_.at(pos_)) : -1;
        const int low = pos_ + 1 < end_ ? hexValue(text_.at(pos_ + 1)) : -1;
        if (high < 0 || low < 0) {
            failAt(kBadHex);
            return;
        }
        pos_ += 2;
        if (skipFallback()) return;
        putByte(static_cast<std::uint8_t>(high * 16 + low));
    }

    void controlWord() {
        const std::size_t start = pos_;
        std::string name;
        while (pos_ < end_) {
            const char32_t c = text_.at(pos_);
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) break;
            // The name is checked against the limit before each letter is added. pos_ goes back so
            // the error points at the word's first letter.
            if (name.size() >= RtfReader::kMaxWordLetters) {
                pos_ = start;
                failAt(kLongWord);
                return;
            }
            name.push_back(static_cast<char>(c));
            ++pos_;
        }
        bool hasParameter = false;
        std::int64_t value = 0;
        bool negative = false;
        auto isDigit = [&](std::size_t i) { return i < end_ && text_.at(i) >= '0' && text_.at(i) <= '9'; };
        // '-' counts as a sign only when a digit follows; in "\li-x" the '-' is left as text.
        if (pos_ < end_ && text_.at(pos_) == '-' && isDigit(pos_ + 1)) {
            negative = true;
            ++pos_;
        }
        std::size_t digits = 0;
        while (isDigit(pos_)) {
            if (++digits > RtfReader::kMaxParameterDigits) {
                pos_ = start;
                failAt(kLongParameter, name);
                return;
            }
            value = value * 10 + (text_.at(pos_) - '0');
            hasParameter = true;
            ++pos_;
        }
        if (negative) value = -value;
        // Anything outside int32 fails, for example \fs3000000000, rather than being cut down to
        // fit.
        if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
            pos_ = start;
            failAt(kLongParameter, name);
            return;
        }
        if (pos_ < end_ && text_.at(pos_) == ' ') ++pos_;  // the delimiter belongs to the word

        const auto param = static_cast<std::int32_t>(value);
        // \bin N is followed by N raw characters. N is checked against what remains, so pos_ never
        // passes end_. "bin" is not in the word table, so after this the lookup returns nothing
        // and the word ends there.
        if (name == "bin") {
            // Binary data follows, whatever the destination: a picture's data, else stepped over.
            if (param < 0 || static_cast<std::size_t>(param) > end_ - pos_) {
                failAt(kBadBinary);
                return;
            }
            // Inside a picture the raw characters are stored as bytes directly, not read as hex.
            // Elsewhere they are skipped.
            if (state_.destination == Destination::Picture)
                for (std::size_t i = 0; i < static_cast<std::size_t>(param) && error_.empty(); ++i)
                    pictureByte(static_cast<std::uint8_t>(text_.at(pos_ + i)));
            pos_ += static_cast<std::size_t>(param);
        }
        // The \* mark applies only to the word right after it and is used up here whatever that
        // word is.
        const bool starred = std::exchange(starred_, false);
        if (skipFallback()) return;
        const WordEntry* entry = findControlWord(name);
        if (!entry) return;
        // A starred \shppict puts back the destination from before \*, so the \pict inside it is
        // read. Without \*, \shppict changes nothing.
        if (entry->word == Word::ShapePicture) {
            // The picture as the newer readers take it (\*\shppict) is the one we read.
            if (starred) state_.destination = starredFrom_;
            return;
        }
        apply(*entry, hasParameter, param);
    }

    // The lower bound is chosen per use: negative indents are allowed, spaces and gaps are not.
    // The upper bound is always RtfReader::kMaxTwips.
    static int clampTwips(std::int32_t v, int low) { return std::clamp<std::int32_t>(v, low, RtfReader::kMaxTwips); }

    void apply(const WordEntry& entry, bool hasParameter, std::int32_t param) {
        // A toggle with no parameter or a nonzero one turns on: \b on, \b0 off.
        const bool on = !hasParameter || param != 0;
        Destination& dest = state_.destination;
        switch (entry.word) {
            case Word::UnicodeSkip: state_.unicodeSkip = std::clamp<std::int32_t>(param, 0, 16); return;
            case Word::Unicode:
                putUnicodeUnit(param);
                fallbackLeft_ = state_.unicodeSkip;
                return;
            case Word::SkippedDestination: dest = Destination::Skip; return;
            default: break;
        }
        if (dest == Destination::Skip) return;
        if (dest == Destination::Picture) {
            applyInPicture(entry, param);
            return;
        }
        if (dest == Destination::FontTable) {
            applyInFontTable(entry.word, param);
            return;
        }
        if (dest == Destination::ColorTable) {
            // Each component is clamped to 0..255 (\red300 gives 255) and held in pendingColor_
            // until ';' stores the entry.
            const auto component = static_cast<std::uint8_t>(std::clamp<std::int32_t>(param, 0, 255));
            if (entry.word == Word::Red) pendingColor_.red = component;
            if (entry.word == Word::Green) pendingColor_.green = component;
            if (entry.word == Word::Blue) pendingColor_.blue = component;
            return;
        }
        CharState& chars = state_.chars;
        ParaState& para = state_.para;
        switch (entry.word) {
            case Word::AnsiCodePage:
                // An unread code page number leaves the current document code page in place.
                if (const auto cp = codePageOfNumber(param)) documentCodePage_ = *cp;
                break;
            case Word::DefaultFont: defaultFont_ = param; break;
            case Word::FontTable:
                dest = Destination::FontTable;
                // No entry is current until an \f inside the table names one.
                fontBeingNamed_.reset();
                break;
            case Word::ColorTable:
                dest = Destination::ColorTable;
                pendingColor_ = RichColor{};
                break;
            case Word::Paragraph: endParagraph(); break;
            case Word::Picture:
                dest = Destination::Picture;
                picture_ = PictureState{};
                break;
            case Word::RowDefaults:
                // \trowd starts a new row definition; the \cellx words after it add its cells one
                // at a time.
                rowDefinition_ = RichTableRow{};
                cellDefinition_ = CellDefinition{};
                break;
            case Word::RowLeft: rowDefinition_.left = clampTwips(param, -RtfReader::kMaxTwips); break;
            case Word::RowGap: rowDefinition_.gap = clampTwips(param, 0); break;
            case Word::CellBorder:
                cellDefinition_.borders[entry.character] = true;
                cellDefinition_.lastBorder = static_cast<int>(entry.character);
                break;
            case Word::BorderNone:
                // \brdrnone takes away the side named last: \clbrdrt\brdrnone leaves the top
                // without a line.
                if (cellDefinition_.lastBorder >= 0) cellDefinition_.borders[cellDefinition_.lastBorder] = false;
                break;
            case Word::CellPattern: cellDefinition_.pattern = param; break;
            case Word::CellShading: cellDefinition_.shading = std::clamp<std::int32_t>(param, 0, 10000); break;
            case Word::CellRight: defineCell(param); break;
            // Paragraphs stay in the table until \pard resets inTable.
            case Word::InTable: para.inTable = true; break;
            case Word::Cell: endCell(); break;
            case Word::Row: endRow(); break;
            case Word::ParagraphDefaults: para = ParaState{}; break;
            case Word::AlignLeft: para.alignment = RichAlignment::Left; break;
            case Word::AlignCenter: para.alignment = RichAlignment::Center; break;
            case Word::AlignRight: para.alignment = RichAlignment::Right; break;
            case Word::AlignJustify: para.alignment = RichAlignment::Justify; break;
            case Word::FirstIndent: para.firstIndent = clampTwips(param, -RtfReader::kMaxTwips); break;
            case Word::LeftIndent: para.leftIndent = clampTwips(param, -RtfReader::kMaxTwips); break;
            case Word::RightIndent: para.rightIndent = clampTwips(param, -RtfReader::kMaxTwips); break;
            case Word::SpaceBefore: para.spaceBefore = clampTwips(param, 0); break;
            case Word::SpaceAfter: para.spaceAfter = clampTwips(param, 0); break;
            case Word::TabStop:
                if (param > 0 && para.tabStops.size() < RtfReader::kMaxTabStops)
                    para.tabStops.push_back(clampTwips(param, 0));
                break;
            case Word::Plain: chars = CharState{}; break;
            case Word::Font: chars.font = param; break;
            case Word::Bold: chars.bold = on; break;
            case Word::Italic: chars.italic = on; break;
            case Word::Underline: chars.underline = on; break;
            case Word::UnderlineNone: chars.underline = false; break;
            case Word::FontSize:
                // \fs0 or a negative size gives the default 24 (12 points); \fs5000 is cut to
                // 3276.
                chars.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : kDefaultHalfPoints;
                break;
            // A negative colour index is taken as 0.
            case Word::Color: chars.color = std::max<std::int32_t>(param, 0); break;
            // A special character changes no format, so it returns before runOpen_ is reset and
            // joins the open run.
            case Word::Character: put(entry.character); return;
            default: return;
        }
        // Any change of format or paragraph setting lands here, so the next character checks again
        // which run it belongs to.
        runOpen_ = false;
    }

    // Inside \pict only the picture's own words count; every other word is ignored.
    void applyInPicture(const WordEntry& entry, std::int32_t param) {
        // Extents may reach 20 times kMaxTwips; scales are percentages from 1 to 1000.
        auto size = [](std::int32_t v) { return std::clamp<std::int32_t>(v, 0, RtfReader::kMaxTwips * 20); };
        auto scale = [](std::int32_t v) { return std::clamp<std::int32_t>(v, 1, 1000); };
        switch (entry.word) {
            case Word::PictureKind:
                picture_.kind = static_cast<RichPicture::Kind>(entry.character);
                picture_.known = true;
                break;
            case Word::PictureWidth: picture_.width = size(param); break;
            case Word::PictureHeight: picture_.height = size(param); break;
            case Word::PictureWidthGoal: picture_.widthGoal = size(param); break;
            case Word::PictureHeightGoal: picture_.heightGoal = size(param); break;
            case Word::PictureScaleX: picture_.scaleX = scale(param); break;
            case Word::PictureScaleY: picture_.scaleY = scale(param); break;
            default: break;
        }
    }

    // The byte limit applies to each picture's data, whether it came from hex digits or from \bin.
    void pictureByte(std::uint8_t b) {
        if (picture_.data.size() >= RtfReader::kMaxPictureBytes) {
            failAt(kPictureTooLarge);
            return;
        }
        picture_.data.push_back(static_cast<char>(b));
    }

    // Two hex digits make one byte, high digit first. Characters that are not hex digits do not
    // break a pair. A lone digit left at the end adds no byte.
    void pictureHex(char32_t c) {
        const int v = hexValue(c);
        if (v < 0) return;  // line breaks and blanks between the digits
        if (picture_.pendingNibble < 0) {
            picture_.pendingNibble = v;
            return;
        }
        pictureByte(static_cast<std::uint8_t>(picture_.pendingNibble * 16 + v));
        picture_.pendingNibble = -1;
    }

    // The picture's group ended: it stands in the text at its size.
    void endPicture() {
        // A reference to picture_; every value is read from it before picture_ is reset further
        // down.
        const PictureState& p = picture_;
        // The size shown, else the size of the data: pixels of a bitmap at 96 to the inch,
        // hundredths of a millimetre of a metafile.
        auto natural = [&](std::int32_t goal, std::int32_t extent) -> std::int64_t {
            // A goal wins. Otherwise a PNG or JPEG gets 15 twips per pixel, so \picw200 gives 3000
            // twips. Anything else gets 1440/2540 twips per unit, so 2540 gives 1440.
            if (goal > 0) return goal;
            return p.known ? std::int64_t{extent} * 15 : std::int64_t{extent} * kTwipsPerInch / 2540;
        };
        RichPicture picture;
        picture.kind = p.known ? p.kind : RichPicture::Kind::Other;
        // The scale is applied after the natural size and the result is clamped. For example, 3000
        // twips at \picscalex50 gives 1500.
        picture.width = static_cast<int>(
            std::clamp<std::int64_t>(natural(p.widthGoal, p.width) * p.scaleX / 100, 0, RtfReader::kMaxTwips));
        picture.height = static_cast<int>(
            std::clamp<std::int64_t>(natural(p.heightGoal, p.height) * p.scaleY / 100, 0, RtfReader::kMaxTwips));
        // Only PNG and JPEG keep their bytes; any other kind shows as an empty frame of its size.
        if (picture.kind != RichPicture::Kind::Other) picture.data = std::move(picture_.data);
        picture_ = PictureState{};
        // A picture of zero width or height adds nothing to the text.
        if (picture.width == 0 || picture.height == 0) return;
        // When the pixel budget is exceeded, an error is set and the picture is dropped.
        if (!countPixels(picture)) return;
        // The run takes the format of the group around \pict, found on stack_.back(). state_ still
        // holds the picture group's own state here, because endPicture runs before that state is
        // restored.
        if (!newRun(stack_.back().chars)) return;
        paragraph_.runs.back().picture = std::move(picture);
        // The last run is now a picture, so the next character starts a new run.
        runOpen_ = false;
    }

    // The pixels decoding the picture makes, added to those of the pictures before it unless
    // the same picture stands at the same size before.
    bool countPixels(const RichPicture& picture) {
        const std::optional<PixelSize> own = declaredPixels(picture);
        // A picture with no readable declared size, or of another kind, counts no pixels.
        if (!own) return true;
        // The set keeps a copy of the data with its drawn size, so the same picture at the same
        // size is counted only once.
        if (!decodedPictures_.emplace(picture.data, picture.width, picture.height).second) return true;
        // Each addition is capped at the limit plus one. Since the total is at most the limit
        // before adding, it can never exceed twice the limit plus one.
        picturePixels_ += std::min(own->count(), RtfReader::kMaxPicturePixels + 1);
        if (picturePixels_ <= RtfReader::kMaxPicturePixels) return true;
        failAt(kPicturesTooLarge);
        return false;
    }

    // \cellx closes one cell definition with the borders and shading set since the previous one. A
    // pattern that indexes the colour table wins. Otherwise the shading gives a grey: \clshdng2500
    // gives 255 - 637500/10000 = 192.
    void defineCell(std::int32_t right) {
        RichTableCell cell;
        cell.right = clampTwips(right, -RtfReader::kMaxTwips);
        const CellDefinition& d = cellDefinition_;
        cell.borderLeft = d.borders[0];
        cell.borderTop = d.borders[1];
        cell.borderRight = d.borders[2];
        cell.borderBottom = d.borders[3];
        if (d.pattern >= 0 && static_cast<std::size_t>(d.pattern) < colors_.size()) {
            cell.shading = colors_[static_cast<std::size_t>(d.pattern)];
        } else if (d.shading > 0) {
            const auto level = static_cast<std::uint8_t>(255 - 255 * d.shading / 10000);
            cell.shading = RichColor{level, level, level};
        }
        // Cleared so the next cell starts with no borders and no fill.
        cellDefinition_ = CellDefinition{};
        // Cells defined beyond the limit are dropped.
        if (rowDefinition_.cells.size() < RtfReader::kMaxCellsPerRow) rowDefinition_.cells.push_back(std::move(cell));
    }

    // \cell: the paragraph ends the cell.
    void endCell() {
        if (state_.destination != Destination::Text) return;
        // With endsCell set, the paragraph goes to the cell even when \intbl was not given.
        endParagraph(true);
        // Past the cell limit, a cell's paragraphs are added to the last cell kept, not dropped.
        if (rowCells_.size() < RtfReader::kMaxCellsPerRow) {
            rowCells_.push_back(std::move(cellParagraphs_));
        } else {
            auto& last = rowCells_.back();
            last.insert(last.end(), std::make_move_iterator(cellParagraphs_.begin()),
                        std::make_move_iterator(cellParagraphs_.end()));
        }
        cellParagraphs_.clear();
    }

    // \row: the cells read take their places in the row defined last.
    void endRow() {
        if (state_.destination != Destination::Text) return;
        // Paragraphs read since the last \cell become one more cell.
        if (!cellParagraphs_.empty()) endCell();
        // A row with no cells adds no paragraph.
        if (rowCells_.empty()) return;
        RichParagraph p;
        // A copy, so the definition stays in place for later rows until the next \trowd.
        p.row = rowDefinition_;
        std::vector<RichTableCell>& cells = p.row->cells;
        // Cells beyond those defined are as wide as two inches each.
        while (cells.size() < rowCells_.size()) {
            RichTableCell extra;
            extra.right =
                std::min((cells.empty() ? p.row->left : cells.back().right) + 2 * kTwipsPerInch, RtfReader::kMaxTwips);
            cells.push_back(extra);
        }
        // Defined cells that received no text keep empty paragraph lists.
        for (std::size_t i = 0; i < rowCells_.size(); ++i)
            cells[i].paragraphs = std::move(rowCells_[i]);
        rowCells_.clear();
        p.markFormat = currentFormat();
        // Row paragraphs are checked against the number already in doc_; they do not add to
        // paragraphCount_.
        if (doc_.paragraphs.size() >= RtfReader::kMaxParagraphs) {
            failAt(kTooManyParagraphs, std::to_string(RtfReader::kMaxParagraphs));
            return;
        }
        doc_.paragraphs.push_back(std::move(p));
    }

    // \f begins an entry: the previous name is closed first. A new number is refused once the
    // table is full, but a known number can be selected again. fonts_[param] creates the entry.
    void applyInFontTable(Word word, std::int32_t param) {
        if (word == Word::Font) {
            endFontName();
            fontBeingNamed_.reset();
            if (fonts_.count(param) == 0 && fonts_.size() >= RtfReader::kMaxTableEntries) return;
            fontBeingNamed_ = param;
            fonts_[param];
            return;
        }
        // \fcharset and \cpg count only while an entry is being read.
        if (!fontBeingNamed_) return;
        FontEntry& font = fonts_[*fontBeingNamed_];
        // \fcharset sets the code page only if none is set yet, while a known \cpg always sets it.
        // So a known \cpg wins in either order.
        if (word == Word::FontCharset && !font.codePage) font.codePage = codePageOfCharset(param);
        if (word == Word::FontCodePage) {
            if (const auto cp = codePageOfNumber(param)) font.codePage = cp;
        }
    }

    // The name of the entry being read ends at ';' or with its group.
    void endFontName() {
        // Only an entry's first non-empty name counts. Blanks are trimmed from both ends, so "
        // Arial " becomes "Arial". A name made only of blanks leaves the family empty but marks
        // the entry as named.
        if (!fontBeingNamed_) return;
        FontEntry& font = fonts_[*fontBeingNamed_];
        if (!font.named && !fontName_.empty()) {
            std::size_t b = fontName_.find_first_not_of(' ');
            std::size_t e = fontName_.find_last_not_of(' ');
            font.family = b == std::string::npos ? std::string() : fontName_.substr(b, e - b + 1);
            font.named = true;
        }
        fontName_.clear();
        fontNameLength_ = 0;
    }

    // In the font table, bytes follow the code page of the entry being named. Elsewhere they
    // follow the run's font, or the default font when none is set. A font with no code page falls
    // back to the document's. Example: \f1 with \fcharset0 reads as 1252 even after \ansicpg1251.
    CodePage codePageInForce() const {
        const int index = state_.destination == Destination::FontTable && fontBeingNamed_ ? *fontBeingNamed_
                          : state_.chars.font >= 0                                        ? state_.chars.font
                                                                                          : defaultFont_;
        const auto it = fonts_.find(index);
        if (it != fonts_.end() && it->second.codePage) return *it->second.codePage;
        return documentCodePage_;
    }

    void putByte(std::uint8_t b) { put(decodeByte(b, codePageInForce())); }

    // One UTF-16 unit of \u: halves of a pair are joined, a lone half is not a character.
    void putUnicodeUnit(std::int32_t param) {
        const std::int32_t v = param < 0 ? param + 0x10000 : param;
        put(v >= 0 && v <= 0xFFFF ? static_cast<char32_t>(v) : kReplacement);
    }

    // A high half is held until the next character. A second high half replaces the first, which
    // is put as kReplacement. A low half joins the held high half: D83D then DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600. A low half with nothing held becomes kReplacement.
    void put(char32_t c) {
        if (c >= 0xD800 && c < 0xDC00) {
            flushHighSurrogate();
            highSurrogate_ = c;
            return;
        }
        if (c >= 0xDC00 && c < 0xE000) {
            c = highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00) : kReplacement;
            highSurrogate_ = 0;
        } else {
            flushHighSurrogate();
        }
        putCharacter(c);
    }

    void flushHighSurrogate() {
        if (highSurrogate_ == 0) return;
        highSurrogate_ = 0;
        putCharacter(kReplacement);
    }

    void putCharacter(char32_t c) {
        switch (state_.destination) {
            case Destination::Skip: return;
            case Destination::Picture: pictureHex(c); return;
            case Destination::FontTable:
                // ';' ends the current name. Characters beyond kMaxFontNameLength, or arriving
                // while no entry is current, are dropped.
                if (c == ';')
                    endFontName();
                else if (fontBeingNamed_ && fontNameLength_ < RtfReader::kMaxFontNameLength) {
                    base::appendUtf8(fontName_, c);
                    ++fontNameLength_;
                }
                return;
            case Destination::ColorTable:
                if (c == ';') {
                    // Each ';' stores the pending colour and starts a fresh, black one; an entry
                    // with no components is therefore black. Entries beyond the limit are dropped.
                    if (colors_.size() < RtfReader::kMaxTableEntries) colors_.push_back(pendingColor_);
                    pendingColor_ = RichColor{};
                }
                return;
            case Destination::Text: break;
        }
        // The format is compared only when it may have changed. The last run is reused when it is
        // text in the same format; otherwise a new run starts.
        if (!runOpen_) {
            RichCharFormat format = currentFormat();
            if (paragraph_.runs.empty() || paragraph_.runs.back().picture || !(paragraph_.runs.back().format == format))
                if (!newRun(state_.chars)) return;
            runOpen_ = true;
        }
        // Characters are stored as UTF-8.
        base::appendUtf8(paragraph_.runs.back().text, c);
    }

    bool newRun(const CharState& chars) {
        // runCount_ counts runs across the whole document, cells included, not per paragraph.
        if (runCount_ >= RtfReader::kMaxRuns) {
            failAt(kTooManyRuns, std::to_string(RtfReader::kMaxRuns));
            return false;
        }
        ++runCount_;
        // The run starts empty; the caller adds its text or its picture.
        paragraph_.runs.push_back(RichRun{{}, formatOf(chars), {}});
        return true;
    }

    RichCharFormat currentFormat() const { return formatOf(state_.chars); }

    RichCharFormat formatOf(const CharState& chars) const {
        RichCharFormat f;
        // A font of -1 means the default font. A number with no table entry leaves the family
        // empty, so the view's own font is used.
        const auto font = fonts_.find(chars.font >= 0 ? chars.font : defaultFont_);
        if (font != fonts_.end()) f.fontFamily = font->second.family;
        // Half-points become points, so halves remain: \fs25 gives 12.5.
        f.fontSize = chars.halfPoints / 2.0;
        f.bold = chars.bold;
        f.italic = chars.italic;
        f.underline = chars.underline;
        // Index 0 is the automatic colour where the table starts with an empty entry.
        if (chars.color >= 0 && static_cast<std::size_t>(chars.color) < colors_.size()) f.color = colors_[chars.color];
        return f;
    }

    // The paragraph goes into the document, or into the cell being read when it stands in a
    // table or ends a cell.
    void endParagraph(bool endsCell = false) {
        // \par outside body text, for example in the font table, ends nothing.
        if (state_.destination != Destination::Text) return;
        // A high surrogate half still held is put as kReplacement, so it does not join a character
        // in the next paragraph.
        flushHighSurrogate();
        if (paragraphCount_ >= RtfReader::kMaxParagraphs) {
            failAt(kTooManyParagraphs, std::to_string(RtfReader::kMaxParagraphs));
            return;
        }
        const ParaState& para = state_.para;
        paragraph_.alignment = para.alignment;
        paragraph_.firstIndent = para.firstIndent;
        paragraph_.leftIndent = para.leftIndent;
        paragraph_.rightIndent = para.rightIndent;
        paragraph_.spaceBefore = para.spaceBefore;
        paragraph_.spaceAfter = para.spaceAfter;
        paragraph_.tabStops = para.tabStops;
        // Sorting and removing duplicates give the ascending, distinct tab stops that
        // RichParagraph requires.
        std::sort(paragraph_.tabStops.begin(), paragraph_.tabStops.end());
        paragraph_.tabStops.erase(std::unique(paragraph_.tabStops.begin(), paragraph_.tabStops.end()),
                                  paragraph_.tabStops.end());
        // The mark takes the format in force when the paragraph ends, which sets the height of an
        // empty line.
        paragraph_.markFormat = currentFormat();
        ++paragraphCount_;
        if (endsCell || para.inTable)
            cellParagraphs_.push_back(std::move(paragraph_));
        else
            doc_.paragraphs.push_back(std::move(paragraph_));
        // The next paragraph starts with no runs; its settings are copied from the group state
        // when it ends.
        paragraph_ = RichParagraph{};
        runOpen_ = false;
    }

    // The last paragraph needs no \par; an empty one after the last \par is no paragraph.
    // A row left open keeps its cells.
    void endDocument() {
        // Runs at the outermost '}', before the state is restored, so state_ still holds the
        // formats inside the document.
        flushHighSurrogate();
        // A last table paragraph without \cell is moved into the pending cell.
        if (state_.para.inTable && !paragraph_.runs.empty()) endParagraph();
        if (!cellParagraphs_.empty() || !rowCells_.empty()) endRow();
        // An empty paragraph after the last \par is dropped.
        if (!paragraph_.runs.empty()) endParagraph();
    }

    const SourceText& text_;
    std::size_t pos_;
    const std::size_t end_;
    std::string error_;
    bool finished_ = false;

    GroupState state_;
    std::vector<GroupState> stack_;
    int fallbackLeft_ = 0;
    // 0 when no high surrogate half is waiting for its low half.
    char32_t highSurrogate_ = 0;

    // Used until \ansicpg names a code page that can be read.
    CodePage documentCodePage_ = CodePage::Cp1251;
    // Set by \deff; used when a group has no \f.
    std::int32_t defaultFont_ = 0;
    std::map<std::int32_t, FontEntry> fonts_;
    // The number of the font table entry whose name and code page are being read.
    std::optional<std::int32_t> fontBeingNamed_;
    std::string fontName_;
    std::size_t fontNameLength_ = 0;  // characters
    std::vector<RichColor> colors_;
    RichColor pendingColor_;

    bool starred_ = false;  // the control word read is the first after \*
    Destination starredFrom_ = Destination::Text;
    PictureState picture_;
    std::set<std::tuple<std::string, int, int>> decodedPictures_;  // data and drawn size
    std::uint64_t picturePixels_ = 0;
    RichTableRow rowDefinition_;
    CellDefinition cellDefinition_;
    std::vector<std::vector<RichParagraph>> rowCells_;  // the cells of the row being read
    std::vector<RichParagraph> cellParagraphs_;         // of the cell being read

    RichTextDocument doc_;
    RichParagraph paragraph_;
    std::size_t paragraphCount_ = 0;  // in the document and its cells
    std::size_t runCount_ = 0;
    bool runOpen_ = false;  // the last run of the paragraph has the format in force
};

}  // namespace

// A fresh parser reads the characters from begin up to end. The result is true with out filled, or
// false with error set to the message and position of the first problem.
bool parseRtf(const SourceText& text, std::size_t begin, std::size_t end, RichTextDocument& out, std::string& error) {
    return RtfParser(text, begin, end).parse(out, error);
}

}  // namespace printing::rtf
