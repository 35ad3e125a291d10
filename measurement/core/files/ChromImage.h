#pragma once
// One chromatogram file held in memory: its header and the blocks that follow it,
// read block by block with the sizes the header gives, and the write-back of the
// measurement report (RTF block) with the result flags of the header.
//
// File layout: header (HeaderSize bytes), signal (PointCount x SignalChannels x 4,
// never read), method block, RTF report block, component records, peak records,
// group records, per-peak extra records, extra records. Bytes after the last block
// are ignored.
//
// Every size and count comes from the file and is checked against the file's real
// length before anything is read or allocated; a file that lies is refused whole.
//
// A loaded file is locked (flock) from its load to its release, so two runs never write
// one chromatogram at once: a second load waits for the first run's release, up to a
// bound. The write-back replaces the file whole (written beside it, then renamed over it),
// so a failure at any point leaves the old file as it was; the new file is locked before
// it takes the name, so the lock passes to it without a gap.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteRecord.h"
#include "measurement/core/files/ChromHeader.h"
#include "platform/FileHandle.h"

namespace measurement {

enum class ChromError {
    None,
    AlreadyLoaded,  // a chromatogram is loaded already: release it first
    NotLoaded,
    Open,  // cannot be opened for reading and writing
    Read,
    TooShort,       // shorter than the fixed part of the header
    Version,        // a layout newer than this program knows
    HeaderSize,     // stored header size below the fixed part or beyond the file
    BadSize,        // a negative size or count, or a record too small for its fields
    BeyondFile,     // a block reaches past the end of the file
    TooLarge,       // the blocks to load exceed what a chromatogram can hold
    LayoutChanged,  // the header no longer describes the blocks held (write-back refused)
    NotInHeader,    // a field was set that the file's shorter header does not store
    Write,
    Busy,  // another run holds the file for longer than the wait allows
    Lock,  // the file system refused the lock
};

// The fields of a peak record this program uses.
struct ChromPeak {
    double concentration = 0;     // computed by the acquisition station
    int channel = 0;              // detector channel of the peak (0..9 in a sound file)
    std::int32_t compIndex = 0;   // its component record within its channel's run
    std::int32_t methodComp = 0;  // the identified component of the method block
};

class ChromImage {
public:
    // Peak record: Concentration, Channel, CompIndex, MethodComp.
    static constexpr std::size_t kPeakConcentration = 0;
    static constexpr std::size_t kPeakChannel = 40;
    static constexpr std::size_t kPeakCompIndex = 41;
    static constexpr std::size_t kPeakMethodComp = 45;
    static constexpr std::int32_t kPeakRecordSize = 57;
    // Component record: Area.
    static constexpr std::size_t kCompArea = 54;
    static constexpr std::int32_t kCompRecordSize = 191;
    // A record stored shorter than the fields this program reads from it cannot be used.
    static constexpr std::int32_t kPeakFieldsEnd = 49;
    static constexpr std::int32_t kCompFieldsEnd = 62;
    // Upper bound of the blocks held in memory (the signal is never read).
    static constexpr std::int64_t kMaxLoadedBytes = std::int64_t{256} << 20;
    // How long a load waits for another run to release the file.
    static constexpr std::chrono::milliseconds kLockWait{30000};

    ChromImage() = default;
    ChromImage(const ChromImage&) = delete;
    ChromImage& operator=(const ChromImage&) = delete;

    // Opens the file for reading and writing, locks it and reads every block. On failure
    // nothing stays loaded and error() tells why. Refused while another file is loaded.
    // `opened`, when open, is the file at `path` opened for reading and writing already (by
    // a scan that read its header): it is locked instead of opening the file again, and
    // replaced by a new open only when the name no longer leads to it once it is locked.
    bool load(const std::string& path, platform::FileHandle opened = {});
    // A new report block; RtfSize in the header becomes its size. False when nothing
    // is loaded or the block cannot be described by the header's int32.
    bool replaceRtfBlock(base::ConstByteView block);
    // Writes the header (with its result flags and the defaults read for sizes stored
    // as 0) and, when the report block was replaced since the load, the report block
    // and every block after it; every other byte stays as the file has it (the file is
    // not shortened). The file is replaced whole, so a failure leaves it as it was. False
    // on any failed write, and, before anything is written, when a changed field lies
    // beyond the file's stored header (an older layout without result fields) or the
    // header no longer describes the blocks held.
    bool saveResult();
    // Drops what was changed since the load or the last write-back: the header as the file
    // holds it and no new report block, as a fresh load would find them.
    void discardChanges();
    // Closes the file and frees every buffer; safe when nothing is loaded.
    void release();

    bool isLoaded() const { return file_.isOpen(); }
    // The bound of a load's wait for the lock (tests shorten it).
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    const std::string& path() const { return path_; }
    // The file's length when it was loaded.
    std::int64_t lengthAtLoad() const { return lengthAtLoad_; }
    ChromError error() const { return error_; }
    // The reason of the last failure, in Russian, for the journal and messages.
    std::string errorString() const;

    ChromHeader& header() { return header_; }
    const ChromHeader& header() const { return header_; }

    // The method block as stored, in the method file layout.
    const std::vector<std::uint8_t>& methodBlock() const { return method_; }
    std::vector<std::uint8_t>& methodBlock() { return method_; }
    // The report block handed over since the load (the stored one is never read).
    const std::vector<std::uint8_t>& rtfBlock() const { return rtf_; }
    bool rtfReplaced() const { return rtfReplaced_; }

    // Component records, stored channel after channel (channels 0..9 in order).
    std::size_t compRecordCount() const { return compCount_; }
    // The record's bytes with the file's own stride; an empty view when out of range.
    base::ConstByteView compRecord(std::size_t index) const;
    std::optional<double> compArea(std::size_t index) const;

    std::size_t peakCount() const { return peakCount_; }
    base::ConstByteView peakRecord(std::size_t index) const;
    std::optional<ChromPeak> peak(std::size_t index) const;
    // The component record of a peak: the records of the used channels before the
    // peak's channel, plus its CompIndex. None when the peak names an unused channel
    // or an index outside its channel's run.
    std::optional<std::size_t> compRecordOfPeak(std::size_t peakIndex) const;
    std::optional<double> peakArea(std::size_t peakIndex) const;

    // Opaque blocks, carried through unchanged.
    const std::vector<std::uint8_t>& groupBlock() const { return group_; }
    const std::vector<std::uint8_t>& peakExtraBlock() const { return peakExtra_; }
    const std::vector<std::uint8_t>& extraBlock() const { return extra_; }

private:
    // Where the blocks lie and how large they are, as the header describes them.
    struct Layout {
        std::int64_t headerStored = 0;  // HeaderSize
        std::int64_t methodOffset = 0;  // end of the signal
        std::int64_t methodBytes = 0;
        std::int64_t rtfBytes = 0;
        std::int64_t compCount = 0, compBytes = 0;
        std::int64_t peakCount = 0, peakBytes = 0;
        std::int64_t groupBytes = 0;
        std::int64_t peakExtraBytes = 0;
        std::int64_t extraBytes = 0;
        bool sameBlocksAs(const Layout& o) const;
    };
    // Checks every size of the header against fileLength; error_ tells a failure.
    bool planLayout(std::int64_t fileLength, Layout& out);
    bool fail(ChromError e);
    // Opens the file (or takes `opened`) and locks it; the file found under the path once
    // the lock is taken.
    bool openLocked(const std::string& path, platform::FileHandle opened);
    bool readBlock(std::int64_t& pos, std::int64_t bytes, std::vector<std::uint8_t>& out);

    platform::FileHandle file_;
    std::string path_;
    ChromError error_ = ChromError::None;
    std::string writeReason_;  // the system's reason of a failed write-back
    std::chrono::milliseconds lockWait_ = kLockWait;
    ChromHeader header_;
    ChromHeader loadedHeader_;  // as loaded, with the defaults applied
    ChromHeader storedHeader_;  // as the file holds it: as loaded, or as last written
    std::int64_t lengthAtLoad_ = 0;
    Layout layout_;
    std::vector<std::uint8_t> method_, rtf_, comp_, peaks_, group_, peakExtra_, extra_;
    bool rtfReplaced_ = false;
    std::size_t compCount_ = 0, compStride_ = 0;
    std::size_t peakCount_ = 0, peakStride_ = 0;
};

class MethodEngine;

// The one loaded chromatogram: `image` is the chromatogram slot and `engine` the method
// engine whose current image becomes the chromatogram's method block. The program context
// owns both. A block the engine cannot walk makes the chromatogram unreadable.
bool LoadChromFile(ChromImage& image, MethodEngine& engine, const std::string& path);
// Releases the chromatogram and the engine's image of its method block.
void ReleaseChromFile(ChromImage& image, MethodEngine& engine);

}  // namespace measurement
