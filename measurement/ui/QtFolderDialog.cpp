#include "measurement/ui/QtFolderDialog.h"

#include <QFileDialog>

namespace measurement {

std::optional<std::string> QtFolderDialog::choose(const FolderDialogSetup& setup) {
    QFileDialog dialog(parent_);
    dialog.setObjectName("FolderDialog");
    // Our own dialog: the platform's would offer a button for new folders.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowTitle(QString::fromStdString(setup.prompt));
    const QString selected = QString::fromStdString(setup.selectedFolder);
    dialog.setDirectory(selected);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

}  // namespace measurement
