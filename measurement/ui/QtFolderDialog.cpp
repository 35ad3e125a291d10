#include "measurement/ui/QtFolderDialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <vector>

namespace measurement {

namespace {

// The prompt is the dialog's text line above the folders: a title alone is not seen where
// no window manager draws it. Qt's own dialog lays itself out on a grid; its rows move down
// by one under the prompt.
void showPromptInside(QFileDialog& dialog, const QString& prompt) {
    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName("FolderDialogPrompt");
    label->setWordWrap(true);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) {
        if (dialog.layout()) dialog.layout()->addWidget(label);
        return;
    }
    struct Placed {
        QLayoutItem* item;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Placed> placed;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid->takeAt(0);
        placed.push_back(p);
    }
    grid->addWidget(label, 0, 0, 1, -1);
    for (const Placed& p : placed)
        grid->addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan);
}

}  // namespace

std::optional<std::string> QtFolderDialog::choose(const FolderDialogSetup& setup) {
    QFileDialog dialog(parent_);
    dialog.setObjectName("FolderDialog");
    // Our own dialog: the platform's would offer a button for new folders.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setWindowTitle(QString::fromStdString(setup.prompt));
    showPromptInside(dialog, QString::fromStdString(setup.prompt));
    const QString selected = QString::fromStdString(setup.selectedFolder);
    dialog.setDirectory(selected);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}

}  // namespace measurement
