/*
 * An event filter on the application sees every Show event. When the shown object is a
 * QFileDialog, its "treeView" child gets one delegate for both the size and date columns. The
 * delegate keeps the view's usual drawing and only swaps the text for the default QLocale's
 * formatting.
 */
#include "qtsupport/FileDialogLocale.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTreeView>

namespace qtsupport {

namespace {

// The columns of Qt's file model.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The watcher's object name, by which a second install call finds the first watcher and stops.
const char* const kWatcherName = "FileDialogLocaleWatcher";

class FileDialogWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) useDefaultLocaleIn(*dialog);
        // Returning false always passes the event on to its receiver.
        return false;
    }
};

}  // namespace

QString FileDialogLocaleDelegate::shownText(const QModelIndex& index) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
    if (files && index.column() == kDateColumn) {
        const QDateTime modified = files->lastModified(index);
        // An invalid time keeps the model's own text.
        if (modified.isValid()) return QLocale().toString(modified, QLocale::ShortFormat);
    }
    // Directories keep the model's own size text.
    if (files && index.column() == kSizeColumn && !files->isDir(index))
        return QLocale().formattedDataSize(files->size(index));
    return index.data(Qt::DisplayRole).toString();
}

void FileDialogLocaleDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // The base class fills in everything; only the text is then replaced.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = shownText(index);
}

void useDefaultLocaleIn(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // Show repeats for the same dialog, so a delegate already on the date column stops a second
    // install. A dialog without that view is left alone.
    if (!view || dynamic_cast<FileDialogLocaleDelegate*>(view->itemDelegateForColumn(kDateColumn))) return;
    auto* delegate = new FileDialogLocaleDelegate(view);
    view->setItemDelegateForColumn(kSizeColumn, delegate);
    view->setItemDelegateForColumn(kDateColumn, delegate);
}

void useDefaultLocaleInFileDialogs(QApplication& app) {
    if (app.findChild<QObject*>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly)) return;
    auto* watcher = new FileDialogWatcher(&app);
    watcher->setObjectName(QString::fromLatin1(kWatcherName));
    app.installEventFilter(watcher);
}

}  // namespace qtsupport
