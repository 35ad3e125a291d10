/*
 * Drives the settings dialog against a real state file kept in a temporary folder. The fixture
 * sets XDG_CONFIG_HOME and ExeFolder into that folder, creates the work objects and key sets, and
 * reads the state file, which must come out newly created. It then stores two method file paths.
 * Each test opens the dialog with a recording message box, a scripted file dialog and a
 * main-window link, changes widgets, and compares the state image, the bytes of statedravik.dat,
 * the shown messages and the update/refresh calls. OK validates, copies into the image, writes the
 * file and calls update then refresh; Cancel and refused input leave the image and file as they
 * were, apart from the dialog's own placement entries.
 */
#include "measurement/ui/TForm_Property.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>

#include "base/TextUtil.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedFileDialog.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/WindowHelpers.h"

using namespace measurement;
using testsupport::child;
using testsupport::RecordingMessageBox;
using testsupport::ScriptedFileDialog;

namespace {

class SettingsDialog : public ::testing::Test {
protected:
    // dir is declared before xdg_, so it is already built when its path is read here; reordering
    // the members would read an unconstructed folder.
    SettingsDialog() : xdg_("XDG_CONFIG_HOME", (dir.path() + "config").c_str()) {
        ctx.ExeFolder = dir.path();
        CreateWorkObjects(ctx);
        BuildKeySets(ctx);
        // The Created outcome leaves statedravik.dat in the folder, which the write-failure test
        // deletes on purpose.
        EXPECT_EQ(ReadStateFile(ctx), StateFileOutcome::Created);
        ctx.StateImage->setMethodFile1(dir.file("one.met"));
        ctx.StateImage->setMethodFile2(dir.file("two.met"));
    }

    // Every dialog shares the fixture's message box, file dialog and link, so messages and calls
    // pile up across all dialogs opened in one test.
    std::unique_ptr<TForm_Property> open(ControlKind page = ControlKind::Measurement) {
        return std::make_unique<TForm_Property>(ctx, page, messages, files, link);
    }
    // Selecting a tree node is how a test asks for a page change; the dialog may refuse and put
    // the selection back.
    static void selectNode(QWidget& form, int node) {
        auto* tree = child<QTreeWidget>(form, "TreeView_Property");
        tree->setCurrentItem(tree->topLevelItem(node));
    }
    // Reads at most 1 << 20 = 1048576 bytes, and fails the expectation if the file is missing or
    // unreadable.
    std::vector<std::uint8_t> stateFile() const {
        std::vector<std::uint8_t> b;
        EXPECT_TRUE(platform::readWholeFile(dir.file("statedravik.dat"), b, 1 << 20));
        return b;
    }
    // The file holds the image, but for the dialog's own placement slot: that is saved as the
    // dialog closes, after the file was written, and reaches the file with the main window's.
    bool fileMatchesImage() const {
        auto b = stateFile();
        auto i = image();
        if (b.size() != i.size()) return false;
        // In both copies it zeroes the second 4-byte entry of each placement array and the second
        // mode byte, then compares everything else byte for byte.
        for (auto* bytes : {&b, &i}) {
            for (std::size_t off : {statelayout::kWindowTop, statelayout::kWindowLeft, statelayout::kWindowHeight,
                                    statelayout::kWindowWidth})
                std::fill_n(bytes->begin() + static_cast<std::ptrdiff_t>(off + 4), 4, 0);
            (*bytes)[statelayout::kWindowMode + 1] = 0;
        }
        return b == i;
    }
    // Copies exactly StateImage::kSize bytes, so it matches the file only when the file size
    // agrees.
    std::vector<std::uint8_t> image() const {
        return {ctx.StateImage->data(), ctx.StateImage->data() + StateImage::kSize};
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv xdg_;
    ProgramContext ctx;
    RecordingMessageBox messages;
    ScriptedFileDialog files;
    std::vector<std::string> calls;
    // The two callbacks record their order, so tests can tell update-then-refresh from any other
    // sequence.
    MainWindowLink link{[this] { calls.push_back("update"); }, [this] { calls.push_back("refresh"); }};
};

}  // namespace

// Every value is set in the image before the dialog opens, so the widgets must be filled from the
// image in the constructor.
TEST_F(SettingsDialog, FillsFromTheState) {
    StateImage& s = *ctx.StateImage;
    s.setJournalKeep(33);
    s.setSound(true);
    s.setPrintTitleRTF(true);
    s.setTitleRTFFileName("/lab/Print/head.rtf");
    s.setNumChrom(2);
    s.setCalcMVI(true);
    s.setNumDigitGrad(7);
    s.setBeginDataAccuracy(false);
    s.setCommentAccuracy("точность");
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Настройки программы");
    EXPECT_EQ(form->size(), QSize(657, 348));
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_JournalKeep")->text(), "33");
    EXPECT_TRUE(child<QCheckBox>(*form, "CheckBox_Sound")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*form, "CheckBox_BegProt")->isChecked());
    // Only the file name of the stored title path is shown; the end-file field and button stay
    // disabled because the end protocol flag is not set.
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_FileBeg")->text(), "head.rtf");
    EXPECT_TRUE(child<QLineEdit>(*form, "Edit_FileBeg")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*form, "Edit_FileEnd")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(*form, "SpeedButton_End")->isEnabled());
    // A stored chromatogram count of 2 shows as the one-chromatogram entry, and with it CalcMVI
    // shows unchecked and disabled even though true is stored.
    EXPECT_EQ(child<QComboBox>(*form, "ComboBox_NumChrom")->currentText(), "1 хроматограмма");
    EXPECT_FALSE(child<QCheckBox>(*form, "CheckBox_CalcMVI")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(*form, "CheckBox_CalcMVI")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(*form, "UpDown_Grad")->value(), 7);
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_NumDigitGrad")->text(), "7");
    EXPECT_FALSE(child<QCheckBox>(*form, "CheckBox_BeginDataAccuracy")->isChecked());
    EXPECT_EQ(child<QPlainTextEdit>(*form, "Memo_Accuracy")->toPlainText(), "точность");
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_Met1")->text(), "one.met");
    EXPECT_FALSE(child<QLineEdit>(*form, "Edit_Met1")->isEnabled());
    EXPECT_EQ(child<QPushButton>(*form, "Button_OK")->text(), "ОК");
    EXPECT_EQ(child<QPushButton>(*form, "Button_Cancel")->text(), "Отмена");
}

// Each main-window kind maps to one page index: its tab is the only visible one, the tree selects
// the same index, and the node text equals the tab text.
TEST_F(SettingsDialog, OpensOnThePageOfTheMainWindow) {
    const struct {
        ControlKind main;
        int page;
    } cases[] = {{ControlKind::Measurement, 1},
                 {ControlKind::Calibration, 2},
                 {ControlKind::Accuracy, 3},
                 {ControlKind::ReferenceData, 0}};
    for (const auto& c : cases) {
        auto form = open(c.main);
        auto* tabs = child<QTabWidget>(*form, "PageControl_Property");
        EXPECT_EQ(tabs->currentIndex(), c.page);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tabs->isTabVisible(i), i == c.page) << i;
        auto* tree = child<QTreeWidget>(*form, "TreeView_Property");
        EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), c.page);
        EXPECT_EQ(tree->topLevelItem(c.page)->text(0), tabs->tabText(c.page));
    }
}

TEST_F(SettingsDialog, OkStoresAChangedControlAndWritesTheFile) {
    auto form = open(ControlKind::Accuracy);
    child<QCheckBox>(*form, "CheckBox_BeginDataAccuracy")->setChecked(false);
    child<QSpinBox>(*form, "UpDown_Calc")->setValue(6);
    child<QPlainTextEdit>(*form, "Memo_Grad")->setPlainText("новый комментарий");
    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(ctx.StateImage->BeginDataAccuracy());
    EXPECT_EQ(ctx.StateImage->NumDigitCalc(), 6);
    EXPECT_EQ(ctx.StateImage->CommentGrad(), "новый комментарий");
    EXPECT_TRUE(fileMatchesImage());
    EXPECT_TRUE(messages.shown.empty());
    // Update comes before refresh, and each is called exactly once.
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "refresh"}));
    // Opening again shows the stored value.
    auto again = open(ControlKind::Accuracy);
    EXPECT_FALSE(child<QCheckBox>(*again, "CheckBox_BeginDataAccuracy")->isChecked());
}

TEST_F(SettingsDialog, CancelStoresNothing) {
    // Writing first gives a file baseline, so any write done by Cancel would show up as a changed
    // byte.
    ASSERT_TRUE(WriteStateFile(ctx));
    const auto before = image();
    const auto fileBefore = stateFile();
    auto form = open(ControlKind::Measurement);
    child<QCheckBox>(*form, "CheckBox_BeginDataCalc")->setChecked(false);
    child<QPlainTextEdit>(*form, "Memo_Calc")->setPlainText("не сохранять");
    child<QPushButton>(*form, "Button_Cancel")->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    auto after = image();
    // Only the dialog's placement slot moves.
    for (std::size_t off : {statelayout::kWindowTop + 4, statelayout::kWindowLeft + 4, statelayout::kWindowHeight + 4,
                            statelayout::kWindowWidth + 4})
        std::fill_n(after.begin() + static_cast<std::ptrdiff_t>(off), 4, before[off]);
    // With the four placement entries copied back from the earlier image, any other changed byte
    // fails the comparison.
    EXPECT_EQ(after, before);
    EXPECT_EQ(stateFile(), fileBefore);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SettingsDialog, RefusedInputKeepsTheDialogOpenAndStoresNothing) {
    const struct {
        const char* what;
        ControlKind page;
        void (*enter)(QWidget&);
        const char* message;
    } cases[] = {
        {"too many days", ControlKind::ReferenceData,
         [](QWidget& f) { child<QLineEdit>(f, "Edit_JournalKeep")->setText("1001"); },
         "Превышение максимально допустимого количества дней"},
        {"title without file", ControlKind::ReferenceData,
         [](QWidget& f) { child<QCheckBox>(f, "CheckBox_BegProt")->setChecked(true); },
         "Не задан файл для заголовка протокола"},
        {"end without file", ControlKind::ReferenceData,
         [](QWidget& f) { child<QCheckBox>(f, "CheckBox_EndProt")->setChecked(true); },
         "Не задан файл для окончания протокола"},
        {"method missing", ControlKind::Calibration, [](QWidget& f) { child<QLineEdit>(f, "Edit_Met2")->clear(); },
         "Не задано имя метода"},
    };
    // One write before the loop gives every case the same file baseline.
    ASSERT_TRUE(WriteStateFile(ctx));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.shown.clear();
        const auto before = image();
        const auto fileBefore = stateFile();
        auto form = open(c.page);
        form->show();
        // These two changes would alter the image if anything were stored, so an unchanged image
        // proves the refusal stored nothing.
        child<QCheckBox>(*form, "CheckBox_SimplePrint")->setChecked(true);
        child<QCheckBox>(*form, "CheckBox_GradMVI")->setChecked(false);
        c.enter(*form);
        child<QPushButton>(*form, "Button_OK")->click();
        EXPECT_TRUE(form->isVisible());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].caption, "Повторите ввод");
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(image(), before);
        EXPECT_EQ(stateFile(), fileBefore);
        EXPECT_TRUE(calls.empty());
        form->reject();
        // Copying the earlier image back over the whole image also undoes the placement saved by
        // reject, so the next case starts from identical bytes.
        ctx.StateImage->view().copyIn(0, base::ConstByteView(before.data(), before.size()));
    }
}

// The days field is checked when leaving its page, just as on OK: 1001 is clamped to 1000, the
// move is refused with one message, and a second try with 1000 passes.
TEST_F(SettingsDialog, DaysAboveTheLimitBecomeTheLimitAndTheLimitIsAccepted) {
    auto form = open(ControlKind::ReferenceData);
    auto* days = child<QLineEdit>(*form, "Edit_JournalKeep");
    days->setText("1001");
    // Leaving the general page is refused as OK is.
    selectNode(*form, 1);
    EXPECT_EQ(days->text(), "1000");
    EXPECT_EQ(form->currentPage(), SettingsPage::General);
    auto* tree = child<QTreeWidget>(*form, "TreeView_Property");
    EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    // 1000 passes.
    selectNode(*form, 1);
    EXPECT_EQ(form->currentPage(), SettingsPage::Calc);
    auto* tabs = child<QTabWidget>(*form, "PageControl_Property");
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_EQ(ctx.StateImage->JournalKeep(), 1000);
}

TEST_F(SettingsDialog, LeavingTheCalibrationPageNeedsBothMethods) {
    auto form = open(ControlKind::Calibration);
    // Clearing the first method is enough to refuse the move to node 3, although the refused-input
    // test empties only the second one.
    child<QLineEdit>(*form, "Edit_Met1")->clear();
    selectNode(*form, 3);
    EXPECT_EQ(form->currentPage(), SettingsPage::Grad);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Не задано имя метода");
}

// Only digits survive: "4x5" typed over the selected "0" gives "45", and a Cyrillic key event is
// dropped as well.
TEST_F(SettingsDialog, JournalFieldTakesDigitsOnly) {
    auto form = open(ControlKind::ReferenceData);
    form->show();
    auto* days = child<QLineEdit>(*form, "Edit_JournalKeep");
    days->setFocus();
    days->clear();
    EXPECT_EQ(days->text(), "0");  // an emptied field shows 0
    days->selectAll();
    QTest::keyClicks(days, "4x5");
    // A Cyrillic letter, as a Russian keyboard types it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ж"));
    QApplication::sendEvent(days, &press);
    EXPECT_EQ(days->text(), "45");
    QTest::keyClick(days, Qt::Key_Backspace);
    EXPECT_EQ(days->text(), "4");
    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_EQ(ctx.StateImage->JournalKeep(), 4);
}

TEST_F(SettingsDialog, NumberOfChromatogramsDrivesTheProcedureCheck) {
    auto form = open();
    auto* combo = child<QComboBox>(*form, "ComboBox_NumChrom");
    auto* mvi = child<QCheckBox>(*form, "CheckBox_CalcMVI");
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
    // dialog's handler.
    emit combo->activated(1);
    EXPECT_FALSE(mvi->isChecked());
    EXPECT_FALSE(mvi->isEnabled());
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_TRUE(mvi->isChecked());
    EXPECT_TRUE(mvi->isEnabled());
}

TEST_F(SettingsDialog, ChosenFilesReachTheStateOnOk) {
    platform::createFolder(dir.file("Print"));
    const std::string title = dir.file("Print/head.rtf");
    const std::string method = dir.file("new.met");
    ASSERT_TRUE(platform::writeWholeFile(title, "r", 1));
    ASSERT_TRUE(platform::writeWholeFile(method, "m", 1));
    auto form = open(ControlKind::ReferenceData);
    child<QCheckBox>(*form, "CheckBox_BegProt")->setChecked(true);
    // A refused name keeps the dialog open; the next answer is taken.
    files.answers = {dir.file("a.b"), dir.file("Print/head")};
    child<QToolButton>(*form, "SpeedButton_Beg")->click();
    ASSERT_EQ(files.setups.size(), 1u);
    EXPECT_EQ(files.setups[0].initialFolder, dir.file("Print/"));
    EXPECT_EQ(files.setups[0].defaultExtension, "rtf");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Неправильное имя файла");
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_FileBeg")->text(), "head");

    // A file that does not exist changes nothing; a cancelled dialog neither.
    files.answers = {dir.file("missing")};
    child<QToolButton>(*form, "SpeedButton_Met1")->click();
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, "Такой файл не существует");
    files.answers = {std::nullopt};
    child<QToolButton>(*form, "SpeedButton_Met1")->click();
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_Met1")->text(), "one.met");

    files.answers = {method};
    child<QToolButton>(*form, "SpeedButton_Met2")->click();
    EXPECT_EQ(child<QLineEdit>(*form, "Edit_Met2")->text(), "new");
    // A chosen file reaches the image only when OK is pressed.
    EXPECT_EQ(ctx.StateImage->MethodFile2(), dir.file("two.met"));  // not before OK

    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_TRUE(ctx.StateImage->PrintTitleRTF());
    EXPECT_EQ(ctx.StateImage->TitleRTFFileName(), title);
    EXPECT_EQ(ctx.StateImage->MethodFile2(), method);
    EXPECT_EQ(ctx.StateImage->MethodFile1(), dir.file("one.met"));
    EXPECT_TRUE(fileMatchesImage());
}

TEST_F(SettingsDialog, WriteFailureIsReportedAndTheDialogCloses) {
    // Deleting the state file makes the write fail, yet the dialog still closes, the image keeps
    // the change and both link calls happen.
    ASSERT_EQ(::unlink(dir.file("statedravik.dat").c_str()), 0);
    auto form = open();
    form->show();
    child<QCheckBox>(*form, "CheckBox_CalcMVI")->setChecked(false);
    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(ctx.StateImage->CalcMVI());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Ошибка записи файла настроек");
    EXPECT_EQ(messages.shown[0].caption, "Ошибка");
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "refresh"}));
}

TEST_F(SettingsDialog, CommentLinesAreWrittenWithCrLfAndShownAsLines) {
    auto form = open(ControlKind::Calibration);
    child<QPlainTextEdit>(*form, "Memo_Grad")->setPlainText("строка 1\nстрока 2");
    child<QPushButton>(*form, "Button_OK")->click();
    const std::vector<std::uint8_t> file = stateFile();
    // CommentGrad at 2387, Windows-1251: "строка 1" CR LF "строка 2".
    const std::string stored(file.begin() + 2387, file.begin() + 2387 + 18);
    EXPECT_EQ(stored, "\xF1\xF2\xF0\xEE\xEA\xE0 1\r\n\xF1\xF2\xF0\xEE\xEA\xE0 2");
    auto again = open(ControlKind::Calibration);
    EXPECT_EQ(child<QPlainTextEdit>(*again, "Memo_Grad")->toPlainText(), QString::fromUtf8("строка 1\nстрока 2"));
}

TEST_F(SettingsDialog, CommentsHoldAtMost500Characters) {
    auto form = open();
    auto* memo = child<QPlainTextEdit>(*form, "Memo_Calc");
    // 501 copies of U+0416 are cut to 500 by the memo itself, and the stored comment keeps 500
    // characters.
    memo->setPlainText(QString(501, QChar(0x0416)));
    EXPECT_EQ(memo->toPlainText().size(), 500);
    child<QPushButton>(*form, "Button_OK")->click();
    EXPECT_EQ(base::utf8Length(ctx.StateImage->CommentCalc()), 500u);
}
