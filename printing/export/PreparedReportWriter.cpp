/*
 * Serializes a prepared report into the current file version. write() lays down a zeroed header
 * holding the magic and the version, lets PreparedBodyWriter append the body, then fills in the
 * body size and its CRC-32. PreparedBodyWriter keeps writing after a value breaks a format limit
 * and remembers only the first reason, so one pass both produces the bytes and decides whether
 * they may be kept. Before each page is written, loadOf() works out that page's totals and checks
 * them against the per-page and per-report limits the reader charges. The caller's buffer is
 * replaced only when the whole report passes every check.
 */
#include "printing/export/PreparedReportWriter.h"

#include <bit>
#include <cstring>

#include "printing/export/ExportFile.h"
#include "printing/export/PreparedReportFormat.h"

namespace printing {

namespace {

using namespace engine;
using namespace prepared;

// The body of the current version. Each write checks the value against what the reader
// accepts.
class PreparedBodyWriter {
public:
    // The writer appends to the caller's vector, which already holds the header, so body bytes
    // start right after it.
    explicit PreparedBodyWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    bool write(const PreparedReport& r) {
        str(r.name);
        // Field order here and below is the file layout. The reader consumes the same sequence, so
        // reordering, adding or dropping a write changes the format.
        number(r.printedAt, isDayCount(r.printedAt), "дата отчета");
        count(r.pages.size(), kMaxPages, "страниц");
        std::uint64_t reportItems = 0;
        for (const PreparedPage& page : r.pages) {
            // The load is checked before the page is written. Because note() keeps only the first
            // reason, this order decides which message the operator sees when a page breaks both a
            // load limit and a field limit.
            const PageLoad load = loadOf(page);
            reportItems += load.items;
            if (load.items > kMaxItemsPerPage)
                note("на странице больше " + std::to_string(kMaxItemsPerPage) + " объектов, строк и частей строк");
            if (load.drawnText > kMaxDrawnTextPerPage)
                note("текст страницы больше " + std::to_string(kMaxDrawnTextPerPage) + " байт");
            if (load.fonts > kMaxFontsPerPage)
                note("на странице больше " + std::to_string(kMaxFontsPerPage) + " шрифтов");
            if (load.pictureBytes > kMaxPictureBytesPerPage)
                note("рисунки страницы больше " + std::to_string(kMaxPictureBytesPerPage) + " байт");
            writePage(page);
        }
        // Items are summed across pages in 64 bits, so the per-report total cannot wrap even when
        // every page is at its own limit. The total is checked only after all pages are written.
        if (reportItems > kMaxItemsPerReport)
            note("в отчете больше " + std::to_string(kMaxItemsPerReport) + " объектов, строк и частей строк");
        // False when any note() was made; the bytes already appended are still in the buffer, and
        // the caller must not keep them.
        return error_.empty();
    }
    const std::string& error() const { return error_; }

private:
    // What the reader charges to a page: its items, the bytes of the text drawn on it, its
    // fonts and the bytes of its pictures.
    struct PageLoad {
        std::uint64_t items = 0;
        std::uint64_t drawnText = 0;
        std::uint64_t pictureBytes = 0;
        std::size_t fonts = 0;
        PageFonts fontKeys;
        // fonts takes whatever PageFonts::add returns for the latest font, and that value is what
        // gets compared with kMaxFontsPerPage. The style byte comes from the same styleOf() used
        // when the font is written.
        void addFont(const FontSpec& f) { fonts = fontKeys.add(f.family, f.height, styleOf(f)); }
        // Lines of rich text, a table's cells and their lines within.
        void addRichLines(const std::vector<PreparedRichLine>& lines) {
            for (const PreparedRichLine& line : lines) {
                // Each line costs one item plus one per run and one per cell. Cells then add their
                // own lines by recursion. Example: a line with 2 runs and 1 cell, whose single
                // line has 1 run, gives 1+2+1 plus 1+1+0, which is 6.
                items += 1 + line.runs.size() + line.cells.size();
                for (const PreparedRichRun& run : line.runs) {
                    addFont(run.font);
                    drawnText += run.text.size();
                    if (run.picture) pictureBytes += run.picture->data.size();
                }
                for (const PreparedRichCell& cell : line.cells)
                    addRichLines(cell.lines);
            }
        }
    };
    static PageLoad loadOf(const PreparedPage& page) {
        PageLoad load;
        for (const PreparedBand& band : page.bands)
            for (const PreparedObject& object : band.objects) {
                // Every object counts one item whatever its kind. Gradients add nothing else, and
                // only text and rich objects bring fonts, text bytes or pictures.
                ++load.items;
                if (const auto* t = std::get_if<PreparedText>(&object)) {
                    load.addFont(t->font);
                    // A text object is charged one item per laid-out line, and its text bytes are
                    // those of the lines. The text field itself does not count towards drawnText.
                    load.items += t->lines.size();
                    for (const PreparedTextLine& line : t->lines)
                        load.drawnText += line.text.size();
                } else if (const auto* rich = std::get_if<PreparedRich>(&object)) {
                    load.addRichLines(rich->lines);
                }
            }
        return load;
    }

    void writePage(const PreparedPage& page) {
        const PageFormat& f = page.format;
        // A code outside 0..kMaxPaperCode is noted but still written, cast to unsigned, so the
        // layout stays aligned and the report as a whole is refused.
        const bool codeOk = f.paperSize >= 0 && f.paperSize <= kMaxPaperCode;
        if (!codeOk) note("код бумаги " + std::to_string(f.paperSize));
        u32(static_cast<std::uint32_t>(f.paperSize));
        number(f.paperWidth, isPaperMm(f.paperWidth), "ширина бумаги");
        number(f.paperHeight, isPaperMm(f.paperHeight), "высота бумаги");
        u8(static_cast<std::uint8_t>(f.orientation));
        // Margins are written in the order left, right, top, bottom, each checked with isMarginMm.
        for (const double m : {f.leftMargin, f.rightMargin, f.topMargin, f.bottomMargin})
            number(m, isMarginMm(m), "поле страницы");
        count(page.bands.size(), kMaxBandsPerPage, "полос на странице");
        for (const PreparedBand& band : page.bands) {
            u8(static_cast<std::uint8_t>(band.kind));
            str(band.name);
            number(band.top, isCoordinate(band.top), "положение полосы");
            number(band.height, isLength(band.height), "высота полосы");
            count(band.objects.size(), kMaxObjectsPerBand, "объектов в полосе");
            for (const PreparedObject& object : band.objects)
                std::visit([this](const auto& o) { writeObject(o); }, object);
        }
    }

    void writeObject(const PreparedText& t) {
        u8(static_cast<std::uint8_t>(ObjectTag::Text));
        str(t.name);
        rect(t.rect);
        str(t.text);
        font(t.font);
        // The frame byte is a mask of frame bits; any value above frame::All is noted.
        if (t.frame.lines > frame::All) note("неверные линии рамки");
        u8(t.frame.lines);
        color(t.frame.color);
        number(t.frame.width, isLength(t.frame.width), "толщина рамки");
        // A presence byte precedes the optional fill colour, and the colour's three bytes follow
        // only when the byte is 1. The same pattern is used for run pictures and cell shading.
        u8(t.fill ? 1 : 0);
        if (t.fill) color(*t.fill);
        u8(static_cast<std::uint8_t>(t.halign));
        u8(static_cast<std::uint8_t>(t.valign));
        length(t.insetX);
        length(t.insetY);
        length(t.lineHeight);
        count(t.lines.size(), kMaxLinesPerObject, "строк текста");
        for (const PreparedTextLine& line : t.lines) {
            str(line.text);
            coordinate(line.x);
            coordinate(line.top);
            coordinate(line.baseline);
            length(line.width);
        }
        str(t.style);
        u8(t.highlighted ? 1 : 0);
    }

    void writeObject(const PreparedRich& r) {
        u8(static_cast<std::uint8_t>(ObjectTag::Rich));
        str(r.name);
        rect(r.rect);
        // Top-level rich lines start at depth 0; each table cell adds one level.
        richLines(r.lines, 0);
    }

    // Lines of rich text; `depth` tables hold them.
    void richLines(const std::vector<PreparedRichLine>& lines, int depth) {
        count(lines.size(), kMaxLinesPerObject, "строк текста");
        for (const PreparedRichLine& line : lines) {
            coordinate(line.top);
            length(line.height);
            coordinate(line.baseline);
            u8(static_cast<std::uint8_t>(line.alignment));
            u8(line.paragraphEnd ? 1 : 0);
            count(line.runs.size(), kMaxRunsPerLine, "частей строки");
            for (const PreparedRichRun& run : line.runs) {
                str(run.text);
                font(run.font);
                coordinate(run.x);
                length(run.width);
                length(run.height);
                u8(run.picture ? 1 : 0);
                if (run.picture) picture(*run.picture);
            }
            count(line.cells.size(), kMaxCellsPerLine, "ячеек строки таблицы");
            // Only a line that actually has cells is noted at the depth limit. The cells are still
            // written, so the byte stream stays complete while the report is refused.
            if (!line.cells.empty() && depth >= kMaxTableDepth)
                note("таблицы вложены глубже " + std::to_string(kMaxTableDepth) + " уровней");
            for (const PreparedRichCell& cell : line.cells) {
                coordinate(cell.left);
                length(cell.width);
                // The four borders are packed into one byte with the frame bits. For example, left
                // plus bottom gives frame::Left | frame::Bottom.
                u8(static_cast<std::uint8_t>((cell.borderLeft ? frame::Left : 0) | (cell.borderTop ? frame::Top : 0) |
                                             (cell.borderRight ? frame::Right : 0) |
                                             (cell.borderBottom ? frame::Bottom : 0)));
                u8(cell.shading ? 1 : 0);
                if (cell.shading) color(*cell.shading);
                richLines(cell.lines, depth + 1);
            }
        }
    }

    void picture(const RichPicture& p) {
        u8(static_cast<std::uint8_t>(p.kind));
        for (const int twips : {p.width, p.height}) {
            // Width and height are twips in 0..kMaxPictureTwips. A negative value is noted before
            // the cast would turn it into a large unsigned number.
            if (twips < 0 || twips > kMaxPictureTwips) note("размер рисунка вне допустимых пределов");
            u32(static_cast<std::uint32_t>(twips));
        }
        if (p.data.size() > kMaxPictureBytes) note("рисунок больше " + std::to_string(kMaxPictureBytes) + " байт");
        // A picture of kind Other must carry no data; its size is still written as a count
        // followed by the raw bytes.
        if (p.kind == RichPicture::Kind::Other && !p.data.empty()) note("у рисунка неизвестного вида есть данные");
        u32(static_cast<std::uint32_t>(p.data.size()));
        out_.insert(out_.end(), p.data.begin(), p.data.end());
    }

    void writeObject(const PreparedGradient& g) {
        u8(static_cast<std::uint8_t>(ObjectTag::Gradient));
        str(g.name);
        rect(g.rect);
        color(g.startColor);
        color(g.endColor);
        u8(static_cast<std::uint8_t>(g.style));
    }

    void rect(const Rect& r) {
        coordinate(r.left);
        coordinate(r.top);
        length(r.width);
        length(r.height);
    }
    static std::uint8_t styleOf(const FontSpec& f) {
        // Bold is bit 1, italic bit 2 and underline bit 4, so bold plus underline gives 5.
        return static_cast<std::uint8_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0));
    }
    void font(const FontSpec& f) {
        if (f.family.size() > kMaxFontFamilyBytes)
            note("имя шрифта длиннее " + std::to_string(kMaxFontFamilyBytes) + " байт");
        str(f.family);
        length(f.height);
        u8(styleOf(f));
        color(f.color);
    }
    void color(const Color& c) {
        u8(c.r);
        u8(c.g);
        u8(c.b);
    }
    void coordinate(double v) { number(v, isCoordinate(v), "положение"); }
    void length(double v) { number(v, isLength(v), "размер"); }

    void number(double v, bool valid, const char* what) {
        if (!valid) note(std::string(what) + " вне допустимых пределов");
        // The double is stored as its raw IEEE bit pattern, little-endian, so values such as -0.0
        // come back exactly as written.
        u64(std::bit_cast<std::uint64_t>(v));
    }
    void count(std::size_t n, std::uint32_t limit, const char* what) {
        // An oversized count is noted, then truncated to 32 bits for writing. The report is
        // refused anyway, so the truncated value never reaches a kept file.
        if (n > limit) note("число " + std::string(what) + " больше " + std::to_string(limit));
        u32(static_cast<std::uint32_t>(n));
    }
    void str(const std::string& s) {
        // Strings are a 32-bit byte length followed by the bytes, with no terminator. Both the
        // length limit and UTF-8 validity are checked.
        if (s.size() > kMaxTextBytes) note("текст длиннее " + std::to_string(kMaxTextBytes) + " байт");
        if (!isValidUtf8(s)) note("текст не в кодировке UTF-8");
        u32(static_cast<std::uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        // Little-endian byte order: 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void note(const std::string& what) {
        // Only the first problem is kept, so errorString() reports the earliest offending value in
        // file order.
        if (error_.empty()) error_ = what;
    }

    std::vector<std::uint8_t>& out_;
    std::string error_;
};

// Overwrites four bytes already present at at..at+3 in little-endian order. The header vector is
// sized up front, so these offsets exist.
void putU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

bool PreparedReportWriter::write(const engine::PreparedReport& report, std::vector<std::uint8_t>& out) {
    error_.clear();
    // The header is zero-filled first; bytes that are not set below stay zero.
    std::vector<std::uint8_t> bytes(kHeaderSize, 0);
    std::memcpy(bytes.data(), kMagic.data(), kMagic.size());
    // The version goes at offset 8, after the magic copied in just before.
    putU32(bytes, 8, kCurrentVersion);
    PreparedBodyWriter body(bytes);
    if (!body.write(report)) {
        error_ = "отчет не записан: " + body.error();
        return false;
    }
    // The size is measured after the body is written, because the body's length is only known
    // then.
    const std::uint64_t bodySize = bytes.size() - kHeaderSize;
    if (bodySize > kMaxBodyBytes) {
        // kMaxBodyBytes >> 20 expresses the limit in mebibytes for the message.
        error_ = "отчет не записан: он больше " + std::to_string(kMaxBodyBytes >> 20) + " МБ";
        return false;
    }
    // The 64-bit body size is split into a low half at offset 16 and a high half at offset 20.
    putU32(bytes, 16, static_cast<std::uint32_t>(bodySize));
    putU32(bytes, 20, static_cast<std::uint32_t>(bodySize >> 32));
    // The CRC-32 covers the body only, not the header.
    putU32(bytes, 24, Crc32(bytes.data() + kHeaderSize, bodySize));
    // out is replaced only here, so on any failure the caller's vector is untouched.
    out = std::move(bytes);
    return true;
}

bool PreparedReportWriter::writeFile(const engine::PreparedReport& report, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!write(report, bytes)) return false;
    const base::Result written = writeExportFile(path, bytes);
    // error_ takes the result's string in both outcomes, so a failed file write reports its own
    // reason.
    error_ = written.errorString();
    return written.ok();
}

}  // namespace printing
