#pragma once
// Helpers of the offscreen window tests: children found by their component names, menu
// commands triggered by name, and dialogs answered from a script.

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measurement/core/common/FileOpenDialog.h"
#include "measurement/core/common/FolderDialog.h"
#include "measurement/core/common/MessageBox.h"

namespace testsupport {

// The child of `root` named `name`; a test failure when there is none.
template <class W>
W* findChild(const QObject& root, const char* name) {
    W* w = root.findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Triggers the action named `name` as its menu item would (only when it is enabled);
// false when there is no such action or it is disabled.
bool triggerAction(const QObject& root, const char* name);

// Shows the window and waits until it is the active window, so its shortcuts work.
bool showActive(QWidget& window);

// Message boxes recorded and answered from a queue.
using ScriptedMessageBox = measurement::RecordingMessageBox;

// Answers the file dialog from a script; each answer is put through the dialog's can-close
// check as a real dialog would, and a refused one is followed by the next.
class ScriptedFileDialog : public measurement::FileOpenDialog {
public:
    std::vector<std::optional<std::string>> answers;
    std::vector<measurement::FileOpenDialogSetup> setups;
    std::optional<std::string> choose(const measurement::FileOpenDialogSetup& setup,
                                      const std::function<bool(const std::string&)>& canClose) override;
};

// Answers the folder dialog from a script (nothing: cancelled).
class ScriptedFolderDialog : public measurement::FolderDialog {
public:
    std::vector<std::optional<std::string>> answers;
    std::vector<measurement::FolderDialogSetup> setups;
    std::optional<std::string> choose(const measurement::FolderDialogSetup& setup) override;
};

}  // namespace testsupport
