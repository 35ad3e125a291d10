/*
 * Implements the window-test helpers: triggering named actions, activating windows, and scripted
 * dialogs that record each call's setup and answer from a queue consumed front first.
 */
#include "tests/support/WindowTestHelpers.h"

#include <QTest>

namespace testsupport {

bool triggerAction(const QObject& root, const char* name) {
    QAction* action = root.findChild<QAction*>(QString::fromUtf8(name));
    // A disabled action is refused, as its menu item would be.
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    return true;
}

bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

std::optional<std::string> ScriptedFileDialog::choose(const measurement::FileOpenDialogSetup& setup,
                                                      const std::function<bool(const std::string&)>& canClose) {
    setups.push_back(setup);
    // A cancel (nullopt) is returned without the can-close check. A path the check refuses is
    // dropped and the next answer is tried, and an exhausted queue means cancelled.
    while (!answers.empty()) {
        const std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        if (!a || canClose(*a)) return a;
    }
    return std::nullopt;
}

std::optional<std::string> ScriptedFolderDialog::choose(const measurement::FolderDialogSetup& setup) {
    setups.push_back(setup);
    if (answers.empty()) return std::nullopt;
    const std::optional<std::string> a = answers.front();
    answers.erase(answers.begin());
    return a;
}

}  // namespace testsupport
