// The main of every window test executable: all tests run under one QApplication on the
// offscreen platform, so no display is needed, and the application ends before main does.

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

#include "qtsupport/ProgramInterface.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // As every program starts: Qt's texts in Russian, the design fonts substituted.
    qtsupport::prepareProgramInterface(app);
    return RUN_ALL_TESTS();
}
