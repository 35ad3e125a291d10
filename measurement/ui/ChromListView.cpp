/*
 * Builds a tree view over a ChromListTableModel and keeps the selection in step both ways.
 * takeSelection copies the rows the operator changed into the core's list inside one
 * ChromList::Update. showListSelection redraws the core's whole selection whenever the model
 * reports a change. The passing_ flag, held by a Passing guard for the length of either hand-over,
 * keeps each direction from setting off the other. Columns start at their kColumnWidths width, and
 * keepColumnWidth clamps any drag to the listed minimum and maximum.
 */
#include "measurement/ui/ChromListView.h"

#include <QHeaderView>
#include <QItemSelection>

#include <algorithm>

#include "measurement/ui/ChromListTableModel.h"
#include "measurement/ui/RowListLook.h"

namespace measurement {

// For each column in the model's order: starting width, least width and greatest width.
const ChromListView::ColumnWidth ChromListView::kColumnWidths[4] = {
    {200, 80, 1000},
    {60, 20, 200},
    {60, 20, 200},
    {400, 50, 1000},
};

namespace {

// Sets a flag for as long as a hand-over runs.
class Passing {
public:
    // The flag is cleared in the destructor, so it is cleared on every way out of the hand-over,
    // an exception included.
    explicit Passing(bool& flag) : flag_(flag) { flag_ = true; }
    ~Passing() { flag_ = false; }
    Passing(const Passing&) = delete;
    Passing& operator=(const Passing&) = delete;

private:
    bool& flag_;
};

}  // namespace

ChromListView::ChromListView(const char* objectName, ChromList& list, QWidget* parent)
    : QTreeView(parent), model_(new ChromListTableModel(list, this)) {
    setObjectName(objectName);
    setModel(model_);
    setRowListLook(*this);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    viewport()->setCursor(Qt::PointingHandCursor);
    // The selection stays as visible when the list loses the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // 20 equals the smallest minimum in kColumnWidths, so no listed minimum is undercut by the
    // header.
    h->setMinimumSectionSize(20);
    for (int c = 0; c < 4; ++c)
        h->resizeSection(c, kColumnWidths[c].width);
    connect(h, &QHeaderView::sectionResized, this, &ChromListView::keepColumnWidth);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChromListView::takeSelection);
    connect(model_, &ChromListTableModel::listSelectionChanged, this, &ChromListView::showListSelection);
    // Shows the selection the list already holds when the view is built.
    showListSelection();
}

void ChromListView::keepColumnWidth(int section, int, int newSize) {
    if (section < 0 || section > 3) return;
    // For example, column 1 dragged to 250 is set back to 200; the resize signals again with 200,
    // which passes unchanged, so it does not loop.
    const int kept = std::clamp(newSize, kColumnWidths[section].minimum, kColumnWidths[section].maximum);
    if (kept != newSize) header()->resizeSection(section, kept);
}

bool ChromListView::edit(const QModelIndex&, EditTrigger, QEvent*) { return false; }

void ChromListView::takeSelection(const QItemSelection& selected, const QItemSelection& deselected) {
    ChromList* list = model_->list();
    // A selection change caused by showListSelection comes back here and is ignored.
    if (passing_ || !list) return;
    const Passing passing(passing_);
    // The rows whose selection may have changed take what the view now shows; the core's
    // observers hear of it once.
    const ChromList::Update update(*list);
    // Each touched row asks the selection model for its present state rather than going by which
    // range it came from.
    for (const QItemSelection* ranges : {&selected, &deselected})
        for (const QItemSelectionRange& range : *ranges)
            for (int row = range.top(); row <= range.bottom(); ++row)
                list->setSelected(static_cast<std::size_t>(row), selectionModel()->isRowSelected(row, {}));
}

void ChromListView::showListSelection() {
    const ChromList* list = model_->list();
    // The select call below raises selectionChanged, which takeSelection then ignores.
    if (passing_) return;
    const Passing passing(passing_);
    QItemSelection selection;
    const std::size_t lines = list ? list->lineCount() : 0;
    // Runs of selected lines become one range each.
    for (std::size_t first = 0; first < lines;) {
        if (!list->isSelected(first)) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < lines && list->isSelected(last + 1))
            ++last;
        selection.select(model_->index(static_cast<int>(first), 0),
                         model_->index(static_cast<int>(last), ChromListTableModel::kColumnCount - 1));
        first = last + 1;
    }
    // ClearAndSelect replaces the whole shown selection; an empty list, or no list, clears it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

}  // namespace measurement
