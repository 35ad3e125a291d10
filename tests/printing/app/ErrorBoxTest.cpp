#include "printing/app/ErrorBox.h"

#include <gtest/gtest.h>

#include "tests/support/qt/ModalScript.h"

TEST(ErrorBox, ShowsTheJobsErrorInAnErrorBox) {
    testsupport::ModalScript script;
    script.answerBox(QMessageBox::Ok);
    printing::ErrorBox box;
    box.ShowLoadError("Задание на печать неполное");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Задание на печать неполное");
    EXPECT_EQ(script.boxes[0].title, "Ошибка");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Ok);
}
