#include "printing/engine/ReportEngine.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

#include "base/DayDate.h"
#include "base/Locale.h"
#include "printing/engine/MeasureCache.h"
#include "printing/engine/TextLayout.h"

namespace printing::engine {

namespace {

constexpr double kEpsilon = 1e-6;
// More records than any report holds: a data set claiming more is cut here.
constexpr int kMaxRecords = 100000;

// Where the Date, Time and page values come from during one pass.
struct PassContext {
    double printedAt = 0;
    std::string date, time;
    int totalPages = 0;
    char decimalSeparator = '.';
    WorkProgress* progress = nullptr;
};

// A prepared band's objects moved down by dy.
void shiftObjects(PreparedBand& band, double dy) {
    for (PreparedObject& o : band.objects)
        std::visit([dy](auto& v) { v.rect.top += dy; }, o);
}

// A band printed across pages. Its objects stay as prepared and are never copied whole
// again: for each object still to print, where it now lies in what is left of the band
// and from which of its lines on, so a page takes only its own lines.
class Remainder {
public:
    explicit Remainder(PreparedBand band) : band_(std::move(band)), height_(band_.height) {
        for (std::size_t i = 0; i < band_.objects.size(); ++i) {
            Part part;
            part.object = i;
            part.rect = rectOf(band_.objects[i]);
            parts_.push_back(std::move(part));
        }
    }

    double height() const { return height_; }
    bool empty() const { return parts_.empty(); }

    // What is left, whole.
    PreparedBand take() {
        PreparedBand out{band_.kind, band_.name, 0, height_, {}};
        for (Part& part : parts_)
            out.objects.push_back(piece(part, std::numeric_limits<std::size_t>::max(), part.rect));
        parts_.clear();
        return out;
    }

    // Cuts what is left at `cut`: the lines that end above it go into `first`, the others
    // stay; with `force` the first line of an object stays whatever its height. Returns
    // whether anything went into `first`.
    bool split(double cut, bool force, PreparedBand& first) {
        first = {band_.kind, band_.name, 0, cut, {}};
        bool anyFirst = false;
        std::vector<Part> rest;
        for (Part& part : parts_) {
            const Rect rect = part.rect;
            if (rect.bottom() <= cut + kEpsilon) {
                first.objects.push_back(piece(part, std::numeric_limits<std::size_t>::max(), rect));
                continue;
            }
            if (rect.top >= cut - kEpsilon) {
                part.rect.top -= cut;
                rest.push_back(std::move(part));
                continue;
            }
            const double local = cut - rect.top;
            const PreparedObject& o = band_.objects[part.object];
            const std::size_t count = lineCount(o);
            part.rect.top = 0;
            if (count == 0) {
                // Nothing to cut between: forced, the part above the cut stays alone.
                if (force) {
                    first.objects.push_back(piece(part, 0, {rect.left, rect.top, rect.width, local}));
                    anyFirst = true;
                } else {
                    rest.push_back(std::move(part));
                }
                continue;
            }
            std::size_t k = part.from;
            while (k < count && lineBottom(part, o, k) - part.shift <= local + kEpsilon)
                ++k;
            // Forced, the first line stays whatever its height; a table row is broken between
            // its cells' lines instead, so that a row taller than a page loses nothing.
            std::optional<PreparedRichLine> rowHead;
            if (k == part.from && force && k < count) {
                rowHead = breakRow(part, local - (lineTop(part, o, k) - part.shift));
                if (!rowHead) k = part.from + 1;
            }
            if (k == part.from && !rowHead) {
                rest.push_back(std::move(part));
                continue;
            }
            first.objects.push_back(piece(part, k, {rect.left, rect.top, rect.width, local}, std::move(rowHead)));
            anyFirst = true;
            if (k == count) continue;
            const double s = lineTop(part, o, k) - part.shift;
            const double height = std::max(0.0, rect.height - s);
            part.shift += rect.height - height;
            part.rect.height = height;
            part.from = k;
            rest.push_back(std::move(part));
        }
        if (!first.objects.empty()) anyFirst = true;
        parts_ = std::move(rest);
        height_ = std::max(0.0, height_ - cut);
        for (const Part& part : parts_)
            height_ = std::max(height_, part.rect.bottom());
        return anyFirst;
    }

private:
    // A table row broken at a page's end: the row as laid out, and how far it has been printed.
    struct BrokenRow {
        PreparedRichLine row;
        std::vector<std::size_t> from;  // each cell's first line still to print
        double printed = 0;             // the height of the row above what is left

        double top() const { return row.top + printed; }
        double bottom() const { return row.top + std::max(row.height, printed); }
        // Each cell's lines from its `from` up to `to` (all, without it) as a row of its own,
        // from `top()` down; they are taken out of the row.
        PreparedRichLine take(const std::vector<std::size_t>* to = nullptr) {
            PreparedRichLine line;
            line.top = top();
            line.baseline = row.baseline + printed;
            line.alignment = row.alignment;
            line.paragraphEnd = row.paragraphEnd;
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                std::vector<PreparedRichLine> lines = std::move(row.cells[c].lines);
                PreparedRichCell cell = row.cells[c];  // its look
                const std::size_t end = to ? (*to)[c] : lines.size();
                for (std::size_t i = from[c]; i < end; ++i) {
                    PreparedRichLine& l = cell.lines.emplace_back(std::move(lines[i]));
                    l.top -= printed;
                    l.baseline -= printed;
                    line.height = std::max(line.height, l.top + l.height);
                }
                row.cells[c].lines = std::move(lines);
                from[c] = end;
                line.cells.push_back(std::move(cell));
            }
            if (!to) line.height = std::max(line.height, row.height - printed);
            return line;
        }
    };

    struct Part {
        std::size_t object = 0;  // in band_.objects
        Rect rect;               // where it lies in what is left of the band
        std::size_t from = 0;
        double shift = 0;  // how far its lines have moved up
        // Line `from` when it is a table row broken at a page's end.
        std::optional<BrokenRow> broken;
    };

    static std::size_t lineCount(const PreparedObject& o) {
        return std::visit(
            [](const auto& v) -> std::size_t {
                if constexpr (requires { v.lines; })
                    return v.lines.size();
                else
                    return 0;
            },
            o);
    }
    static double lineTop(const Part& part, const PreparedObject& o, std::size_t i) {
        if (const auto* t = std::get_if<PreparedText>(&o)) return t->lines[i].top;
        if (i == part.from && part.broken) return part.broken->top();
        return std::get<PreparedRich>(o).lines[i].top;
    }
    static double lineBottom(const Part& part, const PreparedObject& o, std::size_t i) {
        if (const auto* t = std::get_if<PreparedText>(&o)) return t->lines[i].top + t->lineHeight;
        if (i == part.from && part.broken) return part.broken->bottom();
        const PreparedRichLine& l = std::get<PreparedRich>(o).lines[i];
        return l.top + l.height;
    }

    // Breaks the table row at line `from` `room` below what is left of it: returns the row with
    // its cells' lines that end within the room (one line of each cell at least); the rest is
    // the part's line `from` then. Nothing when the line is no row, or every line of it fits.
    std::optional<PreparedRichLine> breakRow(Part& part, double room) {
        auto* rich = std::get_if<PreparedRich>(&band_.objects[part.object]);
        if (!rich) return std::nullopt;
        if (!part.broken) {
            const PreparedRichLine& line = rich->lines[part.from];
            if (line.cells.empty()) return std::nullopt;
            // Made apart and moved in: clang cannot default-construct a nested type with member
            // initialisers inside std::optional of the class that encloses it.
            BrokenRow fresh;
            fresh.from.assign(line.cells.size(), 0);
            // The line itself is never read again: the broken row stands for it from now on.
            fresh.row = std::move(rich->lines[part.from]);
            part.broken = std::move(fresh);
        }
        BrokenRow& broken = *part.broken;
        const std::vector<PreparedRichCell>& cells = broken.row.cells;
        auto fitting = [&](std::size_t c) {
            std::size_t n = broken.from[c];
            while (n < cells[c].lines.size() &&
                   cells[c].lines[n].top - broken.printed + cells[c].lines[n].height <= room + kEpsilon)
                ++n;
            return n;
        };
        bool anyFits = false;
        for (std::size_t c = 0; c < cells.size(); ++c)
            anyFits = anyFits || fitting(c) > broken.from[c];
        std::vector<std::size_t> to;
        double restBegins = std::numeric_limits<double>::infinity();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            to.push_back(anyFits ? fitting(c) : std::min(broken.from[c] + 1, cells[c].lines.size()));
            if (to.back() < cells[c].lines.size())
                restBegins = std::min(restBegins, cells[c].lines[to.back()].top - broken.printed);
        }
        if (restBegins == std::numeric_limits<double>::infinity()) return std::nullopt;
        PreparedRichLine head = broken.take(&to);
        broken.printed += restBegins;
        return head;
    }

    // The object of a part with its lines from part.from up to `end`, and the head of a row
    // broken after them, in `rect`.
    PreparedObject piece(Part& part, std::size_t end, const Rect& rect,
                         std::optional<PreparedRichLine> rowHead = std::nullopt) {
        return std::visit(
            [&](auto& v) -> PreparedObject {
                using View = std::decay_t<decltype(v)>;
                if constexpr (requires { v.lines; }) {
                    auto lines = std::move(v.lines);
                    View copy = v;
                    v.lines = std::move(lines);
                    const std::size_t last = std::min(end, v.lines.size());
                    std::size_t begin = part.from;
                    if constexpr (std::is_same_v<View, PreparedRich>) {
                        // What is left of a broken row stands for its line.
                        if (begin < last && part.broken) {
                            copy.lines.push_back(part.broken->take());
                            part.broken.reset();
                            ++begin;
                        }
                    }
                    if (begin < last)
                        copy.lines.insert(copy.lines.end(), v.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                                          v.lines.begin() + static_cast<std::ptrdiff_t>(last));
                    if constexpr (std::is_same_v<View, PreparedRich>) {
                        if (rowHead) copy.lines.push_back(std::move(*rowHead));
                    }
                    for (auto& line : copy.lines) {
                        line.top -= part.shift;
                        line.baseline -= part.shift;
                    }
                    copy.rect = rect;
                    return copy;
                } else {
                    View copy = v;
                    copy.rect = rect;
                    return copy;
                }
            },
            band_.objects[part.object]);
    }

    PreparedBand band_;
    std::vector<Part> parts_;
    double height_;
};

class Pass {
public:
    Pass(ReportLayout& work, ReportDataSource& data, TextMeasurer& measurer, const PassContext& ctx)
        : work_(work), data_(data), measurer_(measurer), ctx_(ctx) {}

    bool run(std::vector<PreparedPage>& pages, std::string& error) {
        const ReportPage& page = work_.page;
        newPage();
        if (page.title && !printBand(*work_.page.title, 1)) return fail(error);
        for (DataBand& band : work_.page.bands)
            if (!printDataBand(band)) return fail(error);
        if (!endPage()) return fail(error);
        pages = std::move(pages_);
        return true;
    }

private:
    bool fail(std::string& error) {
        error = error_;
        return false;
    }

    std::optional<std::string> resolve(std::string_view name) {
        if (name == "Date") return ctx_.date;
        if (name == "Time") return ctx_.time;
        if (name == "PAGE#") return std::to_string(pageNo_);
        if (name == "TOTALPAGES") return std::to_string(ctx_.totalPages);
        if (name == "Line") return std::to_string(line_);
        const std::optional<Value> v = data_.variable(name);
        if (!v) return std::nullopt;
        return formatValue(*v, ctx_.decimalSeparator);
    }

    bool condition(const std::string& name, const std::string& objectName, bool& holds) {
        const std::optional<Value> v = data_.variable(name);
        if (!v) {
            error_ = "unknown variable " + name + " in the highlight of " + objectName;
            return false;
        }
        holds = isTrue(*v);
        return true;
    }

    double pageLeft() const { return mmToUnits(work_.page.format.leftMargin); }

    // A memo laid out at its design height or stretched; lines are placed once the band's
    // height is known.
    bool prepareMemo(const MemoView& memo, PreparedText& t, std::vector<std::string>& lines) {
        t.name = memo.name;
        if (memo.allowExpressions) {
            std::string error;
            if (!expandExpressions(
                    memo.text, [this](std::string_view n) { return resolve(n); }, t.text, error)) {
                error_ = error + " in " + memo.name + " of " + work_.name;
                return false;
            }
        } else {
            t.text = memo.text;
        }
        t.font = memo.font;
        t.fill = memo.fill;
        t.frame = memo.frame;
        t.style = memo.style;
        if (memo.highlight && !memo.highlight->condition.empty()) {
            bool holds = false;
            if (!condition(memo.highlight->condition, memo.name, holds)) return false;
            if (holds) {
                t.font = memo.highlight->font;
                if (memo.highlight->fill) t.fill = memo.highlight->fill;
                t.highlighted = true;
            }
        }
        t.halign = memo.halign;
        t.valign = memo.valign;
        t.insetX = memo.insetX;
        t.insetY = memo.insetY;
        t.rect = {pageLeft() + memo.left, memo.top, memo.width, memo.height};
        lines = breakText(t.text, t.font, memo.width - 2 * memo.insetX, memo.wordWrap, measurer_, memo.width);
        if (memo.stretch != StretchMode::None) {
            const double needed =
                measurer_.metrics(t.font).lineHeight * static_cast<double>(lines.size()) + 2 * memo.insetY;
            t.rect.height = std::max(t.rect.height, needed);
        }
        return true;
    }

    bool prepareBand(Band& band, int line, PreparedBand& out) {
        line_ = line;
        out = {band.kind, band.name, 0, band.height, {}};
        struct Pending {
            std::size_t index;  // in out.objects
            std::vector<std::string> lines;
            StretchMode stretch;
        };
        std::vector<Pending> texts;
        for (ReportObject& object : band.objects) {
            data_.BeforePrint(object);
            if (!viewOf(object).visible) continue;
            if (const auto* memo = std::get_if<MemoView>(&object)) {
                PreparedText t;
                std::vector<std::string> lines;
                if (!prepareMemo(*memo, t, lines)) return false;
                texts.push_back({out.objects.size(), std::move(lines), memo->stretch});
                out.objects.emplace_back(std::move(t));
            } else if (const auto* rich = std::get_if<RichView>(&object)) {
                PreparedRich r;
                r.name = rich->name;
                r.rect = {pageLeft() + rich->left, rich->top, rich->width, rich->height};
                // No report holds a text taller than its page limit of whole pages: one that
                // is is refused before it is laid out to the end.
                const PageFormat& format = work_.page.format;
                const double limit = ReportEngine::kMaxPages *
                                     (format.heightUnits() - mmToUnits(format.topMargin + format.bottomMargin));
                const double needed = layoutRichText(rich->content, rich->fontFamily, rich->width, rich->insetX,
                                                     rich->insetY, measurer_, r.lines, limit);
                if (needed > limit) {
                    error_ = tooManyPages(rich->source);
                    return false;
                }
                if (rich->stretch) r.rect.height = std::max(r.rect.height, needed);
                out.objects.emplace_back(std::move(r));
            } else if (const auto* g = std::get_if<GradientView>(&object)) {
                out.objects.emplace_back(PreparedGradient{g->name,
                                                          {pageLeft() + g->left, g->top, g->width, g->height},
                                                          g->startColor,
                                                          g->endColor,
                                                          g->style});
            }
        }
        if (band.stretch)
            for (const PreparedObject& o : out.objects)
                out.height = std::max(out.height, rectOf(o).bottom());
        for (Pending& p : texts) {
            auto& t = std::get<PreparedText>(out.objects[p.index]);
            if (p.stretch == StretchMode::MaxHeight) t.rect.height = std::max(t.rect.height, out.height - t.rect.top);
            t.lineHeight = placeTextLines(p.lines, t.font, t.rect.width, t.rect.height, t.insetX, t.insetY, t.halign,
                                          t.valign, measurer_, t.lines);
        }
        return true;
    }

    void append(PreparedBand band) {
        band.top = y_;
        shiftObjects(band, y_);
        y_ += band.height;
        pages_.back().bands.push_back(std::move(band));
    }

    void newPage() {
        ++pageNo_;
        if (ctx_.progress && !ctx_.progress->Page(pageNo_, ctx_.totalPages)) error_ = "preparing was cancelled";
        pages_.push_back(PreparedPage{work_.page.format, {}});
        y_ = mmToUnits(work_.page.format.topMargin);
        bottom_ = work_.page.format.heightUnits() - mmToUnits(work_.page.format.bottomMargin);
        if (work_.page.pageFooter && work_.page.pageFooter->visible) bottom_ -= work_.page.pageFooter->height;
        if (work_.page.pageHeader && (pageNo_ > 1 || work_.page.pageHeaderOnFirstPage)) {
            PreparedBand header;
            // A page header is never cut: what does not fit the page is clipped there.
            if (prepareBand(*work_.page.pageHeader, 1, header) && work_.page.pageHeader->visible) append(header);
        }
        contentTop_ = y_;
    }

    bool endPage() {
        if (!error_.empty()) return false;
        if (work_.page.pageFooter && work_.page.pageFooter->visible) {
            PreparedBand footer;
            if (!prepareBand(*work_.page.pageFooter, 1, footer)) return false;
            y_ = work_.page.format.heightUnits() - mmToUnits(work_.page.format.bottomMargin) -
                 work_.page.pageFooter->height;
            append(std::move(footer));
        }
        return true;
    }

    bool breakPage() {
        if (!endPage()) return false;
        if (pageNo_ >= ReportEngine::kMaxPages) {
            error_ = "отчет " + work_.name + " занимает больше " + std::to_string(ReportEngine::kMaxPages) + " страниц";
            return false;
        }
        newPage();
        return error_.empty();
    }

    bool printBand(Band& band, int line) {
        if (!band.visible) return true;
        PreparedBand b;
        if (!prepareBand(band, line, b)) return false;
        while (b.height > bottom_ - y_ + kEpsilon) {
            const bool emptyPage = y_ <= contentTop_ + kEpsilon;
            if (band.allowSplit || emptyPage) return printAcrossPages(band, std::move(b));
            if (!breakPage()) return false;
            // Prepared again on its page: its page values are those of the new page.
            if (!prepareBand(band, line, b)) return false;
        }
        append(std::move(b));
        return true;
    }

    // A band taller than the room left on its page, cut at each page's end.
    bool printAcrossPages(const Band& band, PreparedBand b) {
        Remainder rest(std::move(b));
        while (true) {
            const double free = bottom_ - y_;
            if (rest.height() <= free + kEpsilon) {
                append(rest.take());
                return true;
            }
            PreparedBand first;
            if (rest.split(std::max(0.0, free), y_ <= contentTop_ + kEpsilon, first)) append(std::move(first));
            if (rest.empty()) return true;
            if (!breakPage()) {
                if (pageNo_ >= ReportEngine::kMaxPages)
                    if (const std::string* source = richSourceOf(band)) error_ = tooManyPages(*source);
                return false;
            }
        }
    }

    // The file a band's rich text was read from, when it has one.
    static const std::string* richSourceOf(const Band& band) {
        for (const ReportObject& object : band.objects)
            if (const auto* rich = std::get_if<RichView>(&object); rich && rich->visible && !rich->source.empty())
                return &rich->source;
        return nullptr;
    }

    static std::string tooManyPages(const std::string& source) {
        return "блок RTF" + (source.empty() ? std::string() : " из файла " + source) + " занимает больше " +
               std::to_string(ReportEngine::kMaxPages) + " страниц";
    }

    bool printDataBand(DataBand& band) {
        if (!band.body.visible) return true;
        int count = 1;
        if (!band.dataSet.empty()) {
            const std::optional<int> n = data_.RecordCount(band.dataSet);
            if (!n) {
                error_ = "unknown data set " + band.dataSet + " of band " + band.body.name + " in " + work_.name;
                return false;
            }
            count = std::clamp(*n, 0, kMaxRecords);
        }
        if (count == 0) return true;
        if (band.header && !printBand(*band.header, 1)) return false;
        for (int r = 0; r < count; ++r) {
            if (!band.dataSet.empty()) data_.selectRecord(band.dataSet, r);
            if (!printBand(band.body, r + 1)) return false;
            for (DataBand& detail : band.details)
                if (!printDataBand(detail)) return false;
        }
        if (band.footer && !printBand(*band.footer, count)) return false;
        return true;
    }

    ReportLayout& work_;
    ReportDataSource& data_;
    TextMeasurer& measurer_;
    const PassContext& ctx_;
    std::vector<PreparedPage> pages_;
    std::string error_;
    int pageNo_ = 0;
    int line_ = 1;
    double y_ = 0, bottom_ = 0, contentTop_ = 0;
};

}  // namespace

// Written out rather than defaulted: a cell holds lines that may hold cells, a loop some
// compilers do not resolve.
bool PreparedRichCell::operator==(const PreparedRichCell& o) const {
    return left == o.left && width == o.width && borderLeft == o.borderLeft && borderTop == o.borderTop &&
           borderRight == o.borderRight && borderBottom == o.borderBottom && shading == o.shading && lines == o.lines;
}

const Rect& rectOf(const PreparedObject& object) {
    return std::visit([](const auto& v) -> const Rect& { return v.rect; }, object);
}

const std::string& nameOf(const PreparedObject& object) {
    return std::visit([](const auto& v) -> const std::string& { return v.name; }, object);
}

bool ReportEngine::prepare(const ReportLayout& layout, ReportDataSource& data, PreparedReport& out) {
    error_.clear();
    PassContext ctx;
    ctx.printedAt = clock_.now();
    ctx.date = base::formatShortDate(ctx.printedAt);
    ctx.time = base::formatTime(ctx.printedAt);
    ctx.decimalSeparator = base::currentLocale().decimalSeparator();
    ctx.progress = progress_;

    ReportLayout work = layout;
    std::vector<PreparedPage> pages;
    MeasureCache cache(measurer_);
    // The second pass knows the page count of the first. Should its own count differ (a
    // longer number pushing a line over), one more pass settles it.
    for (int pass = 0; pass < 3; ++pass) {
        // Only the count of the pass before is needed: its pages go before the next is made.
        pages = {};
        Pass p(work, data, cache, ctx);
        if (!p.run(pages, error_)) return false;
        if (pass > 0 && static_cast<int>(pages.size()) == ctx.totalPages) break;
        ctx.totalPages = static_cast<int>(pages.size());
    }
    out.name = layout.name;
    out.printedAt = ctx.printedAt;
    out.pages = std::move(pages);
    return true;
}

}  // namespace printing::engine
