#include "printing/app/ErrorBox.h"

#include <gtest/gtest.h>

using printing::PersonCanAnswer;

TEST(PersonCanAnswer, OnlyWhereThePlatformHasADisplay) {
    struct Case {
        const char *platform, *display, *wayland;
        bool answers;
    };
    const Case cases[] = {
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"", "", "", false},
        {"offscreen", ":0", "wayland-0", false},
        {"offscreen:fontengine=freetype", ":0", "", false},
        {"minimal", ":0", "", false},
        {"xcb", ":0", "", true},
        {"xcb", "", "wayland-0", false},
        {"wayland", ":0", "", false},
        {"wayland-egl", "", "wayland-0", true},
        {"eglfs", "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonCanAnswer(c.platform, c.display, c.wayland), c.answers)
            << "platform '" << c.platform << "' display '" << c.display << "' wayland '" << c.wayland << "'";
}
