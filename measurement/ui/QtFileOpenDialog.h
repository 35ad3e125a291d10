#pragma once
// The file open dialog of the windows: a Qt file dialog whose accept asks the caller's
// can-close check first.

#include "measurement/core/common/FileOpenDialog.h"

class QWidget;

namespace measurement {

class QtFileOpenDialog : public FileOpenDialog {
public:
    explicit QtFileOpenDialog(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> choose(const FileOpenDialogSetup& setup,
                                      const std::function<bool(const std::string&)>& canClose) override;

private:
    QWidget* parent_;
};

}  // namespace measurement
