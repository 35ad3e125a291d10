#pragma once
// The look the main window's lists share: flat rows of columns, whole rows selected, no
// editing in place.

class QTreeView;

namespace measurement {

void setRowListLook(QTreeView& view);

}  // namespace measurement
