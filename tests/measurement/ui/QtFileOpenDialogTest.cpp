// The real file dialog behind the core's interface, answered as an operator would.

#include "measurement/ui/QtFileOpenDialog.h"

#include <gtest/gtest.h>

#include "platform/FileHandle.h"
#include "qtsupport/QtText.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/ModalScript.h"

using namespace measurement;
using qtsupport::qs;
using testsupport::ModalScript;

// One scripted session covers two runs of the same dialog: an accepted choice that needs a second
// try, then a cancel.
TEST(QtFileOpenDialog, OpensAsSetUpAndAsksBeforeItCloses) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::writeWholeFile(dir.file("head.rtf"), "r", 1));
    FileOpenDialogSetup setup;
    setup.title = "Файл заголовка протокола";
    setup.okCaption = "Открыть";
    setup.initialFolder = dir.path();
    setup.defaultExtension = "rtf";
    setup.filterText = "Файлы (*.rtf)";
    setup.filterPattern = "*.rtf";
    setup.proposedName = "head.rtf";

    // Answers are queued in order and used by the next dialog shown. Both file answers below are
    // meant for the same dialog.
    ModalScript script;
    // The first choice is refused by the caller's check: the dialog stays open for the next.
    script.answerFile(qs(dir.file("wrong.rtf")));
    script.answerFile(qs(dir.file("head.rtf")));
    std::vector<std::string> asked;
    QtFileOpenDialog dialog;
    // The check runs on each answer. Returning false for wrong.rtf keeps the dialog open, so the
    // second queued answer reaches it and only one dialog is recorded.
    const std::optional<std::string> chosen = dialog.choose(setup, [&](const std::string& path) {
        asked.push_back(path);
        return path.ends_with("head.rtf");
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, dir.file("head.rtf"));
    // Both paths appear in order, so the refused name was checked before the accepted one.
    EXPECT_EQ(asked, (std::vector<std::string>{dir.file("wrong.rtf"), dir.file("head.rtf")}));
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    const ModalScript::FileDialog& shown = script.fileDialogs[0];
    EXPECT_EQ(shown.title, "Файл заголовка протокола");
    EXPECT_EQ(shown.acceptLabel, "Открыть");
    // dir.path() ends with a slash and the dialog's directory does not, so one is added before
    // comparing.
    EXPECT_EQ(shown.directory + "/", qs(dir.path()));
    EXPECT_EQ(shown.defaultSuffix, "rtf");
    EXPECT_EQ(shown.nameFilters, QStringList{"Файлы (*.rtf)"});
    EXPECT_EQ(shown.proposedName, "head.rtf");

    // Cancelled: nothing chosen, nothing asked.
    script.answerFile(std::nullopt);
    // Cleared so the cancel case can show the check is never called.
    asked.clear();
    EXPECT_FALSE(dialog.choose(setup, [&](const std::string& path) {
        asked.push_back(path);
        return true;
    }));
    EXPECT_TRUE(asked.empty());
}
