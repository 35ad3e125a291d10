/*
 * Connects the settings dialog's four file buttons to the stored paths and to the dialog's edits.
 * storedSettingsFile reads the recorded path and prepareSettingsFileDialog builds the open dialog
 * from it. The can-close check and takeSettingsFileChoice both pass the typed name through
 * withDefaultExtension, and an accepted file is written into SettingsValues. The two RTF kinds use
 * the extension rtf, the two method kinds met.
 */
#include "measurement/core/windows/SettingsFileChoice.h"

#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/windows/SettingsRules.h"
#include "platform/FileHandle.h"

namespace measurement {

namespace {

bool isRtf(SettingsFile file) { return file == SettingsFile::TitleRtf || file == SettingsFile::EndRtf; }

std::string extensionFor(SettingsFile file) { return isRtf(file) ? "rtf" : "met"; }

}  // namespace

std::string storedSettingsFile(SettingsFile file, const StateImage& state) {
    switch (file) {
        case SettingsFile::TitleRtf: return state.TitleRTFFileName();
        case SettingsFile::EndRtf: return state.EndRTFFileName();
        case SettingsFile::Method1: return state.MethodFile1();
        case SettingsFile::Method2: return state.MethodFile2();
    }
    // Reached only for a value outside the four enumerators, and the caller then gets an empty
    // path.
    return {};
}

FileOpenDialogSetup prepareSettingsFileDialog(SettingsFile file, std::string_view storedPath,
                                              std::string_view exeFolder) {
    FileOpenDialogSetup s;
    s.title = "Список файлов";
    s.okCaption = "OK";
    // The program's Print folder is the fallback; a stored path overrides it only when its folder
    // is non-empty and exists on disk.
    s.initialFolder = base::withTrailingSlash(std::string(exeFolder) + std::string(texts::kPrintFolder));
    if (!storedPath.empty()) {
        const std::string folder = base::folderOf(storedPath);
        if (!folder.empty() && platform::folderExists(folder)) s.initialFolder = base::withTrailingSlash(folder);
    }
    s.defaultExtension = extensionFor(file);
    // For an RTF button this gives the filter "*.rtf" and the text "Файлы (*.rtf)".
    s.filterPattern = "*." + s.defaultExtension;
    s.filterText = "Файлы (" + s.filterPattern + ")";
    s.proposedName = base::withoutExtension(base::fileNameOf(storedPath));
    return s;
}

std::string withDefaultExtension(std::string_view path, std::string_view extension) {
    const std::string suffix = "." + std::string(extension);
    std::string out(path);
    // The suffix is searched for anywhere in the path, not only at its end, so "a.rtf.bak" already
    // holds ".rtf" and stays as it is.
    if (out.find(suffix) == std::string::npos) out += suffix;
    return out;
}

bool settingsFileDialogCanClose(std::string_view typedPath, std::string_view extension) {
    return IsValidFileName(withDefaultExtension(typedPath, extension));
}

std::optional<std::string> takeSettingsFileChoice(SettingsFile file, std::string_view chosenPath,
                                                  SettingsValues& values) {
    const std::string path = withDefaultExtension(chosenPath, extensionFor(file));
    // Existence is tested first, so a missing file gets kFileMissing even when IsValidFileName
    // would also refuse its name.
    if (!platform::fileExists(path)) return std::string(settingstexts::kFileMissing);
    // The dialog checks this before it closes; a path that would not fit its field is never stored.
    if (!IsValidFileName(path)) return std::string(texts::kBadFileName);
    // Method files are written back by the calibration; a read-only one would fail there.
    platform::clearReadOnlyAttribute(path);
    const std::string shown = base::withoutExtension(base::fileNameOf(path));
    switch (file) {
        case SettingsFile::TitleRtf:
            values.titleRtfPath = path;
            values.fileBegText = shown;
            break;
        case SettingsFile::EndRtf:
            values.endRtfPath = path;
            values.fileEndText = shown;
            break;
        case SettingsFile::Method1:
            values.method1Path = path;
            values.met1Text = shown;
            break;
        case SettingsFile::Method2:
            values.method2Path = path;
            values.met2Text = shown;
            break;
    }
    return std::nullopt;
}

}  // namespace measurement
