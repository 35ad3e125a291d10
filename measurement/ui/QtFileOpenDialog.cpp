#include "measurement/ui/QtFileOpenDialog.h"

#include <QFileDialog>

namespace measurement {

namespace {

class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const std::function<bool(const std::string&)>& canClose)
        : QFileDialog(parent), canClose_(canClose) {}

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && canClose_ && !canClose_(chosen.front().toStdString())) return;
        QFileDialog::accept();
    }

private:
    const std::function<bool(const std::string&)>& canClose_;
};

}  // namespace

std::optional<std::string> QtFileOpenDialog::choose(const FileOpenDialogSetup& setup,
                                                    const std::function<bool(const std::string&)>& canClose) {
    CheckedFileDialog dialog(parent_, canClose);
    // Our own dialog, so the can-close check runs and no new folder can be made from it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QString::fromStdString(setup.title));
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(setup.okCaption));
    dialog.setDirectory(QString::fromStdString(setup.initialFolder));
    dialog.setDefaultSuffix(QString::fromStdString(setup.defaultExtension));
    dialog.setNameFilter(QString::fromStdString(setup.filterText));
    dialog.selectFile(QString::fromStdString(setup.proposedName));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace measurement
