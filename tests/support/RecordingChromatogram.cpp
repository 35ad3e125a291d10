/*
 * Records each request of the report writers as a text in calls and keeps every RTF block. Loads
 * fail for paths listed in unreadable, and saves fail when their running number is in
 * failingSaves; every other request succeeds.
 */
#include "tests/support/RecordingChromatogram.h"

#include <algorithm>

namespace testsupport {

bool RecordingChromatogram::LoadChromFile(const std::string& path) {
    calls.push_back("load " + path);
    return std::find(unreadable.begin(), unreadable.end(), path) == unreadable.end();
}

bool RecordingChromatogram::ReplaceRtfBlock(std::vector<std::uint8_t> block) {
    calls.push_back("rtf");
    blocks.push_back(std::move(block));
    return true;
}

void RecordingChromatogram::setResultStored(bool stored) { calls.push_back(stored ? "stored 1" : "stored 0"); }

void RecordingChromatogram::setResultNegative(bool negative) {
    calls.push_back(negative ? "negative 1" : "negative 0");
}

void RecordingChromatogram::setPairedFileName(const std::string& utf8) { calls.push_back("paired " + utf8); }

bool RecordingChromatogram::SaveChromResult() {
    calls.push_back("save");
    ++saves_;
    // saves_ is counted before the check, so failingSaves {2} makes the second save fail while the
    // first and third succeed.
    return std::find(failingSaves.begin(), failingSaves.end(), saves_) == failingSaves.end();
}

void RecordingChromatogram::ReleaseChromFile() { calls.push_back("release"); }

// The same text is returned whichever request failed.
std::string RecordingChromatogram::errorString() const { return "Ошибка записи в файл хроматограммы"; }

}  // namespace testsupport
