#pragma once
// The chosen day's events as a table model over the lines read: a cell's text is made when a
// view asks for it, so a day of a million lines costs its bytes and two bytes a line, not a
// widget item per cell.

#include <QAbstractTableModel>

#include <cstdint>

#include "journalviewer/JournalDayLines.h"

namespace journalviewer {

class JournalEventsTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnDate, ColumnTime, ColumnCode, ColumnText, ColumnCount };

    explicit JournalEventsTable(const JournalDayLines& lines, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Tells the views what became of the lines since the last call: rows added at the end (the
    // rows shown stay, and so do the selection and the scroll position), the last row completed,
    // or another day or a day read again from its start.
    void sync();

private:
    const JournalDayLines& lines_;
    int shown_ = 0;
    std::uint64_t generation_ = 0;
    bool lastUnfinished_ = false;
};

}  // namespace journalviewer
