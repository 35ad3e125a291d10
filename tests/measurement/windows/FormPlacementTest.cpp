#include "measurement/core/windows/FormPlacement.h"

#include <gtest/gtest.h>

using namespace measurement;

TEST(FormPlacement, RestoreRules) {
    const FormGeometry form{10, 20, 548, 339};
    const struct {
        const char* what;
        int top, left, height, width;
        std::uint8_t mode;
        bool restoreSize;
        FormGeometry expected;
        WindowShowMode expectedMode;
        bool applied;
    } cases[] = {
        {"empty slot centres", 0, 0, 0, 0, 0, false, {238, 230, 548, 339}, WindowShowMode::Normal, true},
        {"top 0 centres", 0, 50, 0, 0, 0, false, {238, 230, 548, 339}, WindowShowMode::Normal, true},
        {"left 0 centres, size ignored", 50, 0, 400, 300, 0, true, {238, 230, 548, 339}, WindowShowMode::Normal, true},
        {"stored position", 100, 120, 0, 0, 0, false, {120, 100, 548, 339}, WindowShowMode::Normal, true},
        {"left beyond the screen", 100, 1025, 0, 0, 0, false, {238, 230, 548, 339}, WindowShowMode::Normal, true},
        {"top beyond the screen", 801, 100, 0, 0, 0, false, {238, 230, 548, 339}, WindowShowMode::Normal, true},
        {"on the screen's edge", 800, 1024, 0, 0, 0, false, {1024, 800, 548, 339}, WindowShowMode::Normal, true},
        {"size not asked for", 100, 120, 400, 300, 0, false, {120, 100, 548, 339}, WindowShowMode::Normal, true},
        {"size restored", 100, 120, 400, 300, 0, true, {120, 100, 300, 400}, WindowShowMode::Normal, true},
        {"size cut to the screen", 100, 120, 5000, 3000, 0, true, {120, 100, 1024, 800}, WindowShowMode::Normal, true},
        {"one size zero", 100, 120, 0, 300, 0, true, {120, 100, 548, 339}, WindowShowMode::Normal, true},
        {"negative position taken", -5, -7, 0, 0, 0, false, {-7, -5, 548, 339}, WindowShowMode::Normal, true},
        {"maximized", 100, 120, 0, 0, 1, true, form, WindowShowMode::Maximized, false},
        {"minimized", 0, 0, 0, 0, 2, true, form, WindowShowMode::Minimized, false},
        {"unknown mode", 100, 120, 0, 0, 9, true, form, WindowShowMode::Normal, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StateImage s;
        s.SetWindowTop(2, c.top);
        s.SetWindowLeft(2, c.left);
        s.SetWindowHeight(2, c.height);
        s.SetWindowWidth(2, c.width);
        s.SetWindowMode(2, c.mode);
        const FormPlacement p = RestoreFormPlacementRule(s, 2, c.restoreSize, form, 1024, 800);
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
    const FormPlacement p = RestoreFormPlacementRule(s, 1, false, {0, 0, 700, 500}, 640, 480);
    EXPECT_EQ(p.geometry.left, 0);
    EXPECT_EQ(p.geometry.top, 0);
    // Odd differences are truncated: (1023 - 548) / 2 = 237.
    const FormPlacement odd = RestoreFormPlacementRule(s, 1, false, {0, 0, 548, 339}, 1023, 600);
    EXPECT_EQ(odd.geometry.left, 237);
    EXPECT_EQ(odd.geometry.top, 130);
}

TEST(FormPlacement, SaveWritesOnlyItsSlot) {
    StateImage s;
    SaveFormPlacementRule(s, 1, {11, 22, 333, 444}, WindowShowMode::Maximized);
    EXPECT_EQ(s.WindowLeft(1), 11);
    EXPECT_EQ(s.WindowTop(1), 22);
    EXPECT_EQ(s.WindowWidth(1), 333);
    EXPECT_EQ(s.WindowHeight(1), 444);
    EXPECT_EQ(s.WindowMode(1), 1);
    for (int slot : {0, 2, 3, 4}) {
        EXPECT_EQ(s.WindowLeft(slot), 0);
        EXPECT_EQ(s.WindowMode(slot), 0);
    }
}
