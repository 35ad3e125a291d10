#pragma once
// The chromatogram folder dialog: a Qt folder chooser with the prompt as its title and as its
// text line above the folders, opened on the preselected folder, folders only, without a
// button for new folders.

#include "measurement/core/common/FolderDialog.h"

class QWidget;

namespace measurement {

class QtFolderDialog : public FolderDialog {
public:
    explicit QtFolderDialog(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::string> choose(const FolderDialogSetup& setup) override;

private:
    QWidget* parent_;
};

}  // namespace measurement
