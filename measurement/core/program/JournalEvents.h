#pragma once
// The measurement program's side of the journal: the journal component's home, the pool
// of event slots, posting an event and setting the journal up at start.

#include "journal/TChromEvent.h"
#include "journal/TChromLogMaker.h"

#include <array>
#include <cstdint>
#include <string>

namespace measurement {

// Holds the program's one journal component, set to this program's edition mode.
class TDataModuleLog {
public:
    TDataModuleLog() { ChromLog.setEditionMode(true); }
    journal::TChromLogMaker ChromLog;
};

inline constexpr std::size_t kEventPoolSize = 50;
// Event slots; a slot is free while its InUse is 0. Value-initialised: all free.
using TEventPool = std::array<journal::TChromEvent, kEventPoolSize>;

// Records one event of the instrument (0-based index) in its journal folder. When all
// slots are taken the event is dropped. The slot is given back whatever the write did.
void PostJournalEvent(journal::TChromLogMaker& log, TEventPool& pool, std::int32_t instrumentIndex, std::int32_t code,
                      const std::string& text);

// The process's journal: the start-up installs the data module and the pool it created;
// PostJournalEvent below writes through them (and does nothing before they are installed).
void installJournal(TDataModuleLog* module, TEventPool* pool);
TDataModuleLog* DataModuleLog();
void PostJournalEvent(std::int32_t instrumentIndex, std::int32_t code, const std::string& text);

// What the start-up hands the journal.
struct JournalStartValues {
    std::string exeFolder;  // the program folder
    std::int32_t instrumentIndex = 0;
    bool autoMode = false;
    std::int32_t journalKeep = 60;  // the setting; the component keeps its low 16 bits
};

// Edition mode, keep time, old day files deleted; in manual mode the start event.
void StartJournal(TDataModuleLog& module, TEventPool& pool, const JournalStartValues& values);

}  // namespace measurement
