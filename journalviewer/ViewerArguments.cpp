/*
 * Reads the viewer's command line into an instrument index and builds the window title.
 * parseViewerArguments joins the arguments, splits them into words, skips "/H" in any case and
 * accepts a single index word. The first bad word, or a second index, gives a refusal whose
 * message quotes that word.
 */
#include "journalviewer/ViewerArguments.h"

#include "base/Cp1251.h"
#include "journalviewer/ViewerTexts.h"

#include <sstream>

namespace journalviewer {
namespace {

// Digits only, and few of them: "+1", "1.0" or a number that overflows is no index.
bool readIndex(const std::string& word, int& index) {
    // At most three digits keep the value at or below 999, so int cannot overflow; "007" reads as
    // 7.
    if (word.empty() || word.size() > 3) return false;
    int value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > kInstrumentIndexMax) return false;
    index = value;
    return true;
}

ViewerArguments refused(const std::string& word) {
    ViewerArguments r;
    r.accepted = false;
    r.errorString = std::string(texts::kBadArgument) + "\"" + word + "\". " + std::string(texts::kArgumentUsage);
    return r;
}

}  // namespace

ViewerArguments parseViewerArguments(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "" : " ") + a;
    ViewerArguments result;
    bool haveIndex = false;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        if (base::equalsIgnoreCase(word, "/H")) continue;
        // A second index is refused even when it repeats the first.
        if (haveIndex || !readIndex(word, result.instrumentIndex)) return refused(word);
        haveIndex = true;
    }
    return result;
}

std::string viewerTitle(int instrumentIndex) {
    // Index 0 gives the number 1, the same number journalFolder puts in the folder name.
    return std::string(texts::kTitlePrefix) + std::string(texts::kTitleInstrument) +
           std::to_string(instrumentIndex + 1);
}

}  // namespace journalviewer
