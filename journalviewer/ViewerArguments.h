#pragma once
// The viewer's command line: "<instrument index> /H", as the measurement program starts it.

#include <string>
#include <vector>

namespace journalviewer {

inline constexpr int kInstrumentIndexMax = 7;  // eight instruments, 0-based

struct ViewerArguments {
    bool accepted = true;
    int instrumentIndex = 0;
    std::string errorString;  // why the arguments were refused
};

// The arguments after the program name are joined with blanks and read as blank-separated
// words: at most one instrument index (decimal digits, 0..7) and any number of "/H" (in either
// case; the measurement program's mark, it changes nothing here). No index means instrument 0,
// so a start by hand shows the first instrument. Any other word refuses the start: a viewer
// titled for a wrong instrument would be taken by the measurement program for the right one.
ViewerArguments parseViewerArguments(const std::vector<std::string>& args);

// The window title: "Журнал VentrixDravik - прибор N", N the 1-based instrument number that
// also names the journal folder.
std::string viewerTitle(int instrumentIndex);

}  // namespace journalviewer
