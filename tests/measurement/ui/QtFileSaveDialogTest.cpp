// The real save dialog behind the core's interface, answered as an operator would.

#include "measurement/ui/QtFileSaveDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>

#include "measurement/core/windows/MainCommands.h"
#include "platform/FileHandle.h"
#include "qtsupport/QtText.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/ModalScript.h"

using namespace measurement;
using qtsupport::qs;
using testsupport::ModalScript;

namespace {

// Before the script answers: notes the filter the dialog opened with and picks another in
// the filter list, as the operator would.
class FilterChoice : public QObject {
public:
    QString shown;
    QString pick;  // empty: the filter is left as it opened

    FilterChoice() { QApplication::instance()->installEventFilter(this); }
    ~FilterChoice() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                shown = dialog->selectedNameFilter();
                if (!pick.isEmpty()) dialog->selectNameFilter(pick);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TEST(QtFileSaveDialog, OpensAsSetUpAndGivesTheFileAndTheFilter) {
    testsupport::TempDir dir;
    ASSERT_TRUE(platform::writeWholeFile(dir.file("week.xls"), "old", 3));
    FileSaveDialogSetup setup;
    setup.title = "Записать отчет как";
    setup.initialFolder = dir.path();
    setup.proposedName = "a";
    setup.defaultExtension = "rtf";
    setup.filters.assign(reportSaveFilters().begin(), reportSaveFilters().end());
    setup.filterIndex = 4;

    QStringList labels;
    for (const FileSaveFilter& f : setup.filters)
        labels << qs(f.label);
    // Qt shows each label with single blanks, as the toolkit's filter list does.
    QStringList expectedLabels;
    for (const QString& label : labels)
        expectedLabels << label.simplified();
    EXPECT_EQ(expectedLabels[0], "Отчет (*.fp3)");
    EXPECT_EQ(expectedLabels[6], "Excel табличный (*.xls)");

    ModalScript script;
    FilterChoice filter;
    filter.pick = expectedLabels[6];
    script.answerFile(qs(dir.file("week.12")));
    QtFileSaveDialog dialog;
    std::optional<FileSaveChoice> chosen = dialog.choose(setup);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.file("week.12"));
    EXPECT_EQ(chosen->filterIndex, 7);
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    const ModalScript::FileDialog& shown = script.fileDialogs[0];
    EXPECT_EQ(shown.title, "Записать отчет как");
    EXPECT_EQ(shown.directory + "/", qs(dir.path()));
    EXPECT_EQ(shown.defaultSuffix, "rtf");
    EXPECT_EQ(shown.nameFilters, expectedLabels);
    EXPECT_EQ(shown.proposedName, "a");
    EXPECT_EQ(filter.shown, expectedLabels[3]);
    // Qt's own labels and buttons are Russian: none reads in Latin letters.
    EXPECT_FALSE(shown.texts.isEmpty());
    for (const QString& t : shown.texts)
        EXPECT_FALSE(t.contains(QRegularExpression("[A-Za-z]{2}"))) << qtsupport::utf8(t);
    EXPECT_TRUE(shown.texts.contains("Сохранить")) << qtsupport::utf8(shown.texts.join('|'));

    // An existing file is taken without a question (an unscripted box would fail the test);
    // a name without extension gets the default one.
    filter.pick.clear();
    script.answerFile(qs(dir.file("week.xls")));
    chosen = dialog.choose(setup);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.file("week.xls"));
    EXPECT_EQ(chosen->filterIndex, 4);
    script.answerFile(qs(dir.file("month")));
    chosen = dialog.choose(setup);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.file("month.rtf"));
    EXPECT_TRUE(script.boxes.empty());

    // Cancelled: nothing.
    script.answerFile(std::nullopt);
    EXPECT_FALSE(dialog.choose(setup));
}
