#pragma once
// The method-file engine: one method image in memory, reached through one entry point
// `MethodImageOp`. The image is either a method file opened for calibration, or the method
// block of the loaded chromatogram: both share the engine's single image slot. The program
// context owns the program's one engine.
//
// The image in memory is always in the current layout: a method file of an older layout is
// converted record by record at open and written back in its own layout; a chromatogram's
// method block of an older layout is converted when it is adopted (it is never written back).
//
// Locate and edit operations bound every index against the image: an index outside it is
// refused with result 0 and the image stays as it was. The record counts are the caller's:
// after InsertPoint the caller raises CalPointCount, after the deletes it lowers it.

#include "measurement/core/files/MethodLayout.h"
#include "measurement/core/files/MethodRecords.h"
#include "platform/FileHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace measurement {

enum class MethodOp : std::int32_t {
    OpenMethodFile = 0,
    SelectFileImage = 1,
    LocateComponent = 2,
    LocatePoint = 3,
    WriteBackMethodFile = 4,
    InsertPoint = 6,
    CloseMethodFile = 7,
    DeleteComponent = 8,
    DeletePoint = 9,
    DeleteComponentPoints = 16,
    ImageSize = 18,
    ComponentBlockSize = 19,
};

class MethodEngine {
public:
    enum class Slot { Empty, MethodFile, ChromBlock };

    MethodEngine() = default;
    MethodEngine(const MethodEngine&) = delete;
    MethodEngine& operator=(const MethodEngine&) = delete;

    // The file that OpenMethodFile opens (UTF-8 path), set by the caller before opening.
    void setMethodFilePath(std::string path) { methodFilePath_ = std::move(path); }
    const std::string& MethodFilePath() const { return methodFilePath_; }

    // The one entry point: operation code, index (component), value (point position).
    // Codes without an operation do nothing and give 1.
    std::int32_t MethodImageOp(std::int32_t code, std::int32_t index = 0, std::int32_t value = 0);
    std::int32_t MethodImageOp(MethodOp op, std::int32_t index = 0, std::int32_t value = 0) {
        return MethodImageOp(static_cast<std::int32_t>(op), index, value);
    }

    // The operations, also callable by name.
    // 1 loaded (a missing file gives an empty method), 0 failure: the file exists but cannot
    // be opened for reading and writing, it lies about its sizes, or the slot holds the
    // loaded chromatogram's method block.
    std::int32_t OpenMethodFile();
    std::int32_t SelectFileImage();
    std::int32_t LocateComponent(std::int32_t c);
    std::int32_t LocatePoint(std::int32_t c, std::int32_t p);
    // 1 written, 0 failure (no open file, the image does not walk, a short or failed write).
    // The file is replaced whole (the content, then the bytes the file held behind it), so a
    // failed write leaves it as it was.
    std::int32_t WriteBackMethodFile();
    std::int32_t InsertPoint(std::int32_t c, std::int32_t p);
    std::int32_t CloseMethodFile();
    std::int32_t DeleteComponent(std::int32_t c);
    std::int32_t DeletePoint(std::int32_t c, std::int32_t p);
    std::int32_t DeleteComponentPoints(std::int32_t c);
    // Size of the current image's content; 0 when there is none or it does not walk.
    std::int32_t ImageSize() const;
    // Size of component c's record, sub-header and points; 0 for an index outside the image.
    std::int32_t ComponentBlockSize(std::int32_t c) const;

    // Fills the located point with the defaults of a hand-made point. False when no point
    // is located.
    bool NewCalibrationPoint();

    // Makes a chromatogram's method block the image and the current image. A block in an
    // older layout is converted; an empty block gives an empty method. False (slot left as
    // it was) when a method file is open or the block lies about its sizes.
    bool adoptChromMethodBlock(std::vector<std::uint8_t> block);
    // Frees the slot when it holds a chromatogram's method block.
    void releaseChromMethodBlock();

    // Typed access to the current image. Views stay valid until the next edit, open, close,
    // adoption or release.
    std::optional<MethodHeader> header();
    std::optional<MethodComponent> locatedComponent();
    std::optional<MethodCompSub> locatedSubHeader();
    std::optional<MethodPoint> locatedPoint();

    Slot slot() const { return slot_; }
    bool hasCurrentImage() const { return current_; }
    bool fileOpen() const { return file_.isOpen(); }
    // Whether the open method was converted from an older layout, and that layout.
    bool convertedAtOpen() const { return loaded_.converted; }
    const MethodLayout& originalLayout() const { return loaded_.original; }
    std::int64_t fileLengthAtOpen() const { return fileLengthAtOpen_; }
    std::int64_t imageLengthAtOpen() const { return imageLengthAtOpen_; }
    const std::vector<std::uint8_t>& image() const { return loaded_.image; }
    // Why the last failing operation failed (empty after a success of open or write-back).
    const std::string& errorString() const { return error_; }

private:
    struct Located {
        std::int64_t record = -1, sub = -1, point = -1;
    };

    void clearSlot();
    void emptyImage();
    // Maps the image; with lastComponent >= 0 only up to that component.
    bool walk(MethodMap& map, std::int32_t lastComponent = -1) const;
    const MethodBlockPos* component(const MethodMap& map, std::int32_t c) const;
    // Maps the current image (whole, or up to component c) and finds component c; nullptr,
    // with the reason in errorString, when there is no current image or no such component.
    const MethodBlockPos* find(MethodMap& map, std::int32_t c, bool whole);
    // The excess bytes of component c's points, when the stored layout had longer points.
    std::vector<std::vector<std::uint8_t>>* pointTails(std::int32_t c);
    // Replaces [off, off+remove) of the content by `insert` zero bytes.
    void splice(const MethodMap& map, std::int64_t off, std::int64_t remove, std::int64_t insert);
    std::int32_t refuse(std::string why);

    std::string methodFilePath_;
    platform::FileHandle file_;
    LoadedMethod loaded_;
    Slot slot_ = Slot::Empty;
    bool current_ = false;
    std::int64_t fileLengthAtOpen_ = 0;
    std::int64_t imageLengthAtOpen_ = 0;
    Located located_;
    std::string error_;
};

// The time of now as "hh:mm:ss" (a one-digit hour gets a leading "0").
std::string CurrentTimeText();
// Today's short date with a two-digit year, as calibration points store it ("05.03.21").
std::string pointDateText();

}  // namespace measurement
