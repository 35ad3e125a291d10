#pragma once
// The report save dialog of the windows: a Qt file dialog in save mode over the filters
// the command gives, answering with the chosen file and the position of the chosen filter.

#include "measurement/core/common/FileSaveDialog.h"

class QWidget;

namespace measurement {

class QtFileSaveDialog : public FileSaveDialog {
public:
    explicit QtFileSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<FileSaveChoice> choose(const FileSaveDialogSetup& setup) override;

private:
    QWidget* parent_;
};

}  // namespace measurement
