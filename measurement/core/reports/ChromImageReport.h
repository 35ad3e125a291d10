#pragma once
// The report writers' view of a chromatogram file image: what StoreRtfBlock, WriteReportBlock
// and the error report ask of "the loaded chromatogram" done on a ChromImage.

#include <string>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/reports/RtfBlockStore.h"

namespace measurement {

class ChromImageReport final : public ReportChromatogram {
public:
    explicit ChromImageReport(ChromImage& image) : image_(image) {}

    // The method block is not handed to the method engine: writing a report does not use it.
    bool LoadChromFile(const std::string& path) override { return image_.load(path); }
    bool ReplaceRtfBlock(std::vector<std::uint8_t> block) override {
        return image_.replaceRtfBlock(base::ConstByteView(block));
    }
    void SetResultStored(bool stored) override { image_.header().setResultStored(stored); }
    void SetResultNegative(bool negative) override { image_.header().setResultNegative(negative); }
    // The field keeps 259 characters; a longer name is stored cut, as the station reads it.
    void SetPairedFileName(const std::string& utf8) override { (void)image_.header().setPairedFileName(utf8); }
    bool SaveChromResult() override { return image_.saveResult(); }
    void ReleaseChromFile() override { image_.release(); }
    std::string errorString() const override { return image_.errorString(); }

private:
    ChromImage& image_;
};

}  // namespace measurement
