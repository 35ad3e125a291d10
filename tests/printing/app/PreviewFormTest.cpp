// The preview window offscreen: its title and buttons, the print button only with a
// printer, page navigation, zoom, find, painting, and closing it as the window system does.

#include "printing/app/PreviewForm.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>
#include <fstream>

#include "printing/export/PreparedReportFile.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "tests/printing/export/PreparedBodyBuilder.h"
#include "tests/printing/render/ReportJobs.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/ModalScript.h"
#include "tests/support/qt/WindowHelpers.h"

using namespace printing;
using namespace testsupport;

namespace {

class PreviewFormTest : public ::testing::Test {
protected:
    // Each test starts from the same prepared report, built from a 100-row measurement job with a
    // fixed clock.
    void SetUp() override {
        // 100 rows: a measurement report of several pages.
        loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(100)));
        render::QtTextMeasurer measurer;
        std::string error;
        ASSERT_TRUE(prepareWorkReport(m, measurer, clock, report, error)) << error;
        // Three pages are needed so the navigation tests have a page in the middle.
        ASSERT_GE(report.pages.size(), 3u);
    }

    // A missing label gives empty text, so the check fails instead of dereferencing null.
    QString text(const TPreviewForm& form, const char* name) const {
        const QLabel* label = child<QLabel>(form, name);
        return label ? label->text() : QString();
    }
    int shownPage(const TPreviewForm& form) const { return child<QSpinBox>(form, "PageE")->value(); }
    // A missing action counts as disabled.
    bool enabled(const TPreviewForm& form, const char* name) const {
        const QAction* action = child<QAction>(form, name);
        return action && action->isEnabled();
    }

    // Holds a fixed time and a comma separator while the fixture lives, so the prepared texts do
    // not depend on the machine.
    FixedClockAndLocale locale{dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    base::FixedClock clock{dayCountOf(2021, 7, 1, 9, 5, 3)};
    TVizeroPrintDataModule m;
    engine::PreparedReport report;
};

}  // namespace

TEST_F(PreviewFormTest, OpensMaximizedAndModalAtFullSizeOnThePagesFirst) {
    // true means a printer is present, which is what makes PrintB exist.
    TPreviewForm form(report, true);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Предварительный просмотр отчета программы VentrixDravik"));
    EXPECT_TRUE(form.isModal());
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    for (const char* name : {"PrintB", "OpenB", "SaveB", "FindB", "ZoomPlusB", "ZoomMinusB", "PageWidthB", "WholePageB",
                             "FirstB", "PriorB", "NextB", "LastB", "CancelB"})
        EXPECT_NE(form.findChild<QAction*>(name), nullptr) << name;
    // Loading and saving wait for the prepared-report file (setReportFiles).
    EXPECT_FALSE(enabled(form, "OpenB"));
    EXPECT_FALSE(enabled(form, "SaveB"));
    EXPECT_TRUE(enabled(form, "PrintB"));
    EXPECT_EQ(text(form, "ZoomL"), "100%");
    EXPECT_DOUBLE_EQ(form.model().zoom(), 1.0);
    // The page box counts from 1, while model().page() counts from 0.
    EXPECT_EQ(shownPage(form), 1);
    EXPECT_EQ(text(form, "PageCountL"), QString::fromUtf8("из ") + QString::number(report.pages.size()));
    EXPECT_FALSE(enabled(form, "FirstB"));
    EXPECT_FALSE(enabled(form, "PriorB"));
    EXPECT_TRUE(enabled(form, "NextB"));
}

TEST_F(PreviewFormTest, ThePrintButtonIsThereOnlyWithAPrinterAndPrintsThroughItsHandler) {
    TPreviewForm without(report, false);
    // Without a printer the action is not created at all, not just disabled.
    EXPECT_EQ(without.findChild<QAction*>("PrintB"), nullptr);

    TPreviewForm form(report, true);
    int printed = 0;
    form.setPrintHandler([&] { ++printed; });
    ASSERT_TRUE(triggerAction(form, "PrintB"));
    EXPECT_EQ(printed, 1);
}

TEST_F(PreviewFormTest, PageNavigationStaysWithinTheReport) {
    TPreviewForm form(report, true);
    const int pages = static_cast<int>(report.pages.size());
    ASSERT_TRUE(triggerAction(form, "NextB"));
    EXPECT_EQ(shownPage(form), 2);
    EXPECT_TRUE(enabled(form, "PriorB"));
    ASSERT_TRUE(triggerAction(form, "LastB"));
    EXPECT_EQ(shownPage(form), pages);
    EXPECT_FALSE(enabled(form, "NextB"));
    EXPECT_FALSE(enabled(form, "LastB"));
    ASSERT_TRUE(triggerAction(form, "PriorB"));
    // After LastB then PriorB, the zero-based page is pages - 2, the one before the last.
    EXPECT_EQ(form.model().page(), pages - 2);
    // A page typed in; the spin box holds nothing beyond the report.
    QSpinBox* edit = child<QSpinBox>(form, "PageE");
    edit->setValue(1);
    EXPECT_EQ(form.model().page(), 0);
    // A value past the end lands on the last page, index pages - 1.
    edit->setValue(pages + 5);
    EXPECT_EQ(form.model().page(), pages - 1);
    ASSERT_TRUE(triggerAction(form, "FirstB"));
    EXPECT_EQ(shownPage(form), 1);
}

TEST_F(PreviewFormTest, TheNavigatorListsThePagesAndJumpsToThePageChosen) {
    TPreviewForm form(report, true);
    // The form must be sized and shown for isVisible to reflect the navigator.
    form.resize(1000, 700);
    form.show();
    QListWidget* navigator = child<QListWidget>(form, "NavigatorL");
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->isVisible());
    ASSERT_EQ(navigator->count(), static_cast<int>(report.pages.size()));
    // Items are numbered from 1, so item 2 reads page 3.
    EXPECT_EQ(navigator->item(2)->text(), QString::fromUtf8("Страница 3"));
    EXPECT_EQ(navigator->currentRow(), 0);

    // Chosen as a person clicks it: the page is shown and the page box follows.
    navigator->setCurrentItem(navigator->item(2));
    EXPECT_EQ(form.model().page(), 2);
    EXPECT_EQ(shownPage(form), 3);
    EXPECT_TRUE(enabled(form, "PriorB"));
    // The other buttons move the navigator's mark with the page.
    ASSERT_TRUE(triggerAction(form, "LastB"));
    EXPECT_EQ(navigator->currentRow(), static_cast<int>(report.pages.size()) - 1);

    // Its button hides and shows it; the edit button is still absent.
    ASSERT_TRUE(triggerAction(form, "NavigatorB"));
    EXPECT_FALSE(navigator->isVisible());
    ASSERT_TRUE(triggerAction(form, "NavigatorB"));
    EXPECT_TRUE(navigator->isVisible());
    EXPECT_EQ(form.findChild<QAction*>("EditB"), nullptr);
}

TEST_F(PreviewFormTest, TheToolsSetThePagesToPrintAndShowTheMargins) {
    TPreviewForm form(report, true);
    ASSERT_NE(form.findChild<QAction*>("ToolsB"), nullptr);
    const int pages = static_cast<int>(report.pages.size());
    // By default the print range is every page, 0 to pages - 1.
    EXPECT_EQ(form.model().printRange(), (std::pair{0, pages - 1}));

    TPreviewToolsForm tools(form.model().pageSettings(), pages);
    EXPECT_TRUE(child<QRadioButton>(tools, "AllPagesRB")->isChecked());
    child<QRadioButton>(tools, "SomePagesRB")->setChecked(true);
    // The boxes count from 1, so 2 to 3 becomes the range 1 to 2.
    child<QSpinBox>(tools, "FromE")->setValue(2);
    child<QSpinBox>(tools, "ToE")->setValue(3);
    child<QCheckBox>(tools, "MarginsCB")->setChecked(true);
    form.setPageSettings(tools.settings());
    EXPECT_EQ(form.model().printRange(), (std::pair{1, 2}));
    EXPECT_TRUE(form.model().pageSettings().showMargins);

    // The margins are drawn: the painted page differs from the one without them.
    form.resize(1000, 700);
    form.show();
    QWidget* view = child<QWidget>(form, "PageView");
    const QImage withMargins = view->grab().toImage();
    form.setPageSettings({});
    // Cleared settings repaint without margins, so the two grabs differ.
    EXPECT_NE(view->grab().toImage(), withMargins);

    // The settings reopen as they were left; a range of every page is "all".
    TPreviewToolsForm again({1, 2, true}, pages);
    EXPECT_TRUE(child<QRadioButton>(again, "SomePagesRB")->isChecked());
    EXPECT_EQ(child<QSpinBox>(again, "FromE")->value(), 2);
    EXPECT_EQ(child<QSpinBox>(again, "ToE")->value(), 3);
    form.setPageSettings({0, pages - 1, false});
    // A range covering every page is stored with lastPage -1.
    EXPECT_EQ(form.model().pageSettings().lastPage, -1);
    form.setPageSettings({pages + 4, pages + 9, false});
    // A range wholly past the end is moved onto the last page at both ends.
    EXPECT_EQ(form.model().printRange(), (std::pair{pages - 1, pages - 1}));
}

TEST_F(PreviewFormTest, ZoomScalesThePageByItsSteps) {
    TPreviewForm form(report, true);
    form.resize(1000, 700);
    form.show();
    const QWidget* view = child<QWidget>(form, "PageView");
    const int width = view->width();
    ASSERT_TRUE(triggerAction(form, "ZoomPlusB"));
    EXPECT_EQ(text(form, "ZoomL"), "150%");
    EXPECT_NEAR(view->width() - 20, (width - 20) * 1.5, 2);
    // Pressed until triggerAction reports it could not trigger, which leaves the lowest step, 25%.
    while (triggerAction(form, "ZoomMinusB")) {
    }
    EXPECT_EQ(text(form, "ZoomL"), "25%");
    EXPECT_FALSE(enabled(form, "ZoomMinusB"));
    // By the page's width: the sheet fills the visible width.
    ASSERT_TRUE(triggerAction(form, "PageWidthB"));
    const QWidget* viewport = child<QScrollArea>(form, "PageArea")->viewport();
    EXPECT_LE(view->width(), viewport->width());
    // More than nine tenths of the viewport's width counts as filling it.
    EXPECT_GT(view->width(), viewport->width() * 0.9);
    ASSERT_TRUE(triggerAction(form, "WholePageB"));
    EXPECT_LE(view->height(), viewport->height());
    EXPECT_LE(view->width(), viewport->width());
}

TEST_F(PreviewFormTest, FindShowsThePageOfEachMatchAndSaysWhenThereIsNone) {
    TPreviewForm form(report, true);
    QLineEdit* find = child<QLineEdit>(form, "FindE");
    // The last row stands twice (source data and results), on later pages than the first.
    find->setText(QString::fromUtf8("КОМПОНЕНТ 99"));
    std::vector<int> pages;
    // Each FindB moves to the next match. The loop ends when a press leaves no current match,
    // which also sets the status text.
    while (triggerAction(form, "FindB") && form.model().match()) {
        pages.push_back(shownPage(form));
        EXPECT_EQ(shownPage(form), form.model().match()->page + 1);
        // A found match clears the status line.
        EXPECT_EQ(text(form, "StatusL"), "");
    }
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(pages[0], 1);
    EXPECT_GT(pages[1], pages[0]);
    EXPECT_EQ(text(form, "StatusL"), QString::fromUtf8("Текст не найден"));

    find->setText(QString::fromUtf8("гелий марки"));
    // Back to page 1, so the search starts there and finds its match on that page.
    ASSERT_TRUE(triggerAction(form, "FirstB"));
    ASSERT_TRUE(triggerAction(form, "FindB"));
    EXPECT_EQ(shownPage(form), 1);
    EXPECT_EQ(text(form, "StatusL"), "");
}

// On a screen 1024 pixels wide the tool bar shows every command, none behind its extension
// button; each command shows an icon and names itself (and its key) in its hint.
TEST_F(PreviewFormTest, EveryCommandShowsWithItsIconAndHintOnAScreen1024PixelsWide) {
    TPreviewForm form(report, true);
    // Taken out of the maximised state so the 1024 by 768 size holds.
    form.setWindowState(Qt::WindowNoState);
    form.resize(1024, 768);
    form.show();
    // Waits until the window is exposed so the tool bar is laid out before it is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* bar = child<QToolBar>(form, "ToolBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_LE(bar->width(), 1024);
    // The button a tool bar shows for commands that do not fit.
    const auto* extension = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    EXPECT_TRUE(!extension || !extension->isVisible()) << "commands are hidden behind the extension button";
    int commands = 0;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator()) continue;
        const QWidget* shown = bar->widgetForAction(action);
        ASSERT_NE(shown, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(shown->isVisible()) << action->objectName().toStdString() << " is not shown";
        EXPECT_TRUE(bar->rect().contains(shown->geometry()))
            << action->objectName().toStdString() << " lies beyond the tool bar";
        if (qobject_cast<QWidgetAction*>(action)) continue;  // the find field, the zoom and the page number
        ++commands;
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        EXPECT_TRUE(action->toolTip().startsWith(action->text())) << action->toolTip().toStdString();
        if (!action->shortcut().isEmpty()) {
            EXPECT_TRUE(action->toolTip().endsWith(" (" + action->shortcut().toString() + ")"))
                << action->toolTip().toStdString();
        }
    }
    // 15 plain commands, not counting separators and the widget actions.
    EXPECT_EQ(commands, 15);
    EXPECT_EQ(child<QAction>(form, "NextB")->toolTip(), QString::fromUtf8("Следующая страница (PgDown)"));
    // A command without a shortcut has a hint that is only its name.
    EXPECT_EQ(child<QAction>(form, "CancelB")->toolTip(), QString::fromUtf8("Закрыть"));
}

TEST_F(PreviewFormTest, ThePageIsPainted) {
    TPreviewForm form(report, true);
    form.resize(1000, 1400);
    form.show();
    QWidget* view = child<QWidget>(form, "PageView");
    const QImage image = view->grab().toImage();
    // The sheet is white, its texts and frames dark.
    int dark = 0, white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            dark += grey < 80;
            white += grey == 255;
        }
    // Over half the view is white sheet, and more than 1000 pixels are dark text or lines.
    EXPECT_GT(white, image.width() * image.height() / 2);
    EXPECT_GT(dark, 1000);
}

TEST_F(PreviewFormTest, ClosingTheWindowAsTheWindowSystemAsksEndsItsModalRun) {
    TPreviewForm form(report, true);
    bool wasShown = false;
    // Runs once exec's modal loop is going; exec itself does not return until the form closes.
    QTimer::singleShot(0, &form, [&] {
        wasShown = form.isVisible() && form.isModal() && (form.windowState() & Qt::WindowMaximized);
        // What a close request from outside (WM_DELETE_WINDOW, _NET_CLOSE_WINDOW) becomes.
        QCloseEvent close;
        // Sent to the window handle, not the widget, as a request from the window system arrives.
        QCoreApplication::sendEvent(form.windowHandle(), &close);
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(wasShown);
    EXPECT_FALSE(form.isVisible());

    // And by its own close button.
    QTimer::singleShot(0, &form, [&] { triggerAction(form, "CancelB"); });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
}

TEST_F(PreviewFormTest, SaveAndOpenGoThroughThePreparedReportFile) {
    TPreviewForm form(report, true);
    std::vector<std::string> savedTo;
    engine::PreparedReport saved;
    std::string failOpen;
    // The save handler records the path and report. The open handler returns the saved report cut
    // to one page, or failOpen as an error when that is set.
    form.setReportFiles({[&](const engine::PreparedReport& r, const std::string& path) {
                             savedTo.push_back(path);
                             saved = r;
                             return base::Result();
                         },
                         [&](const std::string& path, engine::PreparedReport& r) {
                             if (!failOpen.empty()) return base::Result::failure(failOpen);
                             EXPECT_EQ(path, savedTo.at(0));
                             r = saved;
                             r.pages.resize(1);  // a file of one page: the window shows it
                             return base::Result();
                         }});
    // Giving the form its file functions is what enables Open and Save.
    ASSERT_TRUE(enabled(form, "OpenB"));
    ASSERT_TRUE(enabled(form, "SaveB"));

    ModalScript script;
    TempDir folder;
    const std::string file = folder.file("протокол.fp3");
    const QString path = QString::fromStdString(file);
    // ModalScript answers the next file dialog with this path.
    script.answerFile(path);
    ASSERT_TRUE(triggerAction(form, "SaveB"));
    ASSERT_EQ(savedTo, std::vector<std::string>{file});
    EXPECT_EQ(saved, report);
    ASSERT_EQ(script.fileDialogs.size(), 1u);
    EXPECT_EQ(script.fileDialogs[0].nameFilters, QStringList{QString::fromUtf8("Отчет (*.fp3)")});
    std::ofstream(file)
        << "fp3";  // what the file writer would have left; the open dialog takes only a file that exists

    // On the last page before opening, to show that opening returns to page 1.
    ASSERT_TRUE(triggerAction(form, "LastB"));
    script.answerFile(path);
    ASSERT_TRUE(triggerAction(form, "OpenB"));
    EXPECT_EQ(form.model().pageCount(), 1);
    EXPECT_EQ(shownPage(form), 1);
    EXPECT_EQ(text(form, "PageCountL"), QString::fromUtf8("из 1"));

    // A file that cannot be read: its reason in an error box, the pages as they were.
    failOpen = "Файл подготовленного отчета поврежден";
    script.answerFile(path);
    // The error box is answered in advance so the modal call returns.
    script.answerBox(QMessageBox::Ok);
    ASSERT_TRUE(triggerAction(form, "OpenB"));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, QString::fromStdString(failOpen));
    // The one-page report opened before stays shown.
    EXPECT_EQ(form.model().pageCount(), 1);

    // Cancelled: nothing read or written.
    script.answerFile(std::nullopt);
    ASSERT_TRUE(triggerAction(form, "SaveB"));
    EXPECT_EQ(savedTo.size(), 1u);
}

TEST_F(PreviewFormTest, AFileBeyondWhatAPageHoldsIsRefusedAndThePagesStay) {
    TPreviewForm form(report, true);
    // The real file functions, so the page limit is checked by the loader itself.
    form.setReportFiles({savePreparedReport, loadPreparedReport});
    // On page 2, to show a refused open leaves the shown page alone.
    ASSERT_TRUE(triggerAction(form, "NextB"));

    // One page of 50,001 gradients: the window would paint them all on every repaint.
    TempDir folder;
    const std::string hostile = folder.file("чужой.fp3");
    PreparedBodyBuilder b;
    b.report(1);
    // One more than the 50000 objects a page may hold, according to the message checked below.
    b.gradientPage(50001);
    b.save(hostile);
    ModalScript script;
    script.answerFile(QString::fromStdString(hostile));
    script.answerBox(QMessageBox::Ok);
    ASSERT_TRUE(triggerAction(form, "OpenB"));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text,
              QString::fromUtf8("Файл подготовленного отчета поврежден: на странице 1 больше 50000 объектов, строк "
                                "и частей строк"));
    // The report and the shown page stay as they were before the refused open.
    EXPECT_EQ(form.model().report(), report);
    EXPECT_EQ(shownPage(form), 2);

    // The report saved and opened again: the same pages, from the first.
    const std::string own = folder.file("свой.fp3");
    script.answerFile(QString::fromStdString(own));
    ASSERT_TRUE(triggerAction(form, "SaveB"));
    script.answerFile(QString::fromStdString(own));
    ASSERT_TRUE(triggerAction(form, "OpenB"));
    // Still one box: the round trip of the form's own file raised no error.
    EXPECT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(form.model().report(), report);
    // A successful open starts again at the first page.
    EXPECT_EQ(shownPage(form), 1);
}
