#pragma once
// The report writers' view of a chromatogram file image: what StoreRtfBlock, writeReportBlock
// and the error report ask of "the loaded chromatogram" done on a ChromImage: the one
// chromatogram slot, loaded and released for each report, or the images a calculation holds
// loaded, taken up as their files hold them.

#include <string>

#include "measurement/core/files/CalcChromatograms.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/reports/RtfBlockStore.h"

namespace measurement {

class ChromImageReport final : public ReportChromatogram {
public:
    // Loads each chromatogram into `slot` and releases it after its report.
    explicit ChromImageReport(ChromImage& slot) : slot_(&slot), image_(&slot) {}
    // Writes into the images `held` keeps loaded: a path the set did not load is not loaded
    // here either, and the set keeps each image (and its lock) after its report.
    explicit ChromImageReport(const CalcChromatograms& held) : held_(&held) {}

    // The method block is not handed to the method engine: writing a report does not use it.
    bool LoadChromFile(const std::string& path) override {
        if (!held_) return image_->load(path);
        image_ = held_->find(path);
        if (!image_) return false;
        image_->discardChanges();
        return true;
    }
    bool ReplaceRtfBlock(std::vector<std::uint8_t> block) override {
        return image_ && image_->replaceRtfBlock(base::ConstByteView(block));
    }
    void setResultStored(bool stored) override {
        if (image_) image_->header().setResultStored(stored);
    }
    void setResultNegative(bool negative) override {
        if (image_) image_->header().setResultNegative(negative);
    }
    // The field keeps 259 characters; a longer name is stored cut, as the station reads it.
    void setPairedFileName(const std::string& utf8) override {
        if (image_) (void)image_->header().setPairedFileName(utf8);
    }
    bool SaveChromResult() override { return !image_ || image_->saveResult(); }
    void ReleaseChromFile() override {
        if (!held_) {
            slot_->release();
            return;
        }
        image_ = nullptr;
    }
    std::string errorString() const override { return image_ ? image_->errorString() : std::string(); }

private:
    ChromImage* slot_ = nullptr;
    const CalcChromatograms* held_ = nullptr;
    ChromImage* image_ = nullptr;  // the chromatogram the report goes into
};

}  // namespace measurement
