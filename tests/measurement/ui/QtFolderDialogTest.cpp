// The real folder dialog behind the core's interface, answered as an operator would.

#include "measurement/ui/QtFolderDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QRegularExpression>

#include "qtsupport/QtText.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/ModalScript.h"

using namespace measurement;
using qtsupport::qs;
using testsupport::ModalScript;

namespace {

// Where the prompt stands when the dialog is up: above the folders it lists.
class PromptPlace : public QObject {
public:
    // Set only when both named children are found. If either is missing, it stays false and the
    // test fails.
    bool promptAbove = false;
    QString promptText;

    PromptPlace() { QApplication::instance()->installEventFilter(this); }
    ~PromptPlace() override { QApplication::instance()->removeEventFilter(this); }

protected:
    // Runs for every event in the application. Only a QFileDialog being shown is inspected, and
    // the event always passes on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                // Activates the layout first, so the positions read below come from the laid-out
                // dialog rather than from sizes before showing.
                dialog->layout()->activate();
                const auto* prompt = dialog->findChild<QLabel*>("FolderDialogPrompt");
                const auto* folders = dialog->findChild<QListView*>("listView");
                if (prompt && folders) {
                    promptText = prompt->text();
                    // The prompt counts as above when it is visible and its bottom edge, mapped
                    // into dialog coordinates, is not lower than the list view's top edge.
                    promptAbove =
                        prompt->isVisibleTo(dialog) && prompt->mapTo(dialog, QPoint(0, prompt->height())).y() <=
                                                           folders->mapTo(dialog, QPoint(0, 0)).y();
                }
            }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TEST(QtFolderDialog, ShowsThePromptInsideAndGivesTheChosenFolder) {
    testsupport::TempDir dir;
    const std::string prompt = "Выберите папку c хроматограммами для выполнения измерений";
    ModalScript script;
    PromptPlace place;
    // The answer is the folder without dir.path()'s trailing slash. The chosen value must come
    // back exactly as answered.
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    script.answerFile(qs(folder));
    QtFolderDialog dialog;
    const std::optional<std::string> chosen = dialog.choose({.prompt = prompt, .selectedFolder = dir.path()});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, folder);
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    // The prompt serves as the window title as well as the label inside the dialog.
    EXPECT_EQ(script.fileDialogs[0].title, qs(prompt));
    EXPECT_EQ(place.promptText, qs(prompt));
    EXPECT_TRUE(place.promptAbove);
    // Qt's own labels are Russian; only the prompt's Latin "c" is Latin.
    for (const QString& t : script.fileDialogs[0].texts)
        EXPECT_FALSE(t.contains(QRegularExpression("[A-Za-z]{2}"))) << qtsupport::utf8(t);

    // A cancelled dialog gives an empty optional.
    script.answerFile(std::nullopt);
    EXPECT_FALSE(dialog.choose({.prompt = prompt, .selectedFolder = dir.path()}));
}
