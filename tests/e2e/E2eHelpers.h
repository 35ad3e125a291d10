#pragma once
// Small helpers of the end-to-end runs: where the program was built, the fields of a
// journal line (tab-separated: date, time, instrument, event code, text), and the checks
// every run shares.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextUtil.h"
#include "tests/support/BinFolder.h"
#include "tests/support/StationRun.h"

namespace e2e {

using testsupport::binFolder;

inline std::string journalField(const std::string& line, std::size_t index) {
    const std::vector<std::string> fields = base::split(line, '\t');
    return fields.size() > index ? fields[index] : std::string();
}
inline std::string eventCode(const std::string& line) { return journalField(line, 3); }
inline std::string eventText(const std::string& line) { return journalField(line, 4); }

// The outcome the run left for the station: done, with its code and text.
inline void expectOutcome(const testsupport::StationRun& station, int instrument, int code, const std::string& text) {
    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.DoneFlag(instrument), 1);
    EXPECT_EQ(b.stateCode(instrument), code) << b.ResultText(instrument);
    EXPECT_EQ(b.ResultText(instrument), text);
}

// The run journaled exactly one event.
inline void expectOneEvent(const testsupport::StationRun& station, int instrument, const std::string& code,
                           const std::string& text) {
    const std::vector<std::string> lines = station.journal(instrument);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(eventCode(lines[0]), code);
    EXPECT_EQ(eventText(lines[0]), text);
}

}  // namespace e2e
