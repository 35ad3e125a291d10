#pragma once
// The process-wide values and run-time objects of the measurement program. One context
// lives for the whole run; both modes fill it at start and every part of the core works
// on it under these names.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/MemoryWorker.h"
#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/ReferenceData.h"
#include "measurement/core/calc/ReportStream.h"
#include "measurement/core/common/ErrorSoundOutput.h"
#include "measurement/core/common/KeySet.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/files/StateImage.h"
#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/reports/PrinterSetup.h"
#include "measurement/core/reports/RtfComposer.h"
#include "platform/StationBlock.h"

namespace measurement {

struct ProgramContext {
    // What the command line asked for (applyRunRequest).
    std::int32_t InstrumentIndex = 0;  // 0-based; shown as InstrumentIndex + 1
    std::int32_t InstrumentCount = 1;  // 1..8
    bool AutoMode = false;
    bool AfterAnalysis = false;
    bool AdditionalAnalysis = false;
    std::array<std::string, 3> ChromPaths;  // chromatograms of an automatic run, entry 0 the given one
    std::array<std::string, 3> CalcPaths;   // the same with the extension cut to ".chr"
    // Analysis dates of the automatic run's chromatograms (day counts), entry by entry.
    double GivenAnalysisDate = 0;
    double PartnerDate1 = 0;
    double PartnerDate2 = 0;
    // The text of the last calculation failure: shown in an error box outside automatic mode,
    // written into the error report in automatic mode.
    std::string LastErrorText;

    // The process id: suffix of the exchange mapping names and the printing program's argument.
    std::int64_t AppHandle = 0;
    std::string ExeFolder;  // program folder, with a trailing '/'
    std::string HelpFilePath;
    bool OldLayoutFound = false;

    KeySet KeySetDigits;
    KeySet KeySetDecimal;

    // Error sound (set while the state file is read, and at manual start).
    std::string ErrorSoundPath;
    bool WaveDevicePresent = false;
    ErrorSoundOutput* SoundOutput = nullptr;  // none: no sound

    // The acquisition station's block; its name can be changed for tests.
    std::string StationBlockName{texts::kStationBlockName};
    platform::StationBlock Station;

    // Run-time objects, from CreateWorkObjects to FreeWorkObjects.
    std::unique_ptr<measurement::StateImage> StateImage;
    std::unique_ptr<exchange::TMemoryWorker> MemoryWorker;  // MainHandle = AppHandle
    std::unique_ptr<TEventPool> EventPool;
    // The journal's data module, created by the program entry before either mode starts.
    std::unique_ptr<TDataModuleLog> DataModuleLog;
    // The last report of each result page, handed to the printing program on request.
    std::unique_ptr<TabReportStreams> ReportStreams;
    // Composes the RTF report blocks written into chromatograms.
    std::unique_ptr<RtfComposer> RtfEdit;
    // The working reference data (synonyms, mixture concentrations) and what was loaded.
    ReferenceData Reference;
    // The single slots: the one chromatogram held in memory, the method-file engine (its one
    // image is a method file opened for calibration or the loaded chromatogram's method
    // block), and the calculation context of the run under way (none between runs).
    std::unique_ptr<measurement::ChromImage> ChromImage;
    std::unique_ptr<measurement::MethodEngine> MethodEngine;
    std::unique_ptr<CALC_CONTEXT> CalcContext;
    // The printer object: the system's printers and the current one. The main window sets
    // it; without it there is no printer.
    PrinterObject* ReportPrinter = nullptr;
    // The printing program started for the last print job (0: none); tells a pending job
    // from one whose program died without taking it.
    pid_t PrintingProcess = 0;
};

// The chromatogram slot and the method engine of a context, as every user of the loaded
// chromatogram takes them (LoadChromFile, work, ReleaseChromFile). CreateWorkObjects makes
// them; without them it is a broken precondition (std::logic_error).
struct ChromSlots {
    measurement::ChromImage& image;
    measurement::MethodEngine& engine;
};
ChromSlots chromSlotsOf(const ProgramContext& ctx);

// Fills KeySetDigits ('0'..'9', backspace) and KeySetDecimal ('0'..'9', ',', '.', backspace).
void BuildKeySets(ProgramContext& ctx);

}  // namespace measurement
