#pragma once
// File open dialogs reach the windows' rules through this interface: the windows show a
// real dialog, tests answer from a script.

#include <functional>
#include <optional>
#include <string>

namespace measurement {

struct FileOpenDialogSetup {
    std::string title;
    std::string okCaption;
    std::string initialFolder;     // with a trailing '/'
    std::string defaultExtension;  // without the point
    std::string filterText;        // "Файлы (*.rtf)"
    std::string filterPattern;     // "*.rtf"
    std::string proposedName;
};

class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;
    // Shows the dialog; canClose is asked with the chosen path before the dialog closes and
    // keeps it open when it answers false. Nothing when the dialog was cancelled.
    virtual std::optional<std::string> choose(const FileOpenDialogSetup& setup,
                                              const std::function<bool(const std::string&)>& canClose) = 0;
};

}  // namespace measurement
