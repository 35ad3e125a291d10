#pragma once
// The folder dialog reaches the main window's rules through this interface: the window
// shows a real dialog, tests answer from a script.

#include <optional>
#include <string>

namespace measurement {

struct FolderDialogSetup {
    std::string prompt;          // the text line above the folder tree
    std::string selectedFolder;  // preselected when the dialog opens
};

class FolderDialog {
public:
    virtual ~FolderDialog() = default;
    // The folder chosen (possibly empty), or nothing when the dialog was cancelled. No
    // folder can be created from the dialog.
    virtual std::optional<std::string> choose(const FolderDialogSetup& setup) = 0;
};

}  // namespace measurement
