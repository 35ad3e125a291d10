#include "measurement/core/program/JournalEvents.h"

#include "base/Clock.h"
#include "measurement/core/program/JournalEventTexts.h"

namespace measurement {
namespace {

TDataModuleLog* gModule = nullptr;
TEventPool* gPool = nullptr;

// Frees the slot on every way out of the posting, so a failed or throwing write can
// never use up the pool and silence the journal for the rest of the run.
class SlotRelease {
public:
    explicit SlotRelease(journal::TChromEvent& slot) : slot_(slot) {}
    ~SlotRelease() { slot_.InUse = 0; }
    SlotRelease(const SlotRelease&) = delete;
    SlotRelease& operator=(const SlotRelease&) = delete;

private:
    journal::TChromEvent& slot_;
};

}  // namespace

void PostJournalEvent(journal::TChromLogMaker& log, TEventPool& pool, std::int32_t instrumentIndex, std::int32_t code,
                      const std::string& text) {
    journal::TChromEvent* slot = nullptr;
    for (journal::TChromEvent& candidate : pool) {
        if (candidate.InUse == 0) {
            slot = &candidate;
            break;
        }
    }
    if (!slot) return;
    slot->InUse = 1;
    SlotRelease release(*slot);
    // One reading of the clock: date and time of day taken apart could straddle midnight.
    slot->DateTime = base::currentClock().now();
    slot->Code = code;
    slot->Device = instrumentIndex + 1;
    slot->Text = text;
    slot->Uncoded = false;
    log.SetNewEvent(*slot);  // a lost line is not reported: nothing waits for the journal
}

void installJournal(TDataModuleLog* module, TEventPool* pool) {
    gModule = module;
    gPool = pool;
}

TDataModuleLog* DataModuleLog() { return gModule; }

void PostJournalEvent(std::int32_t instrumentIndex, std::int32_t code, const std::string& text) {
    if (gModule && gPool) PostJournalEvent(gModule->ChromLog, *gPool, instrumentIndex, code, text);
}

void StartJournal(TDataModuleLog& module, TEventPool& pool, const JournalStartValues& values) {
    journal::TChromLogMaker& log = module.ChromLog;
    log.setEditionMode(true);
    log.setProgramFolder(values.exeFolder);
    log.SetDayKeep(static_cast<std::uint16_t>(values.journalKeep & 0xFFFF));
    log.DeleteOldLogs();
    if (!values.autoMode)
        PostJournalEvent(log, pool, values.instrumentIndex, kEventManualStart, manualStartEventText());
}

}  // namespace measurement
