// The start-up every program makes on its QApplication. The QApplication has set the process's C
// locale from the environment; in the laboratory's ru_RU the C library's conversions would
// then write and read a decimal comma, so the start-up sets their numbers back to "C".
// Without a chosen locale Qt's own widgets and dialogs take the Russian conventions of the
// system's texts, and a file dialog shows its files' sizes, types and dates in the program's
// locale rather than in Qt's system one.

#include "qtsupport/ProgramInterface.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLocale>
#include <QTest>
#include <QTreeView>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Locale.h"
#include "qtsupport/FileDialogLocale.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedGlobalLocale.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/WindowHelpers.h"

namespace {

std::string printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

TEST(ProgramInterface, TheStartUpSetsTheCLibrarysNumbersBackToC) {
    testsupport::ScopedGlobalLocale laboratory("ru_RU.UTF-8");  // what Qt's start sets in the laboratory
    ASSERT_EQ(printed(12.5), "12,50") << "the fault the start-up guards against";

    qtsupport::prepareProgramInterface(*qApp);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(printed(12.5), "12.50");
    EXPECT_EQ(std::strtod("0.43", nullptr), 0.43);
    // Only the numbers: Qt's other categories stay as the environment set them.
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "ru_RU.UTF-8");
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "ru_RU.UTF-8");
}

TEST(ProgramInterface, TheUsersConventionsAreStillThoseOfTheEnvironment) {
    testsupport::ScopedGlobalLocale laboratory("ru_RU.UTF-8");
    qtsupport::useCNumberConversions();
    const testsupport::ScopedEnv lcAll("LC_ALL", "ru_RU.UTF-8");
    const base::SystemLocale user;
    EXPECT_EQ(user.decimalSeparator(), ',');
    EXPECT_EQ(user.shortDateFormat(), "dd.MM.yyyy");
}

// The default locale of the test executable, back after each test.
class RussianConventions : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST_F(RussianConventions, WithoutAChosenLocaleQtTakesThem) {
    struct Case {
        const char* lcAll;
        const char* lang;
        bool russian;
    };
    const Case cases[] = {
        {.lcAll = nullptr, .lang = nullptr, .russian = true},
        {.lcAll = nullptr, .lang = "C", .russian = true},
        {.lcAll = nullptr, .lang = "POSIX", .russian = true},
        {.lcAll = "C.UTF-8", .lang = "de_DE.UTF-8", .russian = true},
        // A locale the user chose is left to Qt, installed or not.
        {.lcAll = nullptr, .lang = "de_DE.UTF-8", .russian = false},
        {.lcAll = "ru_RU.UTF-8", .lang = nullptr, .russian = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        const testsupport::ScopedEnv all("LC_ALL", c.lcAll), numeric("LC_NUMERIC", nullptr), time("LC_TIME", nullptr),
            lang("LANG", c.lang);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qtsupport::useRussianConventionsWithoutAChosenLocale();
        EXPECT_EQ(QLocale().name(), c.russian ? "ru_RU" : "en_US");
    }
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 18), QLocale::ShortFormat), "18.12.2026");
}

// The dialog as the programs open theirs: Qt's own, shown after the start-up of main().
TEST_F(RussianConventions, AFileDialogShowsSizesTypesAndDatesInTheProgramsLocale) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    testsupport::TempDir dir;
    const std::string file = dir.file("0001.chr");
    // Of no type the desktop knows: a chromatogram's binary bytes.
    std::string bytes(2048, '\0');
    bytes.replace(0, 8, "Ventrix\x1a");
    std::ofstream(file, std::ios::binary) << bytes;
    const QDateTime modified(QDate(2026, 12, 18), QTime(14, 5));
    const timespec times[2] = {{modified.toSecsSinceEpoch(), 0}, {modified.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(QString::fromStdString(dir.path()));
    dialog.show();
    auto* view = testsupport::child<QTreeView>(dialog, "treeView");
    ASSERT_NE(view, nullptr);
    const auto* files = qobject_cast<const QFileSystemModel*>(view->model());
    ASSERT_NE(files, nullptr);
    QModelIndex row;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row = files->index(QString::fromStdString(file));
            return row.isValid() && files->lastModified(row).isValid();
        },
        30000));

    const auto* delegate = dynamic_cast<const qtsupport::FileDialogLocaleDelegate*>(view->itemDelegateForColumn(3));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->shownText(row.siblingAtColumn(3)), "18.12.2026 14:05");
    EXPECT_TRUE(delegate->shownText(row.siblingAtColumn(1)).startsWith("2,00 "))
        << delegate->shownText(row.siblingAtColumn(1)).toStdString();
    EXPECT_EQ(view->itemDelegateForColumn(1), delegate);
    EXPECT_EQ(delegate->shownText(row), "0001.chr");
    // The type's name comes from the desktop's types in the default locale's language.
    EXPECT_EQ(row.siblingAtColumn(2).data().toString(), "Неизвестно");
    dialog.close();
}

}  // namespace
