/*
 * Loads a chromatogram under an exclusive lock and checks every block size the header claims
 * against the file length. It holds the method, component, peak, group, peak-extra and extra
 * blocks in memory; the signal and the stored report stay on disk. After the report is replaced or
 * header fields are set, saveResult builds a whole new file, locks it and keeps it as the loaded
 * file. discardChanges restores the last stored header, and release drops the file, its lock and
 * every block.
 */
#include "measurement/core/files/ChromImage.h"

#include "measurement/core/files/MethodEngine.h"
#include "platform/FileLock.h"
#include "platform/SafeFileReplace.h"

#include <algorithm>
#include <limits>

namespace measurement {

namespace {

// Takes count records of size bytes from pos on, within limit. The quotient keeps the
// product from overflowing whatever the file claims.
bool takeRecords(std::int64_t count, std::int64_t size, std::int64_t& pos, std::int64_t limit, std::int64_t& bytes) {
    // Example: with limit 1000, pos 200 and size 8, at most (1000 - 200) / 8 = 100 records fit, so
    // a count of 101 fails. A size of 0 takes nothing for any count.
    if (count < 0 || size < 0 || pos > limit) return false;
    if (size != 0 && count > (limit - pos) / size) return false;
    bytes = count * size;
    pos += bytes;
    return true;
}

// Component records of the used channels below `channel`: block 5 holds them channel
// after channel, each used channel contributing ChannelCompLast + 1 records.
std::int64_t compRecordsBefore(const ChromHeader& h, int channel) {
    std::int64_t n = 0;
    for (int c = 0; c < channel && c < ChromHeader::kChannelCount; ++c) {
        // Example: with channels 0 and 2 used and last indexes 3 and 1, six records (4 + 2) lie
        // before channel 3. A used channel whose last index is negative adds none.
        if (h.channelUsed(c) && h.channelCompLast(c) >= 0) n += std::int64_t{h.channelCompLast(c)} + 1;
    }
    return n;
}

// Record `index` of a block of `count` records of `stride` bytes; empty when out of range.
base::ConstByteView recordAt(const std::vector<std::uint8_t>& block, std::size_t count, std::size_t stride,
                             std::size_t index) {
    // The block holds count records of stride bytes, so an index below count stays inside it.
    // Callers read the empty view as "no record".
    if (index >= count) return {};
    return base::ConstByteView(block).sub(index * stride, stride);
}

}  // namespace

bool ChromImage::Layout::sameBlocksAs(const Layout& o) const {
    // rtfBytes is left out here; saveResult checks it separately, against the new report's size
    // when one was set.
    return headerStored == o.headerStored && methodOffset == o.methodOffset && methodBytes == o.methodBytes &&
           compCount == o.compCount && compBytes == o.compBytes && peakCount == o.peakCount &&
           peakBytes == o.peakBytes && groupBytes == o.groupBytes && peakExtraBytes == o.peakExtraBytes &&
           extraBytes == o.extraBytes;
}

bool ChromImage::fail(ChromError e) {
    error_ = e;
    return false;
}

bool ChromImage::planLayout(std::int64_t fileLength, Layout& out) {
    const ChromHeader& h = header_;
    Layout l;
    l.headerStored = h.headerSize();
    // The blocks follow the stored header in this order: signal, method, report, components,
    // peaks, groups, peak extras, extras.
    if (l.headerStored < static_cast<std::int64_t>(ChromHeader::kFixedPartSize) || l.headerStored > fileLength)
        return fail(ChromError::HeaderSize);

    std::int64_t pos = l.headerStored;
    std::int64_t bytes = 0;
    // A negative size is a lie of its own; a size that runs past the file is another.
    auto take = [&](std::int64_t count, std::int64_t size, std::int64_t& into) {
        if (count < 0 || size < 0) return fail(ChromError::BadSize);
        if (!takeRecords(count, size, pos, fileLength, into)) return fail(ChromError::BeyondFile);
        return true;
    };

    // The signal is pointCount samples of four bytes per channel, so 1000 points on 2 channels
    // take 8000 bytes. Only its extent is taken; the signal is never loaded.
    if (!take(h.pointCount(), std::int64_t{h.signalChannels()} * 4, bytes)) return false;
    l.methodOffset = pos;
    if (!take(1, h.methodBlockSize(), l.methodBytes)) return false;
    if (!take(1, h.rtfSize(), l.rtfBytes)) return false;

    l.compCount = compRecordsBefore(h, ChromHeader::kChannelCount);
    if (l.compCount > 0) {
        // A record shorter than the fields this code reads from it is refused.
        if (h.compRecordSize() < kCompFieldsEnd) return fail(ChromError::BadSize);
        if (!take(l.compCount, h.compRecordSize(), l.compBytes)) return false;
    }
    if (h.peakLast() >= 0) {
        l.peakCount = std::int64_t{h.peakLast()} + 1;
        if (h.peakRecordSize() < kPeakFieldsEnd) return fail(ChromError::BadSize);
        if (!take(l.peakCount, h.peakRecordSize(), l.peakBytes)) return false;
    }
    if (h.groupLast() >= 0 && !take(std::int64_t{h.groupLast()} + 1, h.groupRecordSize(), l.groupBytes)) return false;
    if (h.peakExtraPresent() && l.peakCount > 0 && !take(l.peakCount, h.peakExtraSize(), l.peakExtraBytes))
        return false;
    if (h.extraRecordCount() != 0 && !take(h.extraRecordCount(), h.extraRecordSize(), l.extraBytes)) return false;

    // The signal and the stored report are not held in memory, so they do not count against
    // kMaxLoadedBytes.
    const std::int64_t held =
        l.methodBytes + l.compBytes + l.peakBytes + l.groupBytes + l.peakExtraBytes + l.extraBytes;
    if (held > kMaxLoadedBytes) return fail(ChromError::TooLarge);
    out = l;
    return true;
}

bool ChromImage::readBlock(std::int64_t& pos, std::int64_t bytes, std::vector<std::uint8_t>& out) {
    // pos advances even for an empty block, which keeps the next block's offset right.
    out.assign(static_cast<std::size_t>(bytes), 0);
    if (bytes > 0 && !file_.readAt(pos, out.data(), out.size())) return fail(ChromError::Read);
    pos += bytes;
    return true;
}

bool ChromImage::openLocked(const std::string& path, platform::FileHandle opened) {
    using Clock = std::chrono::steady_clock;
    // A single deadline covers every retry, so a file that keeps being replaced cannot hold load
    // past lockWait_.
    const auto deadline = Clock::now() + lockWait_;
    for (;;) {
        // Read and write: a read-only file fails, as the write-back would.
        if (opened.isOpen())
            file_ = std::move(opened);
        else if (!file_.open(path, platform::FileHandle::Mode::ReadWrite))
            return fail(ChromError::Open);
        const auto left = std::max(std::chrono::milliseconds(0),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
        switch (platform::lockExclusive(file_.fd(), left)) {
            case platform::LockWait::Taken: break;
            case platform::LockWait::TimedOut: return fail(ChromError::Busy);
            case platform::LockWait::Failed: return fail(ChromError::Lock);
        }
        // The run that held it may have replaced the file meanwhile: then the new file is
        // the one to read, and to lock.
        if (file_.isFileAt(path)) return true;
        // Closing drops the lock on the stale file before the next round.
        file_.close();
        if (Clock::now() >= deadline) return fail(ChromError::Busy);
    }
}

bool ChromImage::load(const std::string& path, platform::FileHandle opened) {
    // An image must be released before it can load again.
    if (isLoaded()) return fail(ChromError::AlreadyLoaded);
    error_ = ChromError::None;
    writeReason_.clear();
    auto loadAll = [&]() {
        if (!openLocked(path, std::move(opened))) return false;
        const std::int64_t length = file_.length();
        if (length < 0) return fail(ChromError::Read);
        if (length < static_cast<std::int64_t>(ChromHeader::kFixedPartSize)) return fail(ChromError::TooShort);

        header_.clear();
        base::ByteView hv = header_.view();
        // The fixed part is read first, which is enough to check the version and the stored header
        // size before the full read.
        if (!file_.readAt(0, hv.mutableData(), ChromHeader::kFixedPartSize)) return fail(ChromError::Read);
        if (header_.version() > ChromHeader::kCurrentVersion) return fail(ChromError::Version);
        const std::int64_t stored = header_.headerSize();
        if (stored < static_cast<std::int64_t>(ChromHeader::kFixedPartSize) || stored > length)
            return fail(ChromError::HeaderSize);
        // A longer header than ours keeps its tail in the file; a shorter one leaves ours zero.
        const auto headerBytes = static_cast<std::size_t>(std::min<std::int64_t>(stored, ChromHeader::kSize));
        // Example: a stored header of 8000 bytes fills bytes 0..7999 and leaves the rest zero; a
        // stored header of 15000 bytes fills all 12126.
        if (!file_.readAt(0, hv.mutableData(), headerBytes)) return fail(ChromError::Read);

        // The defaults are set before planLayout, so a stored 0 sizes the blocks at 128 and 66
        // bytes.
        if (header_.peakExtraSize() == 0) header_.setPeakExtraSize(ChromHeader::kDefaultPeakExtraSize);
        if (header_.extraRecordSize() == 0) header_.setExtraRecordSize(ChromHeader::kDefaultExtraRecordSize);

        Layout l;
        if (!planLayout(length, l)) return false;
        std::int64_t pos = l.methodOffset;
        if (!readBlock(pos, l.methodBytes, method_)) return false;
        pos += l.rtfBytes;  // the stored report is replaced, never read
        if (!readBlock(pos, l.compBytes, comp_) || !readBlock(pos, l.peakBytes, peaks_) ||
            !readBlock(pos, l.groupBytes, group_) || !readBlock(pos, l.peakExtraBytes, peakExtra_) ||
            !readBlock(pos, l.extraBytes, extra_))
            return false;

        layout_ = l;
        // loadedHeader_ is the baseline saveResult compares beyond the stored header width.
        // storedHeader_ is what discardChanges restores, and it moves forward with each save.
        loadedHeader_ = storedHeader_ = header_;
        lengthAtLoad_ = length;
        compCount_ = static_cast<std::size_t>(l.compCount);
        compStride_ = compCount_ ? static_cast<std::size_t>(header_.compRecordSize()) : 0;
        peakCount_ = static_cast<std::size_t>(l.peakCount);
        peakStride_ = peakCount_ ? static_cast<std::size_t>(header_.peakRecordSize()) : 0;
        path_ = path;
        return true;
    };
    if (loadAll()) return true;
    // The error is kept across release, which closes the file (dropping its lock) and frees any
    // block read so far.
    const ChromError e = error_;
    release();
    error_ = e;
    return false;
}

bool ChromImage::replaceRtfBlock(base::ConstByteView block) {
    if (!isLoaded()) return fail(ChromError::NotLoaded);
    // The size must fit the header's 32-bit report-size field.
    if (block.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return fail(ChromError::TooLarge);
    rtf_.assign(block.data(), block.data() + block.size());
    header_.setRtfSize(static_cast<std::int32_t>(block.size()));
    rtfReplaced_ = true;
    return true;
}

bool ChromImage::saveResult() {
    if (!isLoaded()) return true;
    // The blocks are written from what was loaded, so the header must still describe them.
    Layout now;
    const std::int64_t expectedRtf = rtfReplaced_ ? static_cast<std::int64_t>(rtf_.size()) : layout_.rtfBytes;
    // An unlimited length checks only the sizes, not the end of the file. Any header change that
    // would move or resize a loaded block is refused.
    if (!planLayout(std::numeric_limits<std::int64_t>::max(), now) || !now.sameBlocksAs(layout_) ||
        now.rtfBytes != expectedRtf)
        return fail(ChromError::LayoutChanged);
    // A shorter stored header cannot carry what was set beyond it: say so rather than lose it.
    const auto headerBytes = static_cast<std::size_t>(std::min<std::int64_t>(layout_.headerStored, ChromHeader::kSize));
    // Example: with a stored header of 8000 bytes, a result flag set at 10825 has no room in the
    // file, so the save is refused.
    if (!std::equal(header_.view().data() + headerBytes, header_.view().data() + ChromHeader::kSize,
                    loadedHeader_.view().data() + headerBytes))
        return fail(ChromError::NotInHeader);

    // The new file is what a write in place would leave: the header as it stands, the rest
    // of the stored header, the signal and the method block as stored, then (with a new
    // report) the report and every block after it; bytes behind those stay as they were.
    const std::int64_t oldLength = file_.length();
    platform::SafeFileReplace next;
    bool ok = oldLength >= 0 && next.begin(path_) && next.write(header_.view().data(), headerBytes);
    if (rtfReplaced_) {
        const std::int64_t blocksAt = layout_.methodOffset + layout_.methodBytes;
        // Copies from the end of the written header up to the end of the method block: the rest of
        // a longer stored header, the signal and the method block.
        ok = ok && next.copyFrom(file_, next.size(), blocksAt - next.size());
        for (const std::vector<std::uint8_t>* block : {&rtf_, &comp_, &peaks_, &group_, &peakExtra_, &extra_})
            ok = ok && next.write(block->data(), block->size());
    }
    // Example: with an old file of 50000 bytes and 48000 bytes written so far, old bytes
    // 48000..49999 are copied. The new file is never shorter than the old one.
    if (ok && oldLength > next.size()) ok = next.copyFrom(file_, next.size(), oldLength - next.size());
    // Locked before it takes the name: a run waiting for this chromatogram must find the
    // new file locked too.
    const bool locked =
        ok && platform::lockExclusive(next.newFile().fd(), std::chrono::milliseconds(0)) == platform::LockWait::Taken;
    platform::FileHandle replaced;
    // Commit runs only if the new file's lock was taken with a zero wait.
    ok = locked && next.commit(&replaced);
    // Once the new file bears the name, it is the loaded file (and the old one's lock goes).
    if (replaced.isOpen()) {
        // This runs whatever ok says, since the new file may bear the name even when the commit
        // reports a failure.
        file_ = std::move(replaced);
        storedHeader_ = header_;
        // The layout now matches the file, so the next save's report-size check holds for the same
        // report.
        if (rtfReplaced_) layout_.rtfBytes = static_cast<std::int64_t>(rtf_.size());
    }
    if (!ok) {
        // The reason is chosen in this order: the old length is unknown; then the new file's lock
        // failed without a message from the replace; otherwise the replace's own message is used.
        writeReason_ = oldLength < 0 ? std::string("не удается узнать длину файла")
                       : next.errorString().empty() && !locked ? std::string("не удается заблокировать новый файл")
                                                               : next.errorString();
        return fail(ChromError::Write);
    }
    return true;
}

void ChromImage::discardChanges() {
    if (!isLoaded()) return;
    // Restores the header as loaded or last saved. The new report is dropped and its memory freed.
    header_ = storedHeader_;
    std::vector<std::uint8_t>().swap(rtf_);
    rtfReplaced_ = false;
}

void ChromImage::release() {
    file_.close();
    path_.clear();
    header_.clear();
    loadedHeader_.clear();
    storedHeader_.clear();
    lengthAtLoad_ = 0;
    layout_ = Layout{};
    for (std::vector<std::uint8_t>* block : {&method_, &rtf_, &comp_, &peaks_, &group_, &peakExtra_, &extra_}) {
        // Swapping with an empty vector frees the capacity, not just the contents.
        std::vector<std::uint8_t>().swap(*block);
    }
    rtfReplaced_ = false;
    compCount_ = compStride_ = peakCount_ = peakStride_ = 0;
}

std::string ChromImage::errorString() const {
    switch (error_) {
        case ChromError::None: return {};
        case ChromError::AlreadyLoaded: return "Хроматограмма уже загружена";
        case ChromError::NotLoaded: return "Хроматограмма не загружена";
        case ChromError::Open: return "Не удается открыть файл хроматограммы";
        case ChromError::Read: return "Ошибка чтения файла хроматограммы";
        case ChromError::TooShort: return "Файл хроматограммы короче заголовка";
        case ChromError::Version: return "Неизвестная версия файла хроматограммы";
        case ChromError::HeaderSize: return "Неверный размер заголовка хроматограммы";
        case ChromError::BadSize: return "Неверный размер блока хроматограммы";
        case ChromError::BeyondFile: return "Блок хроматограммы выходит за конец файла";
        case ChromError::TooLarge: return "Слишком большой блок хроматограммы";
        case ChromError::LayoutChanged: return "Заголовок хроматограммы не соответствует ее блокам";
        case ChromError::NotInHeader: return "Заголовок хроматограммы старой версии не вмещает результат";
        case ChromError::Write:
            // Only Write carries a detail: the reason saveResult recorded, appended after a colon.
            return writeReason_.empty() ? "Ошибка записи в файл хроматограммы"
                                        : "Ошибка записи в файл хроматограммы: " + writeReason_;
        case ChromError::Busy: return "Файл хроматограммы занят другим расчетом";
        case ChromError::Lock: return "Не удается заблокировать файл хроматограммы";
    }
    return {};
}

base::ConstByteView ChromImage::compRecord(std::size_t index) const {
    return recordAt(comp_, compCount_, compStride_, index);
}

std::optional<double> ChromImage::compArea(std::size_t index) const {
    const base::ConstByteView r = compRecord(index);
    if (r.size() == 0) return std::nullopt;
    return r.readF64(kCompArea);
}

base::ConstByteView ChromImage::peakRecord(std::size_t index) const {
    return recordAt(peaks_, peakCount_, peakStride_, index);
}

std::optional<ChromPeak> ChromImage::peak(std::size_t index) const {
    const base::ConstByteView r = peakRecord(index);
    if (r.size() == 0) return std::nullopt;
    ChromPeak p;
    p.concentration = r.readF64(kPeakConcentration);
    p.channel = r.readU8(kPeakChannel);
    p.compIndex = r.readI32(kPeakCompIndex);
    p.methodComp = r.readI32(kPeakMethodComp);
    return p;
}

std::optional<std::size_t> ChromImage::compRecordOfPeak(std::size_t peakIndex) const {
    const std::optional<ChromPeak> p = peak(peakIndex);
    // A peak whose channel is unused, or outside 0..9, has no component record.
    if (!p || !header_.channelUsed(p->channel)) return std::nullopt;
    const std::int32_t last = header_.channelCompLast(p->channel);
    if (p->compIndex < 0 || p->compIndex > last) return std::nullopt;
    // Example: a peak on channel 2 with component index 1, where channel 0 is used with last index
    // 3 and channel 1 is unused, maps to record 4 + 1 = 5.
    const std::int64_t record = compRecordsBefore(header_, p->channel) + p->compIndex;
    if (record >= static_cast<std::int64_t>(compCount_)) return std::nullopt;
    return static_cast<std::size_t>(record);
}

std::optional<double> ChromImage::peakArea(std::size_t peakIndex) const {
    const std::optional<std::size_t> record = compRecordOfPeak(peakIndex);
    if (!record) return std::nullopt;
    return compArea(*record);
}

bool LoadChromFile(ChromImage& image, MethodEngine& engine, const std::string& path) {
    if (!image.load(path)) return false;
    // If the engine refuses the method block, the image is released so that its file and lock are
    // not held.
    if (!engine.adoptChromMethodBlock(image.methodBlock())) {
        image.release();
        return false;
    }
    return true;
}

void ReleaseChromFile(ChromImage& image, MethodEngine& engine) {
    image.release();
    engine.releaseChromMethodBlock();
}

}  // namespace measurement
