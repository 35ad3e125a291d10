#pragma once
// The settings dialog's records side: the controls filled from the state image, and OK's
// storing of them into PROGRAM_STATE and PROGRAM_SETTINGS with what follows (journal keep
// time, state file, journal event 4, the main window brought up to date).

#include <functional>

#include "measurement/core/common/MessageBox.h"
#include "measurement/core/program/ProgramContext.h"
#include "measurement/core/windows/SettingsValues.h"

namespace measurement {

// LoadSettings: every control from the records. A NumChrom other than 0 shows the procedure
// check unticked and disabled; the file edits show the stored paths' file names.
SettingsValues LoadSettings(const StateImage& state);

// StoreSettings: the measurement, calibration and accuracy pages into PROGRAM_STATE.
void StoreSettings(const SettingsValues& values, StateImage& state);

// What the main window does around OK; either may be left empty.
struct MainWindowLink {
    std::function<void()> UpdateCalcCommands;
    // Runs the current page's calculation again when Calculate is enabled, otherwise clears
    // that page's result list.
    std::function<void()> RefreshCurrentResults;
};

// OK after the checks passed: StoreSettings, the journal keep time (applied to the journal
// and its old files deleted when it changed), the general settings, UpdateCalcCommands,
// WriteStateFile (a failure: journal event 4 with the error text and an error box), journal
// event 4 "Изменены настройки программы", then RefreshCurrentResults. The values stay in
// memory whatever the write did. Returns whether the state file was written.
bool applySettings(ProgramContext& ctx, const SettingsValues& values, MessageBoxSink& messages,
                   const MainWindowLink& link);

}  // namespace measurement
