#pragma once
// A chromatogram list of the main window (ListView_ChromCalc, ListView_ChromGrad1..3,
// ListView_Accuracy): a multi-select report view of one of the core's lists, four columns
// ("Имя хроматограммы", "Дата", "Время", "Проба"), whole rows selected, the selection kept
// visible without focus, captions never edited. The operator's selection goes to the core's
// list, whose rules decide what it enables; a selection the core makes (a refill selecting
// the remembered rows) is shown here.

#include <QTreeView>

#include "measurement/core/files/ChromList.h"

class QItemSelection;

namespace measurement {

class ChromListTableModel;

class ChromListView : public QTreeView {
    Q_OBJECT
public:
    struct ColumnWidth {
        int width, minimum, maximum;
    };
    static const ColumnWidth kColumnWidths[4];

    ChromListView(const char* objectName, ChromList& list, QWidget* parent = nullptr);

    ChromListTableModel& listModel() const { return *model_; }

protected:
    // In-place editing of a caption was asked for: never allowed.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void keepColumnWidth(int section, int oldSize, int newSize);
    // The operator changed the selection: the core's list takes it.
    void takeSelection(const QItemSelection& selected, const QItemSelection& deselected);
    // The core's list changed its selection: shown as it stands.
    void showListSelection();

    ChromListTableModel* model_;
    // Set while a selection passes from one side to the other, so it does not come back.
    bool passing_ = false;
};

}  // namespace measurement
