/*
 * Tests access to X top-level windows. The object from openTopLevelWindows lists windows, finds
 * one by exact or partial title, activates it and asks it to close. With DISPLAY empty it returns
 * an empty object whose calls do nothing. With a display, the tests run a private Xvfb server
 * holding two titled test windows.
 */
#include "platform/TopLevelWindows.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"
#include "tests/support/XvfbServer.h"

using namespace platform;

TEST(TopLevelWindows, NothingWithoutADisplay) {
    testsupport::ScopedEnv none("DISPLAY", "");
    const auto windows = openTopLevelWindows();
    EXPECT_TRUE(windows->list().empty());
    EXPECT_FALSE(windows->findByTitle("Журнал VentrixDravik"));
    // With no display, close and activate on an arbitrary id must return quietly.
    windows->close(1);
    windows->activate(1);
}

TEST(TopLevelWindows, FoundByTitleAndAskedToClose) {
    testsupport::XvfbServer x;
    ASSERT_TRUE(x.running()) << x.error();
    testsupport::ScopedEnv display("DISPLAY", x.display().c_str());
    testsupport::TitledXWindow viewer(x.display(), "Журнал VentrixDravik - прибор № 2");
    testsupport::TitledXWindow preview(x.display(), "Предварительный просмотр отчета программы VentrixDravik");
    ASSERT_TRUE(viewer.ok());
    ASSERT_TRUE(preview.ok());

    const auto windows = openTopLevelWindows();
    EXPECT_EQ(windows->findByTitleContaining("Журнал VentrixDravik"), viewer.id());
    EXPECT_EQ(windows->findByTitle("Предварительный просмотр отчета программы VentrixDravik"), preview.id());
    // findByTitle needs the whole title, so a prefix of the viewer's title finds nothing.
    EXPECT_FALSE(windows->findByTitle("Журнал VentrixDravik")) << "the exact title is not the viewer's";

    windows->activate(viewer.id());
    windows->close(preview.id());
    // The close request must reach the preview. Activating the viewer must not send it one, which
    // the short wait checks.
    EXPECT_TRUE(preview.waitForCloseRequest(30));
    EXPECT_FALSE(viewer.waitForCloseRequest(0.2));
}
