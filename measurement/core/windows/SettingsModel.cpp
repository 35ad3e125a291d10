/*
 * Moves settings between the state records and the dialog's SettingsValues. LoadSettings fills the
 * dialog from StateImage. On acceptance, applySettings stores the values through StoreSettings
 * plus its own remaining fields, adjusts the chromatogram log's retention and lets the main window
 * recount its commands. It then writes the state file, journals the change and asks the window to
 * refresh its results. StoreSettings alone writes only part of the fields, so applySettings is the
 * complete path.
 */
#include "measurement/core/windows/SettingsModel.h"

#include <algorithm>

#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/JournalEvents.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/windows/SettingsRules.h"

namespace measurement {

namespace {

// A value outside kMinNumDigit..kMaxNumDigit is moved to the nearer bound before the narrowing to
// uint8_t.
std::uint8_t digitsOf(int value) { return static_cast<std::uint8_t>(std::clamp(value, kMinNumDigit, kMaxNumDigit)); }

}  // namespace

SettingsValues LoadSettings(const StateImage& state) {
    SettingsValues v;
    v.journalKeepText = std::to_string(state.JournalKeep());
    v.beginDataCalc = state.BeginDataCalc();
    v.beginDataAccuracy = state.BeginDataAccuracy();
    v.calcMvi = state.CalcMVI();
    v.gradMvi = state.GradMVI();
    v.numChrom = state.NumChrom();
    // A nonzero NumChrom forces the MVI check off and disables it, whatever CalcMVI holds in the
    // state.
    if (v.numChrom != 0) {
        v.calcMvi = false;
        v.calcMviEnabled = false;
    }
    v.numDigitCalc = state.NumDigitCalc();
    v.numDigitGrad = state.NumDigitGrad();
    v.numDigitAccuracy = state.NumDigitAccuracy();
    v.generalBook = state.GeneralBook();
    v.simplePrint = state.SimplePrint();
    v.sound = state.Sound();
    v.begProt = state.PrintTitleRTF();
    v.endProt = state.PrintEndRTF();
    v.titleRtfPath = state.TitleRTFFileName();
    v.endRtfPath = state.EndRTFFileName();
    // The edits show only the file-name part of each stored path.
    v.fileBegText = base::fileNameOf(v.titleRtfPath);
    v.fileEndText = base::fileNameOf(v.endRtfPath);
    v.method1Path = state.MethodFile1();
    v.method2Path = state.MethodFile2();
    v.met1Text = base::fileNameOf(v.method1Path);
    v.met2Text = base::fileNameOf(v.method2Path);
    v.commentCalc = memoCommentText(state.CommentCalc());
    v.commentGrad = memoCommentText(state.CommentGrad());
    v.commentAccuracy = memoCommentText(state.CommentAccuracy());
    return v;
}

void StoreSettings(const SettingsValues& values, StateImage& state) {
    state.setCalcMVI(values.calcMvi);
    state.setGradMVI(values.gradMvi);
    // NumChrom is clamped to 0..2 before narrowing, so 5 is stored as 2 and -1 as 0.
    state.setNumChrom(static_cast<std::uint8_t>(std::clamp(values.numChrom, 0, 2)));
    state.setBeginDataCalc(values.beginDataCalc);
    state.setBeginDataAccuracy(values.beginDataAccuracy);
    state.setNumDigitCalc(digitsOf(values.numDigitCalc));
    state.setNumDigitGrad(digitsOf(values.numDigitGrad));
    state.setNumDigitAccuracy(digitsOf(values.numDigitAccuracy));
    state.setMethodFile1(values.method1Path);
    state.setMethodFile2(values.method2Path);
    state.setCommentCalc(storedCommentText(values.commentCalc));
    state.setCommentGrad(storedCommentText(values.commentGrad));
    state.setCommentAccuracy(storedCommentText(values.commentAccuracy));
}

bool applySettings(ProgramContext& ctx, const SettingsValues& values, MessageBoxSink& messages,
                   const MainWindowLink& link) {
    StateImage& state = *ctx.StateImage;
    StoreSettings(values, state);

    // The checks ran before; a text that is still no number keeps the stored value.
    const std::optional<int> days = journalKeepValue(values.journalKeepText);
    // Only a text that parses and differs from the stored days updates the state and the log
    // module; an unchanged value leaves the logs alone.
    if (days && *days != state.JournalKeep()) {
        state.setJournalKeep(*days);
        if (TDataModuleLog* module = DataModuleLog()) {
            // The log takes a 16-bit day count, so only the low 16 bits of the days are passed.
            module->ChromLog.SetDayKeep(static_cast<std::uint16_t>(*days & 0xFFFF));
            module->ChromLog.DeleteOldLogs();
        }
    }

    state.setSimplePrint(values.simplePrint);
    state.setSound(values.sound);
    state.setGeneralBook(values.generalBook);
    state.setPrintTitleRTF(values.begProt);
    state.setPrintEndRTF(values.endProt);
    state.setTitleRTFFileName(values.titleRtfPath);
    state.setEndRTFFileName(values.endRtfPath);

    if (link.UpdateCalcCommands) link.UpdateCalcCommands();

    const bool written = WriteStateFile(ctx).ok();
    // A failed write is journalled and shown, but the change event below is still posted and the
    // results are still refreshed. The caller learns of the failure only from the return value.
    if (!written) {
        PostJournalEvent(ctx.InstrumentIndex, kEventSettingsChanged, std::string(kTextSettingsWriteError));
        messages.show(std::string(kTextSettingsWriteError), std::string(texts::kCaptionError), MessageIcon::Error);
    }
    PostJournalEvent(ctx.InstrumentIndex, kEventSettingsChanged, std::string(kTextSettingsChanged));

    if (link.RefreshCurrentResults) link.RefreshCurrentResults();
    return written;
}

}  // namespace measurement
