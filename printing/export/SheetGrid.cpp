#include "printing/export/SheetGrid.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "printing/export/ExcelModule.h"
#include "printing/export/RichParagraphs.h"

namespace printing {

namespace {

using namespace engine;

// Edges nearer than this are one edge: objects drawn side by side meet on one line of cells.
constexpr double kEdgeTolerance = 0.5;
// An object without height or width still takes a row or column of this much.
constexpr double kLeastExtent = 1;

struct Placed {
    SheetCell cell;
    double left, top, right, bottom;
};

// Line breaks as the spreadsheets keep them in a cell.
std::string withLineFeeds(const std::string& text) {
    const std::vector<std::string> lines = TExcelModule::splitTextLines(text);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i > 0 ? "\n" : "") + lines[i];
    return out;
}

struct PlacedGradient {
    const PreparedGradient* gradient;
    double left, top, right, bottom;
};

// The bands but page headers and footers, one below the other.
std::vector<Placed> placedObjects(std::span<const PreparedPage> pages, std::vector<PlacedGradient>& gradients) {
    std::vector<Placed> out;
    double flowTop = 0;
    for (const PreparedPage& page : pages)
        for (const PreparedBand& band : page.bands) {
            if (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter) continue;
            for (const PreparedObject& object : band.objects) {
                Placed p{};
                const Rect* rect = nullptr;
                if (const auto* t = std::get_if<PreparedText>(&object)) {
                    if (t->text.empty() && t->frame.lines == 0 && !t->fill) continue;
                    rect = &t->rect;
                    p.cell.text = withLineFeeds(t->text);
                    p.cell.font = t->font;
                    p.cell.frame = t->frame;
                    p.cell.fill = t->fill;
                    p.cell.halign = t->halign;
                    p.cell.valign = t->valign;
                    p.cell.wrap = t->lines.size() > 1 || p.cell.text.find('\n') != std::string::npos;
                } else if (const auto* r = std::get_if<PreparedRich>(&object)) {
                    p.cell.text = plainTextOf(*r);
                    if (p.cell.text.empty()) continue;
                    rect = &r->rect;
                    if (!r->lines.empty() && !r->lines.front().runs.empty())
                        p.cell.font = r->lines.front().runs.front().font;
                    p.cell.frame.lines = 0;
                    p.cell.wrap = true;
                } else if (const auto* g = std::get_if<PreparedGradient>(&object)) {
                    const double top = flowTop + (g->rect.top - band.top);
                    gradients.push_back({g, g->rect.left, top, g->rect.right(), top + g->rect.height});
                    continue;
                } else {
                    continue;
                }
                p.left = rect->left;
                p.right = rect->left + std::max(rect->width, kLeastExtent);
                p.top = flowTop + (rect->top - band.top);
                p.bottom = p.top + std::max(rect->height, kLeastExtent);
                out.push_back(std::move(p));
            }
            flowTop += band.height;
        }
    return out;
}

// The distinct edges, ascending; an edge within the tolerance of the one before joins it.
std::vector<double> edgesOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::vector<double> edges;
    for (const double v : values)
        if (edges.empty() || v - edges.back() > kEdgeTolerance) edges.push_back(v);
    return edges;
}

std::size_t edgeIndex(const std::vector<double>& edges, double v) {
    return static_cast<std::size_t>(std::lower_bound(edges.begin(), edges.end(), v - kEdgeTolerance) - edges.begin());
}

// The intervals between the edges that some object covers, numbered from 0; -1 for the
// others. `sizes` gets the kept intervals' sizes.
std::vector<int> keptIntervals(const std::vector<double>& edges,
                               const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                               std::vector<double>& sizes) {
    const std::size_t n = edges.empty() ? 0 : edges.size() - 1;
    std::vector<int> covered(n + 1, 0);  // a difference array of the spans
    for (const auto& [first, end] : spans) {
        ++covered[first];
        --covered[end];
    }
    std::vector<int> number(n, -1);
    int depth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        depth += covered[i];
        if (depth > 0) {
            number[i] = static_cast<int>(sizes.size());
            sizes.push_back(edges[i + 1] - edges[i]);
        }
    }
    return number;
}

// Where a position of the flow lies on the sheet: the kept intervals before it, and the part
// of the one it falls in.
double sheetOffset(const std::vector<double>& edges, const std::vector<int>& kept, double v) {
    double at = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        if (kept[i] < 0) continue;
        if (v >= edges[i + 1]) {
            at += edges[i + 1] - edges[i];
        } else {
            if (v > edges[i]) at += v - edges[i];
            break;
        }
    }
    return at;
}

}  // namespace

SheetGrid sheetGridOf(std::span<const PreparedPage> pages) {
    std::vector<PlacedGradient> gradients;
    std::vector<Placed> placed = placedObjects(pages, gradients);
    std::vector<double> xs, ys;
    for (const Placed& p : placed) {
        xs.insert(xs.end(), {p.left, p.right});
        ys.insert(ys.end(), {p.top, p.bottom});
    }
    const std::vector<double> xEdges = edgesOf(std::move(xs));
    const std::vector<double> yEdges = edgesOf(std::move(ys));

    std::vector<std::pair<std::size_t, std::size_t>> columnSpans, rowSpans;
    for (const Placed& p : placed) {
        const std::size_t l = edgeIndex(xEdges, p.left), t = edgeIndex(yEdges, p.top);
        columnSpans.emplace_back(l, std::max(l + 1, edgeIndex(xEdges, p.right)));
        rowSpans.emplace_back(t, std::max(t + 1, edgeIndex(yEdges, p.bottom)));
    }
    SheetGrid grid;
    const std::vector<int> columnOf = keptIntervals(xEdges, columnSpans, grid.columnWidths);
    const std::vector<int> rowOf = keptIntervals(yEdges, rowSpans, grid.rowHeights);
    for (const PlacedGradient& g : gradients) {
        SheetPicture picture{*g.gradient};
        picture.x = sheetOffset(xEdges, columnOf, g.left);
        picture.y = sheetOffset(yEdges, rowOf, g.top);
        picture.width = sheetOffset(xEdges, columnOf, g.right) - picture.x;
        picture.height = sheetOffset(yEdges, rowOf, g.bottom) - picture.y;
        if (picture.width > 0 && picture.height > 0) grid.pictures.push_back(std::move(picture));
    }

    // Which cell each covered grid cell belongs to; an object drawn over another gets the
    // free cell at its corner, or joins its text to the cell already there.
    std::unordered_map<std::int64_t, std::size_t> owner;
    const auto key = [&](int row, int column) {
        return static_cast<std::int64_t>(row) * static_cast<std::int64_t>(grid.columnWidths.size() + 1) + column;
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SheetCell cell = std::move(placed[i].cell);
        cell.column = columnOf[columnSpans[i].first];
        cell.lastColumn = columnOf[columnSpans[i].second - 1];
        cell.row = rowOf[rowSpans[i].first];
        cell.lastRow = rowOf[rowSpans[i].second - 1];
        bool free = true;
        for (int r = cell.row; r <= cell.lastRow && free; ++r)
            for (int c = cell.column; c <= cell.lastColumn && free; ++c)
                free = !owner.contains(key(r, c));
        if (!free) {
            const auto taken = owner.find(key(cell.row, cell.column));
            if (taken != owner.end()) {
                SheetCell& host = grid.cells[taken->second];
                if (!cell.text.empty()) host.text += host.text.empty() ? cell.text : "\n" + cell.text;
                continue;
            }
            cell.lastRow = cell.row;
            cell.lastColumn = cell.column;
        }
        for (int r = cell.row; r <= cell.lastRow; ++r)
            for (int c = cell.column; c <= cell.lastColumn; ++c)
                owner.emplace(key(r, c), grid.cells.size());
        grid.cells.push_back(std::move(cell));
    }
    return grid;
}

}  // namespace printing
