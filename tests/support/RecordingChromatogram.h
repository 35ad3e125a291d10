#pragma once
// A stand-in for the loaded chromatogram of the report writers: records every request in
// order, keeps the blocks handed over, and fails loads or writes on demand.

#include <cstdint>
#include <string>
#include <vector>

#include "measurement/core/reports/RtfBlockStore.h"

namespace testsupport {

class RecordingChromatogram : public measurement::ReportChromatogram {
public:
    std::vector<std::string> calls;                 // "load <path>", "rtf", "stored 1", "negative 0", ...
    std::vector<std::vector<std::uint8_t>> blocks;  // every block handed over
    std::vector<std::string> unreadable;            // paths that do not load
    std::vector<int> failingSaves;                  // 1-based numbers of the saves that fail

    bool LoadChromFile(const std::string& path) override;
    bool ReplaceRtfBlock(std::vector<std::uint8_t> block) override;
    void setResultStored(bool stored) override;
    void setResultNegative(bool negative) override;
    void setPairedFileName(const std::string& utf8) override;
    bool SaveChromResult() override;
    void ReleaseChromFile() override;
    std::string errorString() const override;

private:
    int saves_ = 0;
};

}  // namespace testsupport
