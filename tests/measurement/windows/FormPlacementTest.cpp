/*
 * Tests the rule that turns one window slot of a StateImage into a form placement, and the rule
 * that writes a placement back. restoreFormPlacementRule takes the state, a slot index, whether a
 * stored size may be used, the form's current geometry and the screen's width and height. It
 * returns a FormPlacement holding a show mode, a geometry and a flag saying whether that geometry
 * is to be applied. saveFormPlacementRule writes a geometry and a mode byte into one slot.
 */
#include "measurement/core/windows/FormPlacement.h"

#include <gtest/gtest.h>

using namespace measurement;

TEST(FormPlacement, RestoreRules) {
    // Read as left, top, width, height: the centred rows expect left (1024 - 548) / 2 = 238 and
    // top (800 - 339) / 2 = 230.5, truncated to 230. The form's own position 10, 20 is never
    // expected in a row whose geometry is applied.
    const FormGeometry form{10, 20, 548, 339};
    // Each row fills one slot and states the outcome. A zero top or left centres the form and
    // drops any stored size. A position past the screen's width or height centres it, while one
    // equal to the width or height is kept. A negative position is taken as stored. A stored size
    // is used only when restoreSize is set and both parts are non-zero, and it is then cut to the
    // screen.
    const struct {
        const char* what;
        int top, left, height, width;
        // Stored mode byte: 0 gives Normal, 1 Maximized and 2 Minimized in the rows below; any
        // other value, such as 9, gives Normal with applied false.
        std::uint8_t mode;
        bool restoreSize;
        FormGeometry expected;
        WindowShowMode expectedMode;
        // False in every row with a non-zero mode, and those rows expect the form's geometry back
        // unchanged.
        bool applied;
    } cases[] = {
        {.what = "empty slot centres",
         .top = 0,
         .left = 0,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {238, 230, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "top 0 centres",
         .top = 0,
         .left = 50,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {238, 230, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "left 0 centres, size ignored",
         .top = 50,
         .left = 0,
         .height = 400,
         .width = 300,
         .mode = 0,
         .restoreSize = true,
         .expected = {238, 230, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "stored position",
         .top = 100,
         .left = 120,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {120, 100, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "left beyond the screen",
         .top = 100,
         .left = 1025,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {238, 230, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "top beyond the screen",
         .top = 801,
         .left = 100,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {238, 230, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "on the screen's edge",
         .top = 800,
         .left = 1024,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {1024, 800, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "size not asked for",
         .top = 100,
         .left = 120,
         .height = 400,
         .width = 300,
         .mode = 0,
         .restoreSize = false,
         .expected = {120, 100, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "size restored",
         .top = 100,
         .left = 120,
         .height = 400,
         .width = 300,
         .mode = 0,
         .restoreSize = true,
         .expected = {120, 100, 300, 400},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "size cut to the screen",
         .top = 100,
         .left = 120,
         .height = 5000,
         .width = 3000,
         .mode = 0,
         .restoreSize = true,
         .expected = {120, 100, 1024, 800},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "one size zero",
         .top = 100,
         .left = 120,
         .height = 0,
         .width = 300,
         .mode = 0,
         .restoreSize = true,
         .expected = {120, 100, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "negative position taken",
         .top = -5,
         .left = -7,
         .height = 0,
         .width = 0,
         .mode = 0,
         .restoreSize = false,
         .expected = {-7, -5, 548, 339},
         .expectedMode = WindowShowMode::Normal,
         .applied = true},
        {.what = "maximized",
         .top = 100,
         .left = 120,
         .height = 0,
         .width = 0,
         .mode = 1,
         .restoreSize = true,
         .expected = form,
         .expectedMode = WindowShowMode::Maximized,
         .applied = false},
        {.what = "minimized",
         .top = 0,
         .left = 0,
         .height = 0,
         .width = 0,
         .mode = 2,
         .restoreSize = true,
         .expected = form,
         .expectedMode = WindowShowMode::Minimized,
         .applied = false},
        {.what = "unknown mode",
         .top = 100,
         .left = 120,
         .height = 0,
         .width = 0,
         .mode = 9,
         .restoreSize = true,
         .expected = form,
         .expectedMode = WindowShowMode::Normal,
         .applied = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh StateImage for each row, so no slot value leaks from an earlier row; only slot 2
        // is written and read.
        StateImage s;
        s.setWindowTop(2, c.top);
        s.setWindowLeft(2, c.left);
        s.setWindowHeight(2, c.height);
        s.setWindowWidth(2, c.width);
        s.setWindowMode(2, c.mode);
        // The 1024 by 800 screen bounds the edge rows: left 1025 and top 801 centre the form,
        // while 1024 and 800 are kept.
        const FormPlacement p = restoreFormPlacementRule(s, 2, c.restoreSize, form, 1024, 800);
        EXPECT_EQ(p.applyGeometry, c.applied);
        EXPECT_EQ(p.mode, c.expectedMode);
        EXPECT_EQ(p.geometry.left, c.expected.left);
        EXPECT_EQ(p.geometry.top, c.expected.top);
        EXPECT_EQ(p.geometry.width, c.expected.width);
        EXPECT_EQ(p.geometry.height, c.expected.height);
    }
}

TEST(FormPlacement, CentringOfAFormLargerThanTheScreenStaysOnIt) {
    StateImage s;
    // The empty StateImage has zero top and left in slot 1, so both calls centre. (640 - 700) / 2
    // = -30 and (480 - 500) / 2 = -10 are both expected as 0, so a centred position does not go
    // below zero.
    const FormPlacement p = restoreFormPlacementRule(s, 1, false, {0, 0, 700, 500}, 640, 480);
    EXPECT_EQ(p.geometry.left, 0);
    EXPECT_EQ(p.geometry.top, 0);
    // Odd differences are truncated: (1023 - 548) / 2 = 237.
    const FormPlacement odd = restoreFormPlacementRule(s, 1, false, {0, 0, 548, 339}, 1023, 600);
    EXPECT_EQ(odd.geometry.left, 237);
    // (600 - 339) / 2 = 130.5, truncated to 130.
    EXPECT_EQ(odd.geometry.top, 130);
}

TEST(FormPlacement, SaveWritesOnlyItsSlot) {
    StateImage s;
    // Maximized is stored as mode byte 1, the value that restores as Maximized in the table above.
    saveFormPlacementRule(s, 1, {11, 22, 333, 444}, WindowShowMode::Maximized);
    EXPECT_EQ(s.WindowLeft(1), 11);
    EXPECT_EQ(s.WindowTop(1), 22);
    EXPECT_EQ(s.WindowWidth(1), 333);
    EXPECT_EQ(s.WindowHeight(1), 444);
    EXPECT_EQ(s.WindowMode(1), 1);
    // The neighbouring slots keep their zero position and mode, so the save touches slot 1 only.
    for (int slot : {0, 2, 3, 4}) {
        EXPECT_EQ(s.WindowLeft(slot), 0);
        EXPECT_EQ(s.WindowMode(slot), 0);
    }
}
