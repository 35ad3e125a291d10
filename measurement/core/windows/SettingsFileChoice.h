#pragma once
// Choosing the title and end RTF files and the two method files in the settings dialog.

#include <optional>
#include <string>
#include <string_view>

#include "measurement/core/common/FileOpenDialog.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/windows/SettingsValues.h"

namespace measurement {

enum class SettingsFile { TitleRtf, EndRtf, Method1, Method2 };

// The dialog for a file button: title "Список файлов", initial folder the stored file's
// folder when it exists, else the program's "Print" folder; the extension and filter of
// the kind; the stored file's name without extension proposed.
FileOpenDialogSetup prepareSettingsFileDialog(SettingsFile file, std::string_view storedPath,
                                              std::string_view exeFolder);

// The can-close check: the typed path with "." + extension appended unless it already holds
// that text, and whether IsValidFileName accepts it.
std::string withDefaultExtension(std::string_view path, std::string_view extension);
bool settingsFileDialogCanClose(std::string_view typedPath, std::string_view extension);

// A confirmed choice: the extension appended as above (case-sensitive, so "A.RTF" becomes
// "A.RTF.rtf"); an existing file is made writable and goes into the values (the edit shows
// its name without extension). Returns the message for a file that does not exist (or a
// name IsValidFileName refuses), in which case nothing changes.
std::optional<std::string> takeSettingsFileChoice(SettingsFile file, std::string_view chosenPath,
                                                  SettingsValues& values);

// The stored path behind a file button (as the records hold it, not a choice made since).
std::string storedSettingsFile(SettingsFile file, const StateImage& state);

}  // namespace measurement
