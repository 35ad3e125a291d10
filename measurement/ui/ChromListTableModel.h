#pragma once
// A chromatogram list of the core as the list views show it: one row per line, four columns
// ("Имя хроматограммы" with the line's caption, "Дата", "Время", "Проба"). The lines stay the
// core's; the model follows their changes, and tells its view when the core's selection
// changed so the view can show it.

#include <QAbstractTableModel>

#include "measurement/core/files/ChromList.h"

namespace measurement {

class ChromListTableModel : public QAbstractTableModel, private ChromListObserver {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 4;
    static const char* const kColumnCaptions[kColumnCount];

    explicit ChromListTableModel(ChromList& list, QObject* parent = nullptr);
    ~ChromListTableModel() override;

    // The list shown; none once it went away.
    ChromList* list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The core's selection changed (also after a refill).
    void listSelectionChanged();

private:
    // ChromListObserver
    void linesAboutToChange(const ChromList&) override { beginResetModel(); }
    void linesChanged(const ChromList&) override { endResetModel(); }
    void selectionChanged(const ChromList&) override { emit listSelectionChanged(); }
    void listDestroyed(const ChromList&) override;

    ChromList* list_;
};

}  // namespace measurement
