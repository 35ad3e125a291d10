// The real message box behind the core's interface, answered as an operator would.

#include "measurement/ui/QtMessageBox.h"

#include <gtest/gtest.h>

#include "tests/support/qt/ModalScript.h"

using namespace measurement;
using testsupport::ModalScript;

TEST(QtMessageBox, ShowsTextCaptionIconAndButtonsAndReturnsTheAnswer) {
    using B = QMessageBox::StandardButton;
    // Each row pairs the core's icon and buttons with the Qt icon and button set the box must
    // show. It also gives the button the script clicks and the answer show() must return.
    const struct {
        MessageIcon icon;
        QMessageBox::Icon qtIcon;
        MessageButtons buttons;
        QMessageBox::StandardButtons qtButtons;
        // NoButton closes the box by its close button. The rows map that to Ok when Ok is the only
        // button, to No for Yes/No, and to Cancel when Cancel is offered.
        B clicked;
        MessageAnswer answer;
    } cases[] = {
        {MessageIcon::Error, QMessageBox::Critical, MessageButtons::Ok, B::Ok, B::Ok, MessageAnswer::Ok},
        {MessageIcon::Information, QMessageBox::Information, MessageButtons::Ok, B::Ok, B::NoButton, MessageAnswer::Ok},
        {MessageIcon::Question, QMessageBox::Question, MessageButtons::YesNo, B::Yes | B::No, B::Yes,
         MessageAnswer::Yes},
        {MessageIcon::Question, QMessageBox::Question, MessageButtons::YesNo, B::Yes | B::No, B::NoButton,
         MessageAnswer::No},
        {MessageIcon::Warning, QMessageBox::Warning, MessageButtons::YesNoCancel, B::Yes | B::No | B::Cancel, B::No,
         MessageAnswer::No},
        {MessageIcon::Warning, QMessageBox::Warning, MessageButtons::YesNoCancel, B::Yes | B::No | B::Cancel,
         B::NoButton, MessageAnswer::Cancel},
        {MessageIcon::None, QMessageBox::NoIcon, MessageButtons::OkCancel, B::Ok | B::Cancel, B::Cancel,
         MessageAnswer::Cancel},
        {MessageIcon::None, QMessageBox::NoIcon, MessageButtons::OkCancel, B::Ok | B::Cancel, B::NoButton,
         MessageAnswer::Cancel},
    };
    for (const auto& c : cases) {
        // The trace is the row's index, from pointer difference. For example, the fifth row gives
        // 4.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // A fresh script per row, so boxes holds only this row's box and the size check of 1
        // holds.
        ModalScript script;
        // Queued before the box exists, since show() blocks until the box is answered.
        script.answerBox(c.clicked);  // NoButton: closed by its close button
        QtMessageBox box;
        EXPECT_EQ(box.show("Файл не найден", "Ошибка", c.icon, c.buttons), c.answer);
        ASSERT_EQ(script.boxes.size(), 1u);
        EXPECT_EQ(script.boxes[0].text, "Файл не найден");
        EXPECT_EQ(script.boxes[0].title, "Ошибка");
        EXPECT_EQ(script.boxes[0].icon, c.qtIcon);
        EXPECT_EQ(script.boxes[0].buttons, c.qtButtons);
    }
}

// Qt's own button texts are Russian, whatever the machine's locale.
TEST(QtMessageBox, ButtonsReadInRussian) {
    const struct {
        MessageButtons buttons;
        QStringList texts;
    } cases[] = {
        {.buttons = MessageButtons::YesNo, .texts = {"Да", "Нет"}},
        {.buttons = MessageButtons::YesNoCancel, .texts = {"Да", "Нет", "Отмена"}},
    };
    for (const auto& c : cases) {
        ModalScript script;
        // Closed by its close button. The returned answer is not checked here, only the button
        // texts.
        script.answerBox(QMessageBox::NoButton);
        QtMessageBox box;
        box.show("Ошибка записи файла настроек - выйти из программы?", "Ошибка", MessageIcon::Error, c.buttons);
        ASSERT_EQ(script.boxes.size(), 1u);
        // Both lists are sorted, so the check does not depend on the order in which the box lays
        // out its buttons.
        QStringList shown = script.boxes[0].buttonTexts;
        shown.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}
