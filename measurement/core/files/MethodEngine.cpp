/*
 * Holds one method image in a slot, filled either from the method file (OpenMethodFile, saved by
 * WriteBackMethodFile) or from a chromatogram's method block (adoptChromMethodBlock); neither
 * fills the slot while the other holds it. MethodImageOp dispatches numbered operations, which
 * mostly return 1 on success and 0 with error_ set. Every locate or edit walks the image afresh
 * into a MethodMap of component positions, so no offset survives an edit; edits splice bytes in or
 * out and keep the per-point tails in step. located_ keeps the offsets found last, and the
 * located* accessors give views of them only while they lie within the image.
 */
#include "measurement/core/files/MethodEngine.h"

#include "base/Clock.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "platform/SafeFileReplace.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace measurement {
namespace {

// A path with nothing behind it is a missing method; anything else that is there must open.
bool pathMissing(const std::string& path) {
    // An empty path counts as missing.
    if (path.empty()) return true;
    struct stat st {};
    // Only ENOENT and ENOTDIR count as missing; a stat that fails for another reason counts as
    // present, so the open that follows fails and reports it instead of giving an empty method.
    return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

template <typename T>
void insertAt(std::vector<T>& v, std::size_t i, T x) {
    // An index past the end pads with default elements first, so x always lands at i: size 2 and i
    // 4 give size 5 with x at 4.
    if (i > v.size()) v.resize(i);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), std::move(x));
}

template <typename T>
void eraseAt(std::vector<T>& v, std::size_t i) {
    // An index out of range is ignored.
    if (i < v.size()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

constexpr std::int64_t kPoint = kMethodCompPointSize;

}  // namespace

std::int32_t MethodEngine::MethodImageOp(std::int32_t code, std::int32_t index, std::int32_t value) {
    switch (static_cast<MethodOp>(code)) {
        case MethodOp::OpenMethodFile: return OpenMethodFile();
        case MethodOp::SelectFileImage: return SelectFileImage();
        case MethodOp::LocateComponent: return LocateComponent(index);
        case MethodOp::LocatePoint: return LocatePoint(index, value);
        case MethodOp::WriteBackMethodFile: return WriteBackMethodFile();
        case MethodOp::InsertPoint: return InsertPoint(index, value);
        case MethodOp::CloseMethodFile: return CloseMethodFile();
        case MethodOp::DeleteComponent: return DeleteComponent(index);
        case MethodOp::DeletePoint: return DeletePoint(index, value);
        case MethodOp::DeleteComponentPoints: return DeleteComponentPoints(index);
        case MethodOp::ImageSize: return ImageSize();
        case MethodOp::ComponentBlockSize: return ComponentBlockSize(index);
    }
    // An unknown code does nothing and still returns 1.
    return 1;
}

std::int32_t MethodEngine::refuse(std::string why) {
    error_ = std::move(why);
    return 0;
}

void MethodEngine::clearSlot() {
    file_.close();
    loaded_ = LoadedMethod{};
    slot_ = Slot::Empty;
    current_ = false;
    located_ = Located{};
    fileLengthAtOpen_ = 0;
    imageLengthAtOpen_ = 0;
}

void MethodEngine::emptyImage() {
    // An empty method of the current layout, so every walk over it is well defined.
    loaded_ = LoadedMethod{};
    // The image is exactly kMethodHeaderSize zero bytes with the current layout stored into them.
    loaded_.image.assign(static_cast<std::size_t>(kMethodHeaderSize), 0);
    MethodLayout::current().storeInto(base::ByteView(loaded_.image));
}

std::int32_t MethodEngine::OpenMethodFile() {
    if (slot_ == Slot::ChromBlock) return refuse("Образ метода занят блоком метода хроматограммы");
    clearSlot();
    error_.clear();
    // A missing file opens as an empty image with no file handle, so WriteBackMethodFile later
    // refuses it; current_ stays false until SelectFileImage.
    if (pathMissing(methodFilePath_)) {
        emptyImage();
        slot_ = Slot::MethodFile;
        imageLengthAtOpen_ = kMethodHeaderSize;
        return 1;
    }
    if (!file_.open(methodFilePath_, platform::FileHandle::Mode::ReadWrite))
        return refuse("Не удалось открыть файл метода " + methodFilePath_);
    const MethodFileSource src(file_);
    fileLengthAtOpen_ = src.length();
    std::string why;
    if (!loadMethod(src, loaded_, why)) {
        // Closes the file opened above, so a failed load leaves the slot empty.
        clearSlot();
        return refuse(why + ": " + methodFilePath_);
    }
    slot_ = Slot::MethodFile;
    imageLengthAtOpen_ = static_cast<std::int64_t>(loaded_.image.size());
    // A converted image is current at once; one read as it stands waits for SelectFileImage.
    current_ = loaded_.converted;
    return 1;
}

std::int32_t MethodEngine::SelectFileImage() {
    // On an empty slot nothing becomes current, yet it returns 1.
    if (slot_ != Slot::Empty) current_ = true;
    return 1;
}

bool MethodEngine::walk(MethodMap& map, std::int32_t lastComponent) const {
    // Fails on an empty slot and on an image shorter than the method header.
    if (slot_ == Slot::Empty || loaded_.image.size() < static_cast<std::size_t>(kMethodHeaderSize)) return false;
    const base::ConstByteView image(loaded_.image);
    // Views have the current sizes, so an image whose header names other sizes is not walked.
    if (!MethodLayout::of(image).isCurrent()) return false;
    std::string why;
    return mapMethod(MethodMemorySource(image), MethodLayout::current(), map, why, lastComponent);
}

const MethodBlockPos* MethodEngine::component(const MethodMap& map, std::int32_t c) const {
    // A negative or past-the-end index gives nullptr.
    if (c < 0 || static_cast<std::size_t>(c) >= map.components.size()) return nullptr;
    return &map.components[static_cast<std::size_t>(c)];
}

const MethodBlockPos* MethodEngine::find(MethodMap& map, std::int32_t c, bool whole) {
    // Locating maps only up to component c (a negative c becomes 0, and component() then refuses
    // it); edits pass -1 so the whole image is mapped before splice copies up to map.contentSize.
    if (!current_ || !walk(map, whole ? -1 : std::max(c, 0))) {
        error_ = "Нет текущего образа метода";
        return nullptr;
    }
    const MethodBlockPos* b = component(map, c);
    if (!b) error_ = "Нет компонента " + std::to_string(c);
    return b;
}

std::vector<std::vector<std::uint8_t>>* MethodEngine::pointTails(std::int32_t c) {
    auto& tails = loaded_.tails.components;
    // The tails may hold fewer components than the image (a chromatogram block carries none), so
    // nullptr means there are no tails to keep in step.
    return c >= 0 && static_cast<std::size_t>(c) < tails.size() ? &tails[static_cast<std::size_t>(c)].points : nullptr;
}

std::int32_t MethodEngine::LocateComponent(std::int32_t c) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, false);
    if (!b) return 0;
    // A point offset of -1 means no point is located, so locatedPoint yields none.
    located_ = {b->record, b->sub, -1};
    return 1;
}

std::int32_t MethodEngine::LocatePoint(std::int32_t c, std::int32_t p) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, false);
    if (!b) return 0;
    if (p < 0 || p >= b->pointCount)
        return refuse("Нет точки " + std::to_string(p) + " компонента " + std::to_string(c));
    // Point p lies p * kPoint bytes past the component's first point: p = 2 gives points + 2 *
    // kPoint.
    located_ = {b->record, b->sub, b->points + p * kPoint};
    return 1;
}

void MethodEngine::splice(const MethodMap& map, std::int64_t off, std::int64_t remove, std::int64_t insert) {
    const std::int64_t content = map.contentSize;
    // The new image holds content - remove + insert bytes, zero-filled, so an inserted gap reads
    // as zeros; image bytes past contentSize are dropped. With content 100, off 40, insert kPoint:
    // bytes 0..39 stay and 40..99 move to 40 + kPoint.
    std::vector<std::uint8_t> next(static_cast<std::size_t>(content - remove + insert), 0);
    std::copy_n(loaded_.image.begin(), off, next.begin());
    std::copy(loaded_.image.begin() + off + remove, loaded_.image.begin() + content, next.begin() + off + insert);
    loaded_.image = std::move(next);
    current_ = true;
}

std::int32_t MethodEngine::InsertPoint(std::int32_t c, std::int32_t p) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, true);
    if (!b) return 0;
    // p may equal pointCount, which appends after the last point.
    if (p < 0 || p > b->pointCount)
        return refuse("Нельзя вставить точку " + std::to_string(p) + " в компонент " + std::to_string(c));
    // The size is checked before anything changes, so a refusal leaves the image as it was.
    if (map.contentSize + kPoint > kMaxMethodBytes) return refuse("Метод слишком велик");
    const std::int64_t off = b->points + p * kPoint;
    // located_ points at the new zeroed point, so NewCalibrationPoint can fill it next.
    located_ = {b->record, b->sub, off};
    splice(map, off, 0, kPoint);
    // An empty tail goes in at p, so the tails keep the points' order.
    if (auto* t = pointTails(c)) insertAt(*t, static_cast<std::size_t>(p), {});
    return 1;
}

std::int32_t MethodEngine::DeleteComponent(std::int32_t c) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, true);
    if (!b) return 0;
    located_ = Located{};
    // Removes everything from the component's record to the end of its last point, the same range
    // ComponentBlockSize reports.
    splice(map, b->record, b->points + b->pointCount * kPoint - b->record, 0);
    // Removing tails past their end does nothing.
    eraseAt(loaded_.tails.components, static_cast<std::size_t>(c));
    return 1;
}

std::int32_t MethodEngine::DeletePoint(std::int32_t c, std::int32_t p) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, true);
    if (!b) return 0;
    if (p < 0 || p >= b->pointCount)
        return refuse("Нет точки " + std::to_string(p) + " компонента " + std::to_string(c));
    located_ = {b->record, b->sub, -1};
    splice(map, b->points + p * kPoint, kPoint, 0);
    if (auto* t = pointTails(c)) eraseAt(*t, static_cast<std::size_t>(p));
    return 1;
}

std::int32_t MethodEngine::DeleteComponentPoints(std::int32_t c) {
    MethodMap map;
    const MethodBlockPos* b = find(map, c, true);
    if (!b) return 0;
    located_ = {b->record, b->sub, -1};
    splice(map, b->points, b->pointCount * kPoint, 0);
    if (auto* t = pointTails(c)) t->clear();
    return 1;
}

std::int32_t MethodEngine::ImageSize() const {
    MethodMap map;
    // Returns 0 when no image is current or it does not walk, indistinguishable from an empty
    // size.
    if (!current_ || !walk(map)) return 0;
    return static_cast<std::int32_t>(map.contentSize);
}

std::int32_t MethodEngine::ComponentBlockSize(std::int32_t c) const {
    MethodMap map;
    if (c < 0 || !current_ || !walk(map, c)) return 0;
    const MethodBlockPos* b = component(map, c);
    if (!b) return 0;
    return static_cast<std::int32_t>(b->points + b->pointCount * kPoint - b->record);
}

std::int32_t MethodEngine::WriteBackMethodFile() {
    if (slot_ != Slot::MethodFile || !file_.isOpen()) return refuse("Файл метода не открыт");
    MethodMap map;
    if (!walk(map)) return refuse("Образ метода не согласован со своими счетчиками");
    // The content goes back as it stands, or in the file's own layout when it was converted;
    // bytes the file holds behind it stay (readers ignore them). The file is replaced whole,
    // not written in place, so a failed write leaves it as it was. A station holding the
    // old file open keeps reading the old content until it opens the file again.
    std::vector<std::uint8_t> stored;
    const std::uint8_t* content = loaded_.image.data();
    std::size_t size = static_cast<std::size_t>(map.contentSize);
    if (loaded_.converted) {
        std::string why;
        // A converted image is encoded back into the file's layout from the original bytes and the
        // tails.
        if (!encodeMethod(loaded_.image, loaded_.original, loaded_.tails, stored, why)) return refuse(why);
        content = stored.data();
        size = stored.size();
    }
    platform::FileHandle replaced;
    const bool written = platform::replaceFileStart(methodFilePath_, file_, content, size, &replaced);
    // A handle handed back becomes file_ whether or not the write succeeded.
    if (replaced.isOpen()) file_ = std::move(replaced);
    if (!written) return refuse("Ошибка записи файла метода " + methodFilePath_);
    error_.clear();
    return 1;
}

std::int32_t MethodEngine::CloseMethodFile() {
    clearSlot();
    return 1;
}

bool MethodEngine::adoptChromMethodBlock(std::vector<std::uint8_t> block) {
    if (slot_ == Slot::MethodFile) {
        refuse("Образ метода занят файлом метода");
        return false;
    }
    LoadedMethod loaded;
    // An empty block gives an empty image of the current layout, as a missing method file does.
    if (block.empty()) {
        clearSlot();
        emptyImage();
    } else {
        std::string why;
        if (!loadMethod(MethodMemorySource(base::ConstByteView(block)), loaded, why)) {
            refuse("Блок метода хроматограммы: " + why);
            return false;
        }
        // A chromatogram's method block is never written back: nothing to carry.
        loaded.tails = MethodTails{};
        // The slot is cleared only after the block loaded, so a failed load keeps whatever the
        // slot held.
        clearSlot();
        loaded_ = std::move(loaded);
    }
    slot_ = Slot::ChromBlock;
    // A chromatogram block is current at once, unlike a file read as it stands.
    current_ = true;
    // For a block, the "file" length is the block's size.
    fileLengthAtOpen_ = static_cast<std::int64_t>(block.size());
    imageLengthAtOpen_ = static_cast<std::int64_t>(loaded_.image.size());
    error_.clear();
    return true;
}

void MethodEngine::releaseChromMethodBlock() {
    // Releases only a chromatogram block; a method file in the slot stays open.
    if (slot_ == Slot::ChromBlock) clearSlot();
}

std::optional<MethodHeader> MethodEngine::header() {
    // None unless an image is current and at least as long as the method header.
    if (!current_ || loaded_.image.size() < static_cast<std::size_t>(kMethodHeaderSize)) return std::nullopt;
    return MethodHeader(base::ByteView(loaded_.image.data(), static_cast<std::size_t>(kMethodHeaderSize)));
}

namespace {
// A located part as a view, when it still lies wholly in the image.
std::optional<base::ByteView> partView(std::vector<std::uint8_t>& image, bool current, std::int64_t off,
                                       std::int64_t size) {
    // Refuses negative offsets (the -1 of no located point) and parts reaching past the image's
    // end; the size test subtracts from the length rather than adding off + size.
    if (!current || off < 0 || off > static_cast<std::int64_t>(image.size()) ||
        size > static_cast<std::int64_t>(image.size()) - off)
        return std::nullopt;
    return base::ByteView(image.data() + off, static_cast<std::size_t>(size));
}
}  // namespace

std::optional<MethodComponent> MethodEngine::locatedComponent() {
    auto v = partView(loaded_.image, current_, located_.record, kMethodCompRecordSize);
    return v ? std::optional<MethodComponent>(MethodComponent(*v)) : std::nullopt;
}

std::optional<MethodCompSub> MethodEngine::locatedSubHeader() {
    auto v = partView(loaded_.image, current_, located_.sub, kMethodCompSubSize);
    return v ? std::optional<MethodCompSub>(MethodCompSub(*v)) : std::nullopt;
}

std::optional<MethodPoint> MethodEngine::locatedPoint() {
    auto v = partView(loaded_.image, current_, located_.point, kMethodCompPointSize);
    return v ? std::optional<MethodPoint>(MethodPoint(*v)) : std::nullopt;
}

bool MethodEngine::NewCalibrationPoint() {
    const std::optional<MethodPoint> point = locatedPoint();
    if (!point) return false;
    const MethodPoint& p = *point;
    // The whole point is zeroed first, so every field not set below reads as zero.
    p.bytes().fill(0, p.bytes().size());
    p.setPointTime(CurrentTimeText());
    p.setPointDate(pointDateText());
    p.setPointName("Ручная точка");
    p.setManual(1);
    p.setPointConc(1.0);
    p.setPointCoef(1.0);
    // Every detector channel gets the same defaults.
    for (int ch = 0; ch < kMethodChannels; ++ch) {
        p.setValue(ch, 1.0);
        p.setValue2(ch, 1.0);
        p.setNewValue(ch, -1.0);
    }
    p.setNewMark(-1);
    return true;
}

std::string CurrentTimeText() {
    std::string t = base::formatTime(base::currentClock().now());
    // An hour of one digit is padded: "9:05:00" becomes "09:05:00".
    if (t.find(':') == 1) t.insert(t.begin(), '0');
    return t;
}

std::string pointDateText() {
    // The short date's four-digit year is shortened in place: its last two digits (9th and
    // 10th characters) move to the 7th and 8th places, and the text is cut to 8 characters.
    std::string d = base::formatShortDate(base::currentClock().now());
    // A text shaped "ab.cd.efgh" becomes "ab.cd.gh"; a text of 8 characters or fewer stays as it
    // is.
    if (d.size() >= 9) d[6] = d[8];
    if (d.size() >= 10) d[7] = d[9];
    if (d.size() > 8) d.resize(8);
    return d;
}

}  // namespace measurement
