#pragma once
// Answers the real message boxes and file dialogs that a window opens modally, as an
// operator would, from a script: while a ModalScript lives, every QMessageBox shown is
// recorded and closed with the next scripted button, and every QFileDialog shown is recorded
// and given the next scripted file (or cancelled). A box or dialog without a scripted answer
// fails the test and is closed, so a test never hangs in a modal loop. Any other dialog is
// answered only when the script names it (by object name or class): it is recorded and
// handed to the scripted answer, which works its controls and closes it.

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

class ModalScript : public QObject {
public:
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;  // as shown, mnemonics taken out
    };
    struct FileDialog {
        QString title, acceptLabel, directory, defaultSuffix;
        QStringList nameFilters;
        QString proposedName;  // the file name field as the dialog opened
        QStringList texts;     // of its visible labels and buttons, mnemonics taken out
    };

    struct Dialog {
        QString name;  // as scripted
        QString title;
        QStringList texts;  // of its visible labels and buttons, mnemonics taken out
    };

    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // The button the next box is closed with; NoButton closes it by its close button.
    void answerBox(QMessageBox::StandardButton button) { boxAnswers_.push_back(button); }
    // The file chosen in the next dialog (a full path); none cancels it. When the dialog
    // refuses to close on a file, the next answer goes to the same dialog.
    void answerFile(std::optional<QString> path) { fileAnswers_.push_back(std::move(path)); }

    // The next dialog whose object name or class is `name` is given to `answer` once it is
    // up; the answer must close it (a dialog it leaves open fails the test and is closed).
    void answerDialog(QString name, std::function<void(QDialog&)> answer) {
        dialogAnswers_.push_back({std::move(name), std::move(answer)});
    }

    std::vector<Box> boxes;
    std::vector<FileDialog> fileDialogs;
    std::vector<Dialog> dialogs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QMessageBox* box);
    void answer(QFileDialog* dialog);

    std::deque<QMessageBox::StandardButton> boxAnswers_;
    std::deque<std::optional<QString>> fileAnswers_;
    struct DialogAnswer {
        QString name;
        std::function<void(QDialog&)> answer;
    };
    std::deque<DialogAnswer> dialogAnswers_;
};

}  // namespace testsupport
