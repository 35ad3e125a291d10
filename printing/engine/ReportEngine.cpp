#include "printing/engine/ReportEngine.h"

#include <algorithm>

#include "base/DayDate.h"
#include "base/Locale.h"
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

// Cuts a text or rich view at `cut` (relative to its rectangle): the lines that end above
// it stay, the others go on; with `force` the first line stays whatever its height.
// Returns false when nothing stays.
template <typename View, typename LineTop, typename LineBottom>
bool splitLines(const View& view, double cut, bool force, View& first, View& rest, LineTop top, LineBottom bottom) {
    std::size_t k = 0;
    while (k < view.lines.size() && bottom(view.lines[k]) <= cut + kEpsilon)
        ++k;
    if (k == 0 && force && !view.lines.empty()) k = 1;
    if (k == 0 && !force) return false;
    first = view;
    first.lines.resize(k);
    first.rect.height = cut;
    rest = view;
    rest.lines.erase(rest.lines.begin(), rest.lines.begin() + static_cast<std::ptrdiff_t>(k));
    const double s = k < view.lines.size() ? top(view.lines[k]) : view.rect.height;
    rest.rect.top = 0;
    rest.rect.height = std::max(0.0, view.rect.height - s);
    return true;
}

struct SplitResult {
    PreparedBand first, rest;
    bool anyFirst = false;
};

// Cuts a band (objects relative to its top) at `cut`.
SplitResult splitBand(const PreparedBand& band, double cut, bool force) {
    SplitResult r;
    r.first = {band.kind, band.name, 0, cut, {}};
    r.rest = {band.kind, band.name, 0, std::max(0.0, band.height - cut), {}};
    for (const PreparedObject& o : band.objects) {
        const Rect& rect = RectOf(o);
        if (rect.bottom() <= cut + kEpsilon) {
            r.first.objects.push_back(o);
            continue;
        }
        if (rect.top >= cut - kEpsilon) {
            PreparedObject moved = o;
            std::visit([cut](auto& v) { v.rect.top -= cut; }, moved);
            r.rest.objects.push_back(std::move(moved));
            continue;
        }
        const double local = cut - rect.top;
        bool kept = false;
        PreparedObject a = o, b = o;
        if (const auto* t = std::get_if<PreparedText>(&o)) {
            const double lh = t->lineHeight;
            auto& ta = std::get<PreparedText>(a);
            auto& tb = std::get<PreparedText>(b);
            kept = splitLines(
                *t, local, force, ta, tb, [](const PreparedTextLine& l) { return l.top; },
                [lh](const PreparedTextLine& l) { return l.top + lh; });
            for (PreparedTextLine& l : tb.lines) {
                const double s = t->rect.height - tb.rect.height;
                l.top -= s;
                l.baseline -= s;
            }
        } else if (const auto* rich = std::get_if<PreparedRich>(&o)) {
            auto& ra = std::get<PreparedRich>(a);
            auto& rb = std::get<PreparedRich>(b);
            kept = splitLines(
                *rich, local, force, ra, rb, [](const PreparedRichLine& l) { return l.top; },
                [](const PreparedRichLine& l) { return l.top + l.height; });
            for (PreparedRichLine& l : rb.lines) {
                const double s = rich->rect.height - rb.rect.height;
                l.top -= s;
                l.baseline -= s;
            }
        } else if (force) {
            kept = true;
            std::visit([local](auto& v) { v.rect.height = local; }, a);
        }
        if (kept) {
            r.first.objects.push_back(std::move(a));
            r.anyFirst = true;
            const bool restEmpty = std::visit(
                [](const auto& v) {
                    if constexpr (requires { v.lines; })
                        return v.lines.empty();
                    else
                        return true;
                },
                b);
            if (restEmpty) continue;
            std::visit([](auto& v) { v.rect.top = 0; }, b);
        } else {
            std::visit([](auto& v) { v.rect.top = 0; }, b);
        }
        r.rest.objects.push_back(std::move(b));
    }
    if (!r.first.objects.empty()) r.anyFirst = true;
    for (const PreparedObject& o : r.rest.objects)
        r.rest.height = std::max(r.rest.height, RectOf(o).bottom());
    return r;
}

class Pass {
public:
    Pass(ReportLayout& work, ReportDataSource& data, TextMeasurer& measurer, const PassContext& ctx)
        : work_(work), data_(data), measurer_(measurer), ctx_(ctx) {}

    bool Run(std::vector<PreparedPage>& pages, std::string& error) {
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
        const std::optional<Value> v = data_.Variable(name);
        if (!v) return std::nullopt;
        return FormatValue(*v, ctx_.decimalSeparator);
    }

    bool condition(const std::string& name, const std::string& objectName, bool& holds) {
        const std::optional<Value> v = data_.Variable(name);
        if (!v) {
            error_ = "unknown variable " + name + " in the highlight of " + objectName;
            return false;
        }
        holds = IsTrue(*v);
        return true;
    }

    double pageLeft() const { return MmToUnits(work_.page.format.leftMargin); }

    // A memo laid out at its design height or stretched; lines are placed once the band's
    // height is known.
    bool prepareMemo(const MemoView& memo, PreparedText& t, std::vector<std::string>& lines) {
        t.name = memo.name;
        if (memo.allowExpressions) {
            std::string error;
            if (!ExpandExpressions(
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
        lines = BreakText(t.text, t.font, memo.width - 2 * memo.insetX, memo.wordWrap, measurer_, memo.width);
        if (memo.stretch != StretchMode::None) {
            const double needed =
                measurer_.Metrics(t.font).lineHeight * static_cast<double>(lines.size()) + 2 * memo.insetY;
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
            if (!ViewOf(object).visible) continue;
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
                const double needed = LayoutRichText(rich->content, rich->fontFamily, rich->width, rich->insetX,
                                                     rich->insetY, measurer_, r.lines);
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
                out.height = std::max(out.height, RectOf(o).bottom());
        for (Pending& p : texts) {
            auto& t = std::get<PreparedText>(out.objects[p.index]);
            if (p.stretch == StretchMode::MaxHeight) t.rect.height = std::max(t.rect.height, out.height - t.rect.top);
            t.lineHeight = PlaceTextLines(p.lines, t.font, t.rect.width, t.rect.height, t.insetX, t.insetY, t.halign,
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
        y_ = MmToUnits(work_.page.format.topMargin);
        bottom_ = work_.page.format.heightUnits() - MmToUnits(work_.page.format.bottomMargin);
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
            y_ = work_.page.format.heightUnits() - MmToUnits(work_.page.format.bottomMargin) -
                 work_.page.pageFooter->height;
            append(std::move(footer));
        }
        return true;
    }

    bool breakPage() {
        if (!endPage()) return false;
        if (pageNo_ >= ReportEngine::kMaxPages) {
            error_ = "the report " + work_.name + " runs beyond " + std::to_string(ReportEngine::kMaxPages) + " pages";
            return false;
        }
        newPage();
        return error_.empty();
    }

    bool printBand(Band& band, int line) {
        if (!band.visible) return true;
        PreparedBand b;
        if (!prepareBand(band, line, b)) return false;
        while (true) {
            const double free = bottom_ - y_;
            if (b.height <= free + kEpsilon) {
                append(std::move(b));
                return true;
            }
            const bool emptyPage = y_ <= contentTop_ + kEpsilon;
            if (band.allowSplit || emptyPage) {
                SplitResult s = splitBand(b, std::max(0.0, free), emptyPage);
                if (s.anyFirst) append(std::move(s.first));
                if (s.rest.objects.empty()) return true;
                if (!breakPage()) return false;
                b = std::move(s.rest);
                continue;
            }
            if (!breakPage()) return false;
            // Prepared again on its page: its page values are those of the new page.
            if (!prepareBand(band, line, b)) return false;
        }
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
            if (!band.dataSet.empty()) data_.SelectRecord(band.dataSet, r);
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

const Rect& RectOf(const PreparedObject& object) {
    return std::visit([](const auto& v) -> const Rect& { return v.rect; }, object);
}

const std::string& NameOf(const PreparedObject& object) {
    return std::visit([](const auto& v) -> const std::string& { return v.name; }, object);
}

bool ReportEngine::Prepare(const ReportLayout& layout, ReportDataSource& data, PreparedReport& out) {
    error_.clear();
    PassContext ctx;
    ctx.printedAt = clock_.now();
    ctx.date = base::formatShortDate(ctx.printedAt);
    ctx.time = base::formatTime(ctx.printedAt);
    ctx.decimalSeparator = base::currentLocale().decimalSeparator();
    ctx.progress = progress_;

    ReportLayout work = layout;
    std::vector<PreparedPage> pages;
    // The second pass knows the page count of the first. Should its own count differ (a
    // longer number pushing a line over), one more pass settles it.
    for (int pass = 0; pass < 3; ++pass) {
        Pass p(work, data, measurer_, ctx);
        if (!p.Run(pages, error_)) return false;
        if (pass > 0 && static_cast<int>(pages.size()) == ctx.totalPages) break;
        ctx.totalPages = static_cast<int>(pages.size());
    }
    out.name = layout.name;
    out.printedAt = ctx.printedAt;
    out.pages = std::move(pages);
    return true;
}

}  // namespace printing::engine
