/*
 * Gives a tree view the flat-table behaviour the main window's lists share: no tree decoration or
 * indentation, equal row heights, whole-row selection and focus, and no editing in place.
 */
#include "measurement/ui/RowListLook.h"

#include <QTreeView>

namespace measurement {

void setRowListLook(QTreeView& view) {
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setIndentation(0);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

}  // namespace measurement
