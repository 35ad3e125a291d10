/*
 * Reads a prepared-report file: readFile loads the whole file into memory and read checks the
 * fixed header (magic, version, zero flags, body length, CRC-32). readBody then parses the body
 * into a fresh report with PreparedBodyReader and moves it into `out` only on success.
 * PreparedBodyReader reads sequentially from a cursor, with a sticky error. After its first
 * failure every read returns zero or empty, and each loop stops on !ok(). Every count is bounded
 * by its limit and by the bytes left, before anything is reserved. Per-page and per-report budgets
 * for items, drawn text, picture bytes and fonts are reset at each page.
 */
#include "printing/export/PreparedReportReader.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/FileHandle.h"
#include "printing/export/PreparedReportFormat.h"

namespace printing {

namespace {

using namespace engine;
using namespace prepared;

constexpr const char* kDamaged = "Файл подготовленного отчета поврежден: ";

// The picture kind byte of the file is cast straight to RichPicture::Kind, so the enum's numbering
// must match the file's.
static_assert(static_cast<std::uint8_t>(RichPicture::Kind::Other) == 0 &&
              static_cast<std::uint8_t>(RichPicture::Kind::Png) == 1 &&
              static_cast<std::uint8_t>(RichPicture::Kind::Jpeg) == kLastPictureKind);

// The body of a version: version 2 is version 1 with a rich-text run's height and picture
// and a line's table cells. Every read is bounded by the bytes left; a count is checked
// against its limit and against the bytes its elements need at the least before anything
// is reserved for it.
class PreparedBodyReader {
public:
    PreparedBodyReader(std::uint32_t version, std::span<const std::uint8_t> body) : version_(version), data_(body) {}

    bool read(PreparedReport& r) {
        // Fields are read in exactly the writer's order; a single byte out of step makes later
        // fields fail their range checks.
        r.name = str("имя отчета");
        r.printedAt = number(isDayCount, "дата отчета");
        const std::uint32_t pages = count(kMaxPages, kMinPageBytes, "страниц");
        reserve(r.pages, pages);
        for (std::uint32_t i = 0; i < pages && ok(); ++i) {
            // The per-page budgets below are reset before each page, while reportItems_ keeps
            // adding up across pages.
            pageNumber_ = i + 1;
            pageItems_ = 0;
            pageText_ = 0;
            pagePictureBytes_ = 0;
            pageFonts_.clear();
            readPage(r.pages.emplace_back());
        }
        // A body that parses cleanly but leaves bytes unread is still rejected.
        if (ok() && pos_ != data_.size()) fail("после последней страницы лишние байты");
        return ok();
    }
    const std::string& error() const { return error_; }

private:
    // The least bytes an element can take: it bounds a count by what is left of the file.
    static constexpr std::size_t kMinStr = 4;
    static constexpr std::size_t kMinRect = 32;
    static constexpr std::size_t kMinFont = kMinStr + 8 + 1 + 3;
    // Paper code 4, width and height 8 + 8, orientation 1, four margins 32, band count 4.
    static constexpr std::size_t kMinPageBytes = 4 + 8 + 8 + 1 + 32 + 4;
    // Kind 1, name, top and height 16, object count 4. As an example of the bound: 1000 bands × 25
    // bytes = 25000, which fails if only 10000 bytes are left.
    static constexpr std::size_t kMinBandBytes = 1 + kMinStr + 16 + 4;
    // The gradient is the smallest object: tag, name, rect, two colours and its style byte.
    static constexpr std::size_t kMinObjectBytes = 1 + kMinStr + kMinRect + 3 + 3 + 1;  // a gradient
    static constexpr std::size_t kMinTextLineBytes = kMinStr + 32;
    static constexpr std::size_t kMinCellBytes = 8 + 8 + 1 + 1 + 4;
    // Version 2 adds a line's cells, a run's height and its picture flag.
    std::size_t minRichLineBytes() const { return 8 + 8 + 8 + 1 + 1 + 4 + (laterThan1() ? 4 : 0); }
    std::size_t minRunBytes() const { return kMinStr + kMinFont + 16 + (laterThan1() ? 8 + 1 : 0); }
    bool laterThan1() const { return version_ > kVersion1; }

    void readPage(PreparedPage& page) {
        PageFormat& f = page.format;
        const std::uint32_t code = u32();
        // Paper codes above kMaxPaperCode are rejected so that the cast to int below stays
        // positive.
        if (ok() && code > static_cast<std::uint32_t>(kMaxPaperCode)) fail("неверный код бумаги");
        f.paperSize = static_cast<int>(code);
        f.paperWidth = number(isPaperMm, "ширина бумаги");
        f.paperHeight = number(isPaperMm, "высота бумаги");
        f.orientation = static_cast<Orientation>(enumValue(1, "ориентация страницы"));
        f.leftMargin = number(isMarginMm, "поле страницы");
        f.rightMargin = number(isMarginMm, "поле страницы");
        f.topMargin = number(isMarginMm, "поле страницы");
        f.bottomMargin = number(isMarginMm, "поле страницы");
        const std::uint32_t bands = count(kMaxBandsPerPage, kMinBandBytes, "полос на странице");
        reserve(page.bands, bands);
        for (std::uint32_t i = 0; i < bands && ok(); ++i) {
            PreparedBand& band = page.bands.emplace_back();
            // enumValue bounds every enum byte by its last enumerator, so each cast lands on a
            // defined value.
            band.kind = static_cast<BandKind>(enumValue(static_cast<std::uint8_t>(BandKind::PageFooter), "вид полосы"));
            band.name = str("имя полосы");
            band.top = number(isCoordinate, "положение полосы");
            band.height = number(isLength, "высота полосы");
            // Objects count against the page and report item budgets; bands themselves do not.
            const std::uint32_t objects = items(count(kMaxObjectsPerBand, kMinObjectBytes, "объектов в полосе"));
            reserve(band.objects, objects);
            for (std::uint32_t k = 0; k < objects && ok(); ++k)
                readObject(band.objects);
        }
    }

    void readObject(std::vector<PreparedObject>& objects) {
        // After a failure the tag reads as 0, i.e. Text, and every read inside readText then
        // yields a default.
        switch (static_cast<ObjectTag>(enumValue(static_cast<std::uint8_t>(ObjectTag::Gradient), "вид объекта"))) {
            case ObjectTag::Text: readText(std::get<PreparedText>(objects.emplace_back(PreparedText{}))); break;
            case ObjectTag::Rich: readRich(std::get<PreparedRich>(objects.emplace_back(PreparedRich{}))); break;
            case ObjectTag::Gradient: {
                PreparedGradient g;
                g.name = str("имя объекта");
                g.rect = rect();
                g.startColor = color();
                g.endColor = color();
                g.style = static_cast<GradientStyle>(enumValue(1, "вид заливки"));
                objects.emplace_back(std::move(g));
                break;
            }
        }
    }

    void readText(PreparedText& t) {
        t.name = str("имя объекта");
        t.rect = rect();
        t.text = str("текст");
        t.font = font();
        // For bit sets, frame::All serves as the maximum, so any combination of the four sides
        // passes.
        t.frame.lines = enumValue(frame::All, "линии рамки");
        t.frame.color = color();
        t.frame.width = number(isLength, "толщина рамки");
        if (flag("заливка")) t.fill = color();
        t.halign = static_cast<HAlign>(enumValue(static_cast<std::uint8_t>(HAlign::Right), "выравнивание"));
        t.valign = static_cast<VAlign>(enumValue(static_cast<std::uint8_t>(VAlign::Bottom), "выравнивание"));
        t.insetX = number(isLength, "отступ текста");
        t.insetY = number(isLength, "отступ текста");
        t.lineHeight = number(isLength, "высота строки");
        const std::uint32_t lines = items(count(kMaxLinesPerObject, kMinTextLineBytes, "строк текста"));
        reserve(t.lines, lines);
        for (std::uint32_t i = 0; i < lines && ok(); ++i) {
            PreparedTextLine& line = t.lines.emplace_back();
            // Lines pass through drawn() so that their bytes count against the page's drawn-text
            // budget.
            line.text = drawn(str("строка текста"));
            line.x = number(isCoordinate, "положение строки");
            line.top = number(isCoordinate, "положение строки");
            line.baseline = number(isCoordinate, "положение строки");
            line.width = number(isLength, "ширина строки");
        }
        t.style = str("имя стиля");
        t.highlighted = flag("выделение");
    }

    void readRich(PreparedRich& r) {
        r.name = str("имя объекта");
        r.rect = rect();
        readRichLines(r.lines, 0);
    }

    // Lines of rich text; `depth` tables hold them.
    void readRichLines(std::vector<PreparedRichLine>& lines, int depth) {
        const std::uint32_t n = items(count(kMaxLinesPerObject, minRichLineBytes(), "строк текста"));
        reserve(lines, n);
        for (std::uint32_t i = 0; i < n && ok(); ++i) {
            PreparedRichLine& line = lines.emplace_back();
            line.top = number(isCoordinate, "положение строки");
            line.height = number(isLength, "высота строки");
            line.baseline = number(isCoordinate, "положение строки");
            line.alignment = static_cast<RichAlignment>(
                enumValue(static_cast<std::uint8_t>(RichAlignment::Justify), "выравнивание"));
            line.paragraphEnd = flag("конец абзаца");
            const std::uint32_t runs = items(count(kMaxRunsPerLine, minRunBytes(), "частей строки"));
            reserve(line.runs, runs);
            for (std::uint32_t k = 0; k < runs && ok(); ++k) {
                PreparedRichRun& run = line.runs.emplace_back();
                run.text = drawn(str("текст"));
                run.font = font();
                run.x = number(isCoordinate, "положение текста");
                run.width = number(isLength, "ширина текста");
                // A version 1 run ends after its width: it has no height and no picture.
                if (!laterThan1()) continue;
                run.height = number(isLength, "высота рисунка");
                if (flag("рисунок")) run.picture = picture();
            }
            // Only version 2 lines carry table cells, whose own lines recurse one level deeper.
            if (laterThan1()) readCells(line.cells, depth);
        }
    }

    void readCells(std::vector<PreparedRichCell>& cells, int depth) {
        const std::uint32_t n = items(count(kMaxCellsPerLine, kMinCellBytes, "ячеек строки таблицы"));
        // Depth counts the tables enclosing these lines. Cells are allowed at depths 0–7, so at
        // most kMaxTableDepth tables nest, and an empty cell list at depth 8 still passes.
        if (ok() && n > 0 && depth >= kMaxTableDepth)
            fail("таблицы вложены глубже " + std::to_string(kMaxTableDepth) + " уровней");
        reserve(cells, n);
        for (std::uint32_t i = 0; i < n && ok(); ++i) {
            PreparedRichCell& cell = cells.emplace_back();
            cell.left = number(isCoordinate, "положение ячейки");
            cell.width = number(isLength, "ширина ячейки");
            const std::uint8_t borders = enumValue(frame::All, "линии ячейки");
            cell.borderLeft = (borders & frame::Left) != 0;
            cell.borderTop = (borders & frame::Top) != 0;
            cell.borderRight = (borders & frame::Right) != 0;
            cell.borderBottom = (borders & frame::Bottom) != 0;
            if (flag("заливка ячейки")) cell.shading = color();
            readRichLines(cell.lines, depth + 1);
        }
    }

    RichPicture picture() {
        RichPicture p;
        p.kind = static_cast<RichPicture::Kind>(enumValue(kLastPictureKind, "вид рисунка"));
        p.width = twips();
        p.height = twips();
        const std::uint32_t n = u32();
        // A failed size read returns before the checks, so pagePictureBytes_ never adds an unread
        // value.
        if (!ok()) return p;
        if (n > kMaxPictureBytes) {
            fail("рисунок " + std::to_string(n) + " байт больше " + std::to_string(kMaxPictureBytes));
        } else if (n > data_.size() - pos_) {
            fail("рисунок " + std::to_string(n) + " байт больше, чем вмещает файл");
        } else if (n > 0 && p.kind == RichPicture::Kind::Other) {
            fail("у рисунка неизвестного вида есть данные");
        }
        // Picture bytes add up over the whole page; a page fails once their total passes
        // kMaxPictureBytesPerPage.
        pagePictureBytes_ += n;
        if (ok() && pagePictureBytes_ > kMaxPictureBytesPerPage)
            fail("рисунки страницы " + std::to_string(pageNumber_) + " больше " +
                 std::to_string(kMaxPictureBytesPerPage) + " байт");
        if (!ok()) return p;
        p.data.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return p;
    }
    // A picture's width or height.
    int twips() {
        const std::uint32_t v = u32();
        if (ok() && v > static_cast<std::uint32_t>(kMaxPictureTwips))
            fail("значение вне допустимых пределов: размер рисунка");
        // Values up to kMaxPictureTwips fit in int, so the cast cannot wrap.
        return ok() ? static_cast<int>(v) : 0;
    }

    Rect rect() {
        Rect r;
        r.left = number(isCoordinate, "положение объекта");
        r.top = number(isCoordinate, "положение объекта");
        r.width = number(isLength, "размер объекта");
        r.height = number(isLength, "размер объекта");
        return r;
    }
    FontSpec font() {
        FontSpec f;
        f.family = str("имя шрифта");
        // The length is checked before the font is counted, so an oversized name fails without
        // entering pageFonts_.
        if (ok() && f.family.size() > kMaxFontFamilyBytes)
            fail("имя шрифта длиннее " + std::to_string(kMaxFontFamilyBytes) + " байт");
        f.height = number(isLength, "размер шрифта");
        // The style byte holds three bits: 1 bold, 2 italic, 4 underline. Hence 7 is its largest
        // value.
        const std::uint8_t style = enumValue(7, "начертание шрифта");
        // A font is counted again only when its family, height or style differ from one already
        // seen on this page.
        if (ok() && pageFonts_.add(f.family, f.height, style) > kMaxFontsPerPage)
            fail("на странице " + std::to_string(pageNumber_) + " больше " + std::to_string(kMaxFontsPerPage) +
                 " шрифтов");
        f.bold = (style & 1) != 0;
        f.italic = (style & 2) != 0;
        f.underline = (style & 4) != 0;
        f.color = color();
        return f;
    }
    Color color() {
        Color c;
        c.r = u8();
        c.g = u8();
        c.b = u8();
        return c;
    }

    // A byte at most `max`.
    std::uint8_t enumValue(std::uint8_t max, const char* what) {
        const std::uint8_t v = u8();
        if (ok() && v > max) fail(std::string("неверное значение: ") + what);
        // Returning 0 on failure keeps callers' enum casts in range even after an error.
        return ok() ? v : 0;
    }
    bool flag(const char* what) { return enumValue(1, what) != 0; }
    double number(bool (*valid)(double), const char* what) {
        // The 8 bytes are the IEEE double's bits. The validator rejects NaN and infinities because
        // each one requires isfinite.
        const double v = std::bit_cast<double>(u64());
        if (ok() && !valid(v)) fail(std::string("значение вне допустимых пределов: ") + what);
        return ok() ? v : 0;
    }
    std::uint32_t count(std::uint32_t limit, std::size_t minElementBytes, const char* what) {
        const std::uint32_t n = u32();
        if (!ok()) return 0;
        if (n > limit) {
            fail("число " + std::string(what) + " " + std::to_string(n) + " больше " + std::to_string(limit));
            return 0;
        }
        // The product is taken in 64 bits so that it cannot overflow before the comparison with
        // the bytes left.
        if (static_cast<std::uint64_t>(n) * minElementBytes > data_.size() - pos_) {
            fail("число " + std::string(what) + " " + std::to_string(n) + " больше, чем вмещает файл");
            return 0;
        }
        return n;
    }
    // Charges the items of a count to the page and the report: the preview paints a page
    // whole and holds every page.
    std::uint32_t items(std::uint32_t n) {
        if (!ok()) return 0;
        pageItems_ += n;
        reportItems_ += n;
        if (pageItems_ > kMaxItemsPerPage) {
            fail("на странице " + std::to_string(pageNumber_) + " больше " + std::to_string(kMaxItemsPerPage) + kItems);
            return 0;
        }
        if (reportItems_ > kMaxItemsPerReport) {
            fail("в отчете больше " + std::to_string(kMaxItemsPerReport) + kItems);
            return 0;
        }
        return n;
    }
    // A text drawn on the page, charged to the page's drawn text.
    std::string drawn(std::string text) {
        // The size is added even after a failure, but nothing is reported then.
        pageText_ += text.size();
        if (ok() && pageText_ > kMaxDrawnTextPerPage)
            fail("текст страницы " + std::to_string(pageNumber_) + " больше " + std::to_string(kMaxDrawnTextPerPage) +
                 " байт");
        return text;
    }
    std::string str(const char* what) {
        const std::uint32_t n = u32();
        if (!ok()) return {};
        // Both bounds are checked before the copy, so a length beyond the data never reads past
        // it.
        if (n > kMaxTextBytes || n > data_.size() - pos_) {
            fail(std::string("длина текста больше допустимой: ") + what);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        if (!isValidUtf8(s)) {
            fail(std::string("текст не в кодировке UTF-8: ") + what);
            return {};
        }
        return s;
    }
    template <typename T>
    void reserve(std::vector<T>& v, std::uint32_t n) {
        if (ok()) v.reserve(n);
    }

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    // Assembles n bytes little-endian. The reported offset adds kHeaderSize, so it counts from the
    // start of the file rather than from the body.
    std::uint64_t take(std::size_t n) {
        if (!ok()) return 0;
        if (data_.size() - pos_ < n) {
            fail("файл обрывается на байте " + std::to_string(pos_ + kHeaderSize));
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }

    bool ok() const { return error_.empty(); }
    void fail(std::string reason) {
        // Only the first reason is kept, because later failures usually follow from it.
        if (ok()) error_ = std::move(reason);
    }

    static constexpr const char* kItems = " объектов, строк и частей строк";

    std::uint32_t version_;
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint32_t pageNumber_ = 0;
    std::uint64_t pageItems_ = 0;
    std::uint64_t pageText_ = 0;
    std::uint64_t pagePictureBytes_ = 0;
    std::uint64_t reportItems_ = 0;
    // Reset at each page, so the font limit applies per page.
    PageFonts pageFonts_;
    std::string error_;
};

bool isKnownVersion(std::uint32_t version) { return version == kVersion1 || version == kVersion2; }
std::string unknownVersion(std::uint32_t version) {
    return "Версия " + std::to_string(version) + " файла подготовленного отчета не поддерживается";
}

// Little-endian read of n bytes at `at`; callers have already made sure the bytes exist.
std::uint64_t le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= std::uint64_t{bytes[at + i]} << (8 * i);
    return v;
}

}  // namespace

// Returns false so that callers can write `return fail(...)`.
bool PreparedReportReader::fail(std::string reason) {
    error_ = std::move(reason);
    return false;
}

bool PreparedReportReader::read(std::span<const std::uint8_t> bytes, engine::PreparedReport& out) {
    error_.clear();
    // The magic is checked before the size of the header, so a short file that starts differently
    // is reported as not a prepared report at all.
    if (bytes.size() < kMagic.size() || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        return fail("Это не файл подготовленного отчета");
    if (bytes.size() < kHeaderSize) return fail(std::string(kDamaged) + "заголовок неполон");
    // Header layout: magic at 0, version at 8, flags at 12, body length at 16, CRC at 24, for 28
    // bytes in all.
    const auto version = static_cast<std::uint32_t>(le(bytes, 8, 4));
    if (!isKnownVersion(version)) return fail(unknownVersion(version));
    if (le(bytes, 12, 4) != 0) return fail(std::string(kDamaged) + "неизвестные признаки в заголовке");
    const std::uint64_t bodySize = le(bytes, 16, 8);
    if (bodySize > kMaxBodyBytes) return fail(std::string(kDamaged) + "заявлена слишком большая длина");
    // The declared length must equal the bytes actually present: nothing missing and nothing
    // extra.
    if (bodySize != bytes.size() - kHeaderSize)
        return fail(std::string(kDamaged) + "длина не совпадает с заявленной в заголовке");
    const std::span<const std::uint8_t> body = bytes.subspan(kHeaderSize);
    // The CRC covers the body only, and it is checked before any parsing.
    if (Crc32(body.data(), body.size()) != static_cast<std::uint32_t>(le(bytes, 24, 4)))
        return fail(std::string(kDamaged) + "контрольная сумма не совпадает");
    return readBody(version, body, out);
}

bool PreparedReportReader::readBody(std::uint32_t version, std::span<const std::uint8_t> body,
                                    engine::PreparedReport& out) {
    // The error is cleared here as well, because readBody can also be called directly with a body
    // that has no header.
    error_.clear();
    if (!isKnownVersion(version)) return fail(unknownVersion(version));
    // Parsing into a local report keeps `out` unchanged when the body is damaged.
    engine::PreparedReport report;
    PreparedBodyReader reader(version, body);
    if (!reader.read(report)) return fail(std::string(kDamaged) + reader.error());
    out = std::move(report);
    return true;
}

bool PreparedReportReader::readFile(const std::string& path, engine::PreparedReport& out) {
    error_.clear();
    platform::FileHandle file;
    if (!file.open(path, platform::FileHandle::Mode::Read))
        return fail("Не удается открыть файл отчета \"" + path + "\": " + std::strerror(errno));
    const std::int64_t length = file.length();
    if (length < 0) return fail("Не удается прочитать файл отчета \"" + path + "\": " + std::strerror(errno));
    // A file longer than the largest valid header plus body is refused before anything is
    // allocated.
    if (static_cast<std::uint64_t>(length) > kHeaderSize + kMaxBodyBytes)
        return fail("Файл \"" + path + "\" слишком велик для файла подготовленного отчета");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    // An empty file skips the read and is then rejected by read() for lacking the magic.
    if (!bytes.empty() && !file.readAt(0, bytes.data(), bytes.size()))
        return fail("Не удается прочитать файл отчета \"" + path + "\": " + std::strerror(errno));
    return read(bytes, out);
}

}  // namespace printing
