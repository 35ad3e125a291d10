/*
 * Checks the about dialog's fixed texts, geometry, fonts and colours. It also checks that each
 * link label passes an address to the injected opener, and how the dialog picks and saves its
 * position in placement slot 2 of the state image. Every test gets a fresh ProgramContext from the
 * fixture, with the state image reset to defaults. After that reset the dialog opens centred on
 * the primary screen. Closing it by either path writes its position into slot 2.
 */
#include "measurement/ui/TForm_About.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "measurement/core/program/WorkObjects.h"
#include "tests/support/qt/WindowHelpers.h"

using namespace measurement;
using testsupport::child;

namespace {

class AboutWindow : public ::testing::Test {
protected:
    // The state image is dereferenced only after CreateWorkObjects has run on the context, so the
    // two calls must keep this order.
    AboutWindow() {
        CreateWorkObjects(ctx);
        ctx.StateImage->setDefaults();
    }
    ProgramContext ctx;
};

// Splits the leftover screen space evenly with integer division, e.g. a 1920x1080 screen and a
// 548x339 form give (686, 370), the odd pixel of 741 being dropped.
QPoint centred(QSize form) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return {(screen.width() - form.width()) / 2, (screen.height() - form.height()) / 2};
}

}  // namespace

TEST_F(AboutWindow, TextsPlacesAndFonts) {
    TForm_About form(ctx);
    EXPECT_EQ(form.windowTitle(), "О программе");
    EXPECT_EQ(form.size(), QSize(548, 339));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    EXPECT_EQ(form.font().pixelSize(), 11);

    // Each row is checked for text, geometry, bold font, pixel size and a WindowText colour of (0,
    // 0, 128).
    const struct {
        const char* name;
        QString text;
        QRect place;
        int pixelSize;
    } labels[] = {
        {"LMDLabel1", "VentrixDravik v.1.2", {280, 12, 211, 27}, 19},
        {"LMDLabelVersion", "версия 1.2.0.3", {220, 44, 90, 16}, 11},
        {"LMDLabelDate", "01.07.2021г", {468, 44, 74, 16}, 11},
    };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.name);
        QLabel* label = child<QLabel>(form, l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), l.text);
        EXPECT_EQ(label->geometry(), l.place);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().family(), "MS Sans Serif");
        EXPECT_EQ(label->font().pixelSize(), l.pixelSize);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    }
    QLabel* image = child<QLabel>(form, "Image1");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->geometry(), QRect(8, 12, 201, 181));
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(child<QFrame>(form, "Bevel3")->geometry(), QRect(4, 244, 537, 2));
    EXPECT_EQ(child<QFrame>(form, "Bevel2")->geometry(), QRect(4, 300, 537, 2));
    QPushButton* ok = child<QPushButton>(form, "ButtonOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->geometry(), QRect(468, 308, 75, 25));
    EXPECT_TRUE(ok->isDefault());
}

TEST_F(AboutWindow, LinksOpenTheirAddresses) {
    std::vector<std::string> opened;
    // The third argument replaces the real opener, so activated links are only recorded.
    TForm_About form(ctx, nullptr, [&](const std::string& url) { opened.push_back(url); });
    for (const char* name : {"LMDLabelWeb", "LMDLabelMail1", "LMDLabelMail2", "LMDLabelMail3"}) {
        QLabel* link = child<QLabel>(form, name);
        ASSERT_NE(link, nullptr);
        // The "x" text must not reach the opener: each label supplies its own address, which is
        // why the first recorded one starts with "http".
        emit link->linkActivated("x");
    }
    ASSERT_EQ(opened.size(), 4u);
    // rfind(prefix, 0) == 0 is a starts-with test; the web label comes first and the three mail
    // labels follow.
    EXPECT_EQ(opened[0].rfind("http", 0), 0u);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(opened[static_cast<std::size_t>(i)].rfind("mailto:", 0), 0u) << opened[static_cast<std::size_t>(i)];
}

TEST_F(AboutWindow, EmptySlotCentresAndEveryCloseSavesThePosition) {
    for (bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox);
        // Resetting each round makes the second round start from an empty slot again instead of
        // the (40, 30) saved by the first.
        ctx.StateImage->setDefaults();
        TForm_About form(ctx);
        EXPECT_EQ(form.pos(), centred({548, 339}));
        form.show();
        form.move(40, 30);
        if (byCloseBox)
            form.close();
        else
            child<QPushButton>(form, "ButtonOK")->click();
        EXPECT_FALSE(form.isVisible());
        // The move lands in slot 2 with mode 0, while slot 1 stays 0, so closing writes only the
        // dialog's own slot.
        EXPECT_EQ(ctx.StateImage->WindowLeft(2), 40);
        EXPECT_EQ(ctx.StateImage->WindowTop(2), 30);
        EXPECT_EQ(ctx.StateImage->WindowMode(2), 0);
        EXPECT_EQ(ctx.StateImage->WindowLeft(1), 0);
    }
}

TEST_F(AboutWindow, StoredPositionIsTakenUnlessBeyondTheScreen) {
    ctx.StateImage->setWindowLeft(2, 100);
    ctx.StateImage->setWindowTop(2, 50);
    {
        // The inner block destroys the first form before the second one reads the slot.
        TForm_About form(ctx);
        EXPECT_EQ(form.pos(), QPoint(100, 50));
    }
    // A left edge one pixel past the screen width makes the stored point unusable, so the form
    // falls back to centring even though the top of 50 alone would fit.
    ctx.StateImage->setWindowLeft(2, QGuiApplication::primaryScreen()->size().width() + 1);  // saved on a wider screen
    TForm_About form(ctx);
    EXPECT_EQ(form.pos(), centred({548, 339}));
}
