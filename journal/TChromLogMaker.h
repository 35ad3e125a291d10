#pragma once
// The journal writer: turns one event into one line and appends it to the instrument's
// day file; deletes day files past their keeping time.

#include "journal/TChromEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace journal {

class TChromLogMaker {
public:
    using NotifyEvent = std::function<void(TChromLogMaker& sender)>;

    // The family's programs each have an edition mode; at most one is set. Mode 0 is this
    // program's (EditionMode): root "Journals_Dravik", extension ".g_log".
    static constexpr int kEditionModeCount = 7;
    static constexpr std::int32_t kDeviceFolderCount = 8;

    TChromLogMaker();

    // Fired before and after every write attempt (not when the journal is disabled).
    NotifyEvent BeforeWriteFile;
    NotifyEvent AfterWriteFile;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    std::uint16_t DayKeep() const { return dayKeep_; }
    void SetDayKeep(std::uint16_t value) { dayKeep_ = value; }

    bool EditionMode() const { return editionModes_[0]; }
    void setEditionMode(bool value) { setEditionModeOf(0, value); }
    // Setting a mode clears all others; clearing one touches only itself.
    bool editionModeOf(int mode) const;
    void setEditionModeOf(int mode, bool value);

    // The folder that holds the journal root, with a trailing '/'. Defaults to the folder
    // of the running program.
    const std::string& programFolder() const { return programFolder_; }
    void setProgramFolder(const std::string& folder);
    // The journal root as last computed by DeleteOldLogs.
    const std::string& journalRoot() const { return journalRoot_; }
    const TChromEvent& currentEvent() const { return current_; }

    // Copies the event (code 16777215 when uncoded) and writes its line. True when the line
    // went into the day file; a failure loses the line and is reported only here, with the
    // reason in errorString().
    bool SetNewEvent(const TChromEvent& event);
    bool SaveToFile();
    // Why the last write failed; empty after a success.
    const std::string& errorString() const { return error_; }

    // The encoded line of the current event, Windows-1251, without CR LF.
    std::string GetLogString() const;

    // Day file of a device and date: under the program folder's journal root, or, byFolder,
    // directly in the given folder.
    std::string GetCurrentFileName(std::int32_t device, double date, bool byFolder, const std::string& folder) const;
    std::string GetExtension() const;
    std::string GetReportDir() const;
    std::string GetReportPath() const;

    void DeleteOldLogs();
    void DeleteOldLogsOneDevice(const std::string& folder);

private:
    void DoBeforeWriteFile();
    void DoAfterWriteFile();

    TChromEvent current_;
    std::string journalRoot_;
    std::string programFolder_;
    std::string error_;
    bool enabled_ = true;
    std::uint16_t dayKeep_ = 30;
    std::array<bool, kEditionModeCount> editionModes_{};
};

}  // namespace journal
