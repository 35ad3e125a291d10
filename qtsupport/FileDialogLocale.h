#pragma once
// Qt's own file dialog shows a file's size and date in the system locale (its file model asks
// QLocale::system(), which a program cannot set), so a machine with no locale chosen would
// show "18 Dec 2026" beside the Russian texts. These show them in the program's locale, the
// default QLocale, as every other widget does.

#include <QStyledItemDelegate>

class QApplication;
class QFileDialog;

namespace qtsupport {

// The size and date columns of a file dialog's detail view, in the default locale.
class FileDialogLocaleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text the cell shows: for a file's size or date the default locale's, otherwise the
    // model's.
    QString shownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Gives the dialog's detail view the delegate; once per dialog.
void useDefaultLocaleIn(QFileDialog& dialog);

// Every file dialog of the application takes the delegate as it is shown. Once per application.
void useDefaultLocaleInFileDialogs(QApplication& app);

}  // namespace qtsupport
