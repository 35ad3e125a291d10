/*
 * Presents a ChromList as a flat four-column Qt table whose rows are read from the core on demand.
 * Each change of lines is bracketed by a model reset, so views reload instead of tracking single
 * rows. Once the list is destroyed, list_ is null and every query answers empty.
 */
#include "measurement/ui/ChromListTableModel.h"

#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;

const char* const ChromListTableModel::kColumnCaptions[kColumnCount] = {"Имя хроматограммы", "Дата", "Время", "Проба"};

ChromListTableModel::ChromListTableModel(ChromList& list, QObject* parent) : QAbstractTableModel(parent), list_(&list) {
    list_->addObserver(*this);
}

ChromListTableModel::~ChromListTableModel() {
    // After listDestroyed there is no list left to unregister from.
    if (list_) list_->removeObserver(*this);
}

void ChromListTableModel::listDestroyed(const ChromList&) {
    // The reset around clearing makes views drop their rows before the pointer goes.
    beginResetModel();
    list_ = nullptr;
    endResetModel();
}

int ChromListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !list_ ? 0 : static_cast<int>(list_->lineCount());
}

int ChromListTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Texts become Qt strings only when a row is drawn, so thousands of lines stay quick.
QVariant ChromListTableModel::data(const QModelIndex& index, int role) const {
    // A row past the list's end gives nothing instead of reading outside the lines.
    if (role != Qt::DisplayRole || !index.isValid() || !list_ ||
        static_cast<std::size_t>(index.row()) >= list_->lineCount())
        return {};
    const ChromListLine& line = list_->line(static_cast<std::size_t>(index.row()));
    if (index.column() == 0) return qs(chromListCaption(line.fileName));
    // Columns 1 to 3 read subItems 0 to 2; for example, column 2, "Время", shows subItems[1].
    if (index.column() >= 1 && index.column() < kColumnCount)
        return qs(line.subItems[static_cast<std::size_t>(index.column() - 1)]);
    return {};
}

QVariant ChromListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
    return QString::fromUtf8(kColumnCaptions[section]);
}

// No editable flag is set, which matches the view refusing edits.
Qt::ItemFlags ChromListTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace measurement
