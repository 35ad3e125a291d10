/*
 * Presents a JournalDayLines to Qt views as a four-column table. It keeps the row count the views
 * were last told, the generation those rows belong to, and whether the last row lacked its line
 * end. sync compares these with the lines after reading and tells the views by a reset, an
 * insertion or a data change. data builds the JournalRow again for each cell it is asked for, so
 * no row is stored here.
 */
#include "journalviewer/app/JournalEventsTable.h"

#include <QFont>

#include "journalviewer/ViewerTexts.h"
#include "qtsupport/QtText.h"

namespace journalviewer {
using qtsupport::qs;

// The lines are held by reference and must outlive the table; the rows already read are counted
// from the start.
JournalEventsTable::JournalEventsTable(const JournalDayLines& lines, QObject* parent)
    : QAbstractTableModel(parent), lines_(lines), generation_(lines.generation()) {
    shown_ = static_cast<int>(lines_.size());
    lastUnfinished_ = lines_.lastLineUnfinished();
}

int JournalEventsTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int JournalEventsTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant JournalEventsTable::data(const QModelIndex& index, int role) const {
    // Rows are told to the views after the lines changed: a row not there any more shows nothing.
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= lines_.size()) return {};
    if (role != Qt::DisplayRole && role != Qt::FontRole) return {};
    // The whole row is decoded for each cell; the font role only needs its damaged flag.
    const JournalRow row = lines_.row(static_cast<std::size_t>(index.row()));
    if (role == Qt::FontRole) {
        if (!row.damaged) return {};
        QFont f;
        f.setItalic(true);
        // Damaged lines are shown in italics.
        return f;
    }
    switch (index.column()) {
        case ColumnDate: return qs(row.date);
        case ColumnTime: return qs(row.time);
        case ColumnCode: return qs(row.code);
        case ColumnText: return qs(row.text);
        default: return {};
    }
}

QVariant JournalEventsTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case ColumnDate: return qs(texts::kColumnDate);
        case ColumnTime: return qs(texts::kColumnTime);
        case ColumnCode: return qs(texts::kColumnCode);
        case ColumnText: return qs(texts::kColumnText);
        default: return {};
    }
}

void JournalEventsTable::sync() {
    const int count = static_cast<int>(lines_.size());
    // A new generation (another day, a reopening or a failure) or fewer rows than shown cannot be
    // told as an insertion, so the views start over with the current count.
    if (lines_.generation() != generation_ || count < shown_) {
        beginResetModel();
        shown_ = count;
        generation_ = lines_.generation();
        endResetModel();
    } else {
        // The last row, taken without its line end, may have grown since it was shown, so its
        // cells are repainted before new rows are added.
        if (lastUnfinished_ && shown_ > 0) emit dataChanged(index(shown_ - 1, 0), index(shown_ - 1, ColumnCount - 1));
        if (count > shown_) {
            beginInsertRows(QModelIndex(), shown_, count - 1);
            shown_ = count;
            endInsertRows();
        }
    }
    // Recorded after telling the views, so the next sync knows whether the now-last row can still
    // change.
    lastUnfinished_ = lines_.lastLineUnfinished();
}

}  // namespace journalviewer
