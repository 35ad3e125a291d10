// The help file goes to the desktop's handler for files as a local file URL.

#include "measurement/ui/DesktopDocumentOpener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTextBrowser>
#include <QUrl>

#include "platform/FileHandle.h"
#include "qtsupport/QtText.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using qtsupport::qs;

TEST(DesktopDocumentOpener, HandsTheFileToTheDesktopsHandler) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Справка программы #1.chm");
    ASSERT_TRUE(platform::writeWholeFile(path, "ITSF", 4));

    // A text browser stands in for the desktop: its setSource slot receives the URL.
    QTextBrowser desktop;
    QDesktopServices::setUrlHandler("file", &desktop, "setSource");
    const bool opened = DesktopDocumentOpener().openDocument(path);
    QDesktopServices::unsetUrlHandler("file");

    EXPECT_TRUE(opened);
    EXPECT_TRUE(desktop.source().isLocalFile());
    EXPECT_EQ(desktop.source().toLocalFile(), qs(path));
}
