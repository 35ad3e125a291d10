#pragma once
// What a window test drives, found by object name as the windows name their parts: a child
// widget, an action of a menu or tool bar. A missing one fails the test where it is asked for.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace testsupport {

template <class W>
W* child(const QObject& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << "no child " << name;
    return w;
}

// Triggers the action named `name` among the window's children, as a click on its menu item
// or tool button would. False, with a test failure, when there is none; false when it is
// disabled (a disabled item cannot be clicked).
bool triggerAction(const QObject& window, const char* name);

}  // namespace testsupport
