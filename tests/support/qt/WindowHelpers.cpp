/*
 * Triggers an action only when it is found and enabled. child already reports a missing one.
 */
#include "tests/support/qt/WindowHelpers.h"

#include <QAction>

namespace testsupport {

bool triggerAction(const QObject& window, const char* name) {
    QAction* action = child<QAction>(window, name);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

}  // namespace testsupport
