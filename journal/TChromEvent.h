#pragma once
// One journal event: what the program posts, and what a reader gets back from a line.

#include <cstdint>
#include <string>

namespace journal {

// The separator that follows every field of a journal line.
inline constexpr char Log_Divider = '\t';

// The code written instead of the event's own when it is marked uncoded.
inline constexpr std::int32_t kUncodedEventCode = 16777215;  // 0xFFFFFF

// Classifies events by their source; declared for the family's programs, unused here.
enum TChromEventSource { cesNone = 0, cesDevice = 1, cesProgramm = 2 };

struct TChromEvent {
    double DateTime = 0;      // day count; a line keeps only its time of day
    double Value = 0;         // second field of the line
    std::int32_t InUse = 0;   // third field; the event pool's in-use flag
    std::int32_t Code = 0;    // fourth field
    std::int32_t Device = 0;  // instrument number, 1-based: selects the folder "Journal<Device>"
    std::string Text;         // UTF-8; stored in Windows-1251
    bool Uncoded = false;     // write kUncodedEventCode instead of Code
};

}  // namespace journal
