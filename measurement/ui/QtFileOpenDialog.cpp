/*
 * Shows a non-native, read-only Qt open dialog set up from a FileOpenDialogSetup and returns the
 * first chosen path as UTF-8, or nothing on cancel. A dialog subclass intercepts accept, so the
 * caller's canClose check can refuse a choice and keep the dialog open.
 */
#include "measurement/ui/QtFileOpenDialog.h"

#include <QFileDialog>

#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;
using qtsupport::utf8;

namespace {

class CheckedFileDialog : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const std::function<bool(const std::string&)>& canClose)
        : QFileDialog(parent), canClose_(canClose) {}

    // With no selection or no check, the accept goes through. A false answer returns without
    // accepting, so the operator can choose again.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && canClose_ && !canClose_(utf8(chosen.front()))) return;
        QFileDialog::accept();
    }

private:
    // Refers to choose's parameter, which lives as long as the dialog made inside choose.
    const std::function<bool(const std::string&)>& canClose_;
};

}  // namespace

std::optional<std::string> QtFileOpenDialog::choose(const FileOpenDialogSetup& setup,
                                                    const std::function<bool(const std::string&)>& canClose) {
    CheckedFileDialog dialog(parent_, canClose);
    // Our own dialog, so the can-close check runs and no new folder can be made from it.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // AnyFile lets a typed name that does not exist yet still reach the check.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(qs(setup.title));
    dialog.setLabelText(QFileDialog::Accept, qs(setup.okCaption));
    dialog.setDirectory(qs(setup.initialFolder));
    dialog.setDefaultSuffix(qs(setup.defaultExtension));
    dialog.setNameFilter(qs(setup.filterText));
    dialog.selectFile(qs(setup.proposedName));
    dialog.setSizeGripEnabled(true);
    // A cancelled dialog, or an accepted one with no selection, yields nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return utf8(dialog.selectedFiles().front());
}

}  // namespace measurement
