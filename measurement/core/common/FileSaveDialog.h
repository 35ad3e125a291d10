#pragma once
// The report save dialog reaches the main window's commands through this interface: the
// window shows a real dialog, tests answer from a script.
//
// Every implementation hides the read-only check box, leaves the process's current folder
// alone, can be resized, and neither asks before overwriting nor insists that the file or
// its folder exist: the command itself decides what happens to an existing file.

#include <optional>
#include <string>
#include <vector>

namespace measurement {

struct FileSaveFilter {
    std::string label;  // as the filter list shows it
    std::string mask;   // "*.pdf"
};

struct FileSaveDialogSetup {
    std::string title;
    std::string initialFolder;
    std::string proposedName;      // the file name field as the dialog opens
    std::string defaultExtension;  // without the point
    std::vector<FileSaveFilter> filters;
    int filterIndex = 1;  // 1-based position of the filter chosen at start
};

struct FileSaveChoice {
    std::string path;     // the file name as chosen, with its folder
    int filterIndex = 1;  // 1-based position of the filter chosen at the end
};

class FileSaveDialog {
public:
    virtual ~FileSaveDialog() = default;
    // Nothing when the dialog was cancelled.
    virtual std::optional<FileSaveChoice> choose(const FileSaveDialogSetup& setup) = 0;
};

}  // namespace measurement
