/*
 * Reads the fixed-size chromatogram header record and answers field queries on it. Each read fills
 * the record from offset 0 with at most kSize bytes and zeroes whatever the file did not supply. A
 * header reused file after file therefore never keeps bytes from an earlier file. The per-channel
 * accessors refuse channel numbers outside 0..9.
 */
#include "measurement/core/files/ChromHeader.h"

#include <algorithm>

#include "platform/FileHandle.h"

namespace measurement {

bool ChromHeader::hasVentrixSignature() const {
    return view().rawText(kSignature, kSignatureWidth).find(kSignatureMark) != std::string_view::npos;
}

bool ChromHeader::channelUsed(int channel) const {
    // An out-of-range channel is refused before its offset is formed, so no neighbouring field is
    // read as a flag.
    if (channel < 0 || channel >= kChannelCount) return false;
    return u8(kChannelUsed + static_cast<std::size_t>(channel)) != 0;
}

std::int32_t ChromHeader::channelCompLast(int channel) const {
    if (channel < 0 || channel >= kChannelCount) return -1;
    // Each channel takes four bytes: channel 2 reads at 1851 + 8 = 1859.
    return i32(kChannelCompLast + 4 * static_cast<std::size_t>(channel));
}

std::int64_t ChromHeader::readFrom(const platform::FileHandle& file) {
    const std::int64_t got = file.readUpTo(0, record_.bytes.data(), kSize);
    // A negative result clears the whole record. A read of 700 bytes zeroes bytes 700 through
    // 12125.
    clearFrom(got < 0 ? 0 : static_cast<std::size_t>(got));
    return got;
}

std::int64_t ChromHeader::readFromFile(const std::string& path, platform::HeadAccess access) {
    platform::FileHandle file;
    return readFromFile(path, access, file);
}

std::int64_t ChromHeader::readFromFile(const std::string& path, platform::HeadAccess access,
                                       platform::FileHandle& file) {
    const std::int64_t got = platform::readFileHead(path, record_.bytes.data(), kSize, access, file);
    clearFrom(got < 0 ? 0 : static_cast<std::size_t>(got));
    return got;
}

std::int64_t ChromHeader::readFromFileIn(const platform::FileHandle& folder, const std::string& name,
                                         platform::HeadAccess access) {
    platform::FileHandle file;
    const std::int64_t got = platform::readFileHeadIn(folder, name, record_.bytes.data(), kSize, access, file);
    clearFrom(got < 0 ? 0 : static_cast<std::size_t>(got));
    return got;
}

void ChromHeader::clearFrom(std::size_t offset) {
    // An offset at or past kSize leaves nothing to clear and would put the start iterator past the
    // end.
    if (offset < kSize) std::fill(record_.bytes.begin() + static_cast<std::ptrdiff_t>(offset), record_.bytes.end(), 0);
}

}  // namespace measurement
