/*
 * Checks the window shown when there is no job: a fixed-size dialog centred on the screen's
 * available area, holding a wrapped, centred label and a close button with the focus. Clicking
 * that button hides the window.
 */
#include "printing/app/MainForm.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QScreen>

using namespace printing;

TEST(MainFormTest, SaysThatThereIsNothingToPrint) {
    TMainForm form;
    form.showCentred();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.objectName(), "MainForm");
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Программа печати отчетов VentrixPrintDravik"));
    EXPECT_EQ(form.size(), QSize(417, 136));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());  // a dialog border: no resizing
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.font().family(), "Tahoma");
    EXPECT_EQ(form.font().pixelSize(), 11);
    const QRect screen = form.screen()->availableGeometry();
    // The frame's centre is compared, so the border counts, against the centre of the area not
    // taken by panels.
    EXPECT_EQ(form.frameGeometry().center(), screen.center());

    EXPECT_EQ(form.Label1->objectName(), "Label1");
    EXPECT_EQ(form.Label1->text(), QString::fromUtf8("Отсутствуют данные для печати отчета"));
    EXPECT_EQ(form.Label1->geometry(), QRect(0, 0, 417, 136));
    EXPECT_EQ(form.Label1->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_EQ(form.Label1->font().pixelSize(), 32);

    EXPECT_EQ(form.Button1->objectName(), "Button1");
    EXPECT_EQ(form.Button1->text(), QString::fromUtf8("Закрыть"));
    EXPECT_EQ(form.Button1->geometry(), QRect(160, 96, 75, 25));
    EXPECT_EQ(form.focusWidget(), form.Button1);
}

TEST(MainFormTest, TheCloseButtonClosesTheWindow) {
    TMainForm form;
    form.showCentred();
    form.Button1->click();
    // The click alone must hide the window.
    EXPECT_FALSE(form.isVisible());
}
