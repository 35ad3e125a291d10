#include "measurement/ui/QtFileSaveDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "qtsupport/QtText.h"

namespace measurement {

using qtsupport::qs;
using qtsupport::utf8;

std::optional<FileSaveChoice> QtFileSaveDialog::choose(const FileSaveDialogSetup& setup) {
    QFileDialog dialog(parent_);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The command deletes an existing report itself, without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(qs(setup.title));
    dialog.setDirectory(qs(setup.initialFolder));

    // Qt shows a filter with its runs of blanks made single and without the blank after
    // its pattern; the filters are chosen and found again in that form.
    QStringList filters;
    for (const FileSaveFilter& f : setup.filters)
        filters << qs(f.label).simplified();
    dialog.setNameFilters(filters);
    if (setup.filterIndex >= 1 && setup.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[setup.filterIndex - 1]);
    dialog.setDefaultSuffix(qs(setup.defaultExtension));
    dialog.selectFile(qs(setup.proposedName));
    dialog.setSizeGripEnabled(true);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    FileSaveChoice choice;
    choice.path = utf8(dialog.selectedFiles().front());
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    choice.filterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : setup.filterIndex;
    return choice;
}

}  // namespace measurement
