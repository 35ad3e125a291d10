/*
 * Checks when an error box may appear and what it holds. personCanAnswer decides from the platform
 * name and the display variables whether a person is there to answer. ErrorBox, built with that
 * answer, either raises one critical box with the text, an Ok button and a fixed title, which
 * ModalScript records, or shows nothing.
 */
#include "printing/app/ErrorBox.h"

#include <gtest/gtest.h>

#include "tests/support/qt/ModalScript.h"

using printing::personCanAnswer;

TEST(PersonCanAnswer, OnlyWhereThePlatformHasADisplay) {
    struct Case {
        const char *platform, *display, *wayland;
        bool answers;
    };
    // Per the rows, an empty platform answers when DISPLAY or a Wayland socket is set. offscreen
    // and minimal never answer, even with options after a colon. xcb needs DISPLAY, the wayland
    // platforms need the Wayland socket, and eglfs answers with neither.
    const Case cases[] = {
        {.platform = "", .display = ":0", .wayland = "", .answers = true},
        {.platform = "", .display = "", .wayland = "wayland-0", .answers = true},
        {.platform = "", .display = "", .wayland = "", .answers = false},
        {.platform = "offscreen", .display = ":0", .wayland = "wayland-0", .answers = false},
        {.platform = "offscreen:fontengine=freetype", .display = ":0", .wayland = "", .answers = false},
        {.platform = "minimal", .display = ":0", .wayland = "", .answers = false},
        {.platform = "xcb", .display = ":0", .wayland = "", .answers = true},
        {.platform = "xcb", .display = "", .wayland = "wayland-0", .answers = false},
        {.platform = "wayland", .display = ":0", .wayland = "", .answers = false},
        {.platform = "wayland-egl", .display = "", .wayland = "wayland-0", .answers = true},
        {.platform = "eglfs", .display = "", .wayland = "", .answers = true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(personCanAnswer(c.platform, c.display, c.wayland), c.answers)
            << "platform '" << c.platform << "' display '" << c.display << "' wayland '" << c.wayland << "'";
}

TEST(ErrorBox, ShowsTheJobsErrorInAnErrorBoxWhereAPersonCanAnswer) {
    testsupport::ModalScript script;
    // The answer is queued before the box opens, so the modal call returns instead of waiting for
    // a click.
    script.answerBox(QMessageBox::Ok);
    printing::ErrorBox box(true);
    box.showLoadError("Задание на печать неполное");
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].text, "Задание на печать неполное");
    EXPECT_EQ(script.boxes[0].title, "Ошибка");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Ok);
}

TEST(ErrorBox, WhereNobodyCanAnswerNoBoxIsShown) {
    testsupport::ModalScript script;
    // With false nobody can answer, so showLoadError must not open a box that would block the run.
    printing::ErrorBox box(false);
    box.showLoadError("Задание на печать неполное");
    EXPECT_TRUE(script.boxes.empty());
}
