/*
 * Lets a test answer the modal dialogs a window opens. While alive, it filters every object's
 * events in the application and acts on Show: a message box or file dialog is recorded and
 * answered by the next queued script entry. Another dialog is handled only when it matches the
 * front dialog entry. Answers run from a zero timer, so they come from the modal loop once the
 * dialog is up. A dialog with no answer fails the test and is closed.
 */
#include "tests/support/qt/ModalScript.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "qtsupport/QtText.h"

namespace testsupport {

namespace {

// Mnemonic markers are dropped, so "&Open" is recorded as "Open".
QString shownText(QString text) { return text.remove(QLatin1Char('&')); }

// The texts an operator reads on a box or dialog: its visible labels and buttons.
QStringList visibleTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisibleTo(&window) && !label->text().isEmpty()) texts << shownText(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&window) && !button->text().isEmpty()) texts << shownText(button->text());
    return texts;
}

}  // namespace

// Filtering on the application, not on one window, makes the Show event of any widget reach
// eventFilter.
ModalScript::ModalScript() { QApplication::instance()->installEventFilter(this); }

// Removed here so a destroyed script is never called for later events.
ModalScript::~ModalScript() { QApplication::instance()->removeEventFilter(this); }

bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // Answered from the modal loop, once the box or dialog is up.
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QStringList buttonTexts;
            for (const QAbstractButton* b : box->buttons())
                buttonTexts << shownText(b->text());
            boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), buttonTexts});
            // Tying the timer to the box drops the call if the box is deleted before the loop
            // turns.
            QTimer::singleShot(0, box, [this, box] { answer(box); });
        } else if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            fileDialogs.push_back({dialog->windowTitle(), dialog->labelText(QFileDialog::Accept),
                                   dialog->directory().absolutePath(), dialog->defaultSuffix(), dialog->nameFilters(),
                                   name ? name->text() : QString(), visibleTexts(*dialog)});
            QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
        } else if (auto* other = qobject_cast<QDialog*>(watched); other && !dialogAnswers_.empty()) {
            const QString& name = dialogAnswers_.front().name;
            // inherits also accepts a base class name, so a script naming a base class matches its
            // subclasses.
            if (other->objectName() == name || other->inherits(name.toLatin1().constData())) {
                dialogs.push_back({name, other->windowTitle(), visibleTexts(*other)});
                std::function<void(QDialog&)> scripted = std::move(dialogAnswers_.front().answer);
                dialogAnswers_.pop_front();
                // The QPointer becomes null if the dialog is deleted before the timer fires or
                // during the answer. Both checks below rely on it.
                const QPointer<QDialog> open(other);
                QTimer::singleShot(0, other, [open, scripted = std::move(scripted)] {
                    if (!open) return;
                    scripted(*open);
                    if (open && open->isVisible()) {
                        ADD_FAILURE() << "the scripted answer left the dialog open: "
                                      << qtsupport::utf8(open->windowTitle());
                        open->reject();
                    }
                });
            }
        }
    }
    // The event is never swallowed; the dialog still gets its Show.
    return QObject::eventFilter(watched, event);
}

void ModalScript::answer(QMessageBox* box) {
    if (boxAnswers_.empty()) {
        ADD_FAILURE() << "a message box without a scripted answer: " << qtsupport::utf8(box->text());
        box->done(QMessageBox::Cancel);
        return;
    }
    const QMessageBox::StandardButton button = boxAnswers_.front();
    boxAnswers_.pop_front();
    // NoButton acts like the title bar's close button. done(Cancel) ends a box that ignored the
    // close.
    if (button == QMessageBox::NoButton) {
        box->close();
        if (box->isVisible()) box->done(QMessageBox::Cancel);  // a box that cannot be closed so
        return;
    }
    // Null when the box was built without that standard button.
    QAbstractButton* clicked = box->button(button);
    if (!clicked) {
        ADD_FAILURE() << "the box has no such button: " << qtsupport::utf8(box->text());
        box->done(QMessageBox::Cancel);
        return;
    }
    // A real click, so the button's own signals and the box's result follow as for an operator.
    clicked->click();
}

void ModalScript::answer(QFileDialog* dialog) {
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "a file dialog without a scripted answer: " << qtsupport::utf8(dialog->windowTitle());
        dialog->reject();
        return;
    }
    // Copied before pop_front, which destroys the front element.
    const std::optional<QString> path = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!path) {
        dialog->reject();
        return;
    }
    // Typed into the name field (selectFile leaves a focused field alone); a file still
    // selected in the views would win over the typed name, as it does not when one types.
    const QFileInfo file(*path);
    // Only the file name goes into the field, so the folder is set here first.
    dialog->setDirectory(file.absolutePath());
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        if (view->selectionModel()) view->selectionModel()->clear();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog->reject();
        return;
    }
    name->setText(file.fileName());
    // accept() is virtual: a dialog's own check runs as it does for a click on its button.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    // Still visible means the dialog refused the name. On the next loop turn the next file answer
    // goes to the same dialog, unless it has closed or been deleted by then.
    if (dialog->isVisible()) {
        const QPointer<QFileDialog> open(dialog);
        QTimer::singleShot(0, dialog, [this, open] {
            if (open && open->isVisible()) answer(open.data());
        });
    }
}

}  // namespace testsupport
