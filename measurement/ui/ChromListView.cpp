#include "measurement/ui/ChromListView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelection>

#include <algorithm>

#include "measurement/ui/RowListLook.h"
#include "qtsupport/QtText.h"

namespace measurement {

const ChromListView::ColumnSpec ChromListView::kColumns[4] = {
    {"Имя хроматограммы", 200, 80, 1000},
    {"Дата", 60, 20, 200},
    {"Время", 60, 20, 200},
    {"Проба", 400, 50, 1000},
};

using qtsupport::qs;

// The lines of one list; texts are turned into Qt strings only when a row is drawn.
class ChromListItems : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || static_cast<std::size_t>(index.row()) >= lines_.size())
            return {};
        const ChromListLine& l = lines_[static_cast<std::size_t>(index.row())];
        if (index.column() == 0) return qs(l.caption);
        if (index.column() >= 1 && index.column() <= 3)
            return qs(l.subItems[static_cast<std::size_t>(index.column() - 1)]);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3) return {};
        return QString::fromUtf8(ChromListView::kColumns[section].caption);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    std::vector<ChromListLine>& lines() { return lines_; }

    void reset(bool begin) {
        if (begin)
            beginResetModel();
        else
            endResetModel();
    }
    void appendRow(const ChromListLine& line) {
        const int row = static_cast<int>(lines_.size());
        beginInsertRows({}, row, row);
        lines_.push_back(line);
        endInsertRows();
    }

private:
    std::vector<ChromListLine> lines_;
};

ChromListView::ChromListView(const char* objectName, QWidget* parent)
    : QTreeView(parent), items_(new ChromListItems(this)) {
    setObjectName(objectName);
    setModel(items_);
    SetRowListLook(*this);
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
    h->setMinimumSectionSize(20);
    for (int c = 0; c < 4; ++c)
        h->resizeSection(c, kColumns[c].width);
    connect(h, &QHeaderView::sectionResized, this, &ChromListView::keepColumnWidth);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (updating_ == 0) emit selectItem();
    });
}

void ChromListView::keepColumnWidth(int section, int, int newSize) {
    if (section < 0 || section > 3) return;
    const int kept = std::clamp(newSize, kColumns[section].minimum, kColumns[section].maximum);
    if (kept != newSize) header()->resizeSection(section, kept);
}

bool ChromListView::edit(const QModelIndex&, EditTrigger, QEvent*) { return false; }

void ChromListView::beginUpdate() {
    if (updating_++ == 0) {
        pendingSelection_.clear();
        items_->reset(true);
    }
}

void ChromListView::endUpdate() {
    if (updating_ == 0 || --updating_ != 0) return;
    items_->reset(false);
    // The remembered rows come back as one selection, and the rule sees the result once.
    QItemSelection selection;
    for (std::size_t row : pendingSelection_) {
        if (row >= items_->lines().size()) continue;
        const QModelIndex first = items_->index(static_cast<int>(row), 0);
        selection.select(first, first.siblingAtColumn(3));
    }
    pendingSelection_.clear();
    if (!selection.isEmpty()) selectionModel()->select(selection, QItemSelectionModel::Select);
    emit selectItem();
}

void ChromListView::clear() {
    if (updating_ > 0) {
        items_->lines().clear();
        pendingSelection_.clear();
        return;
    }
    items_->reset(true);
    items_->lines().clear();
    items_->reset(false);
}

void ChromListView::append(const ChromListLine& line) {
    ChromListLine stored = line;
    stored.selected = false;
    if (updating_ > 0) {
        items_->lines().push_back(stored);
        if (line.selected) pendingSelection_.push_back(items_->lines().size() - 1);
        return;
    }
    items_->appendRow(stored);
    if (line.selected) setSelected(items_->lines().size() - 1, true);
}

std::size_t ChromListView::lineCount() const { return items_->lines().size(); }

ChromListLine ChromListView::line(std::size_t index) const {
    if (index >= items_->lines().size()) return {};
    ChromListLine l = items_->lines()[index];
    l.selected = isSelected(index);
    return l;
}

bool ChromListView::isSelected(std::size_t index) const {
    if (index >= items_->lines().size()) return false;
    if (updating_ > 0)
        return std::find(pendingSelection_.begin(), pendingSelection_.end(), index) != pendingSelection_.end();
    return selectionModel()->isRowSelected(static_cast<int>(index), {});
}

void ChromListView::setSelected(std::size_t index, bool selected) {
    if (index >= items_->lines().size()) return;
    if (updating_ > 0) {
        auto it = std::find(pendingSelection_.begin(), pendingSelection_.end(), index);
        if (selected && it == pendingSelection_.end()) pendingSelection_.push_back(index);
        if (!selected && it != pendingSelection_.end()) pendingSelection_.erase(it);
        return;
    }
    const QModelIndex first = items_->index(static_cast<int>(index), 0);
    selectionModel()->select(QItemSelection(first, first.siblingAtColumn(3)),
                             selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

std::size_t ChromListView::selectedCount() const {
    if (updating_ > 0) return pendingSelection_.size();
    return static_cast<std::size_t>(selectionModel()->selectedRows().size());
}

}  // namespace measurement
