#include "measurement/core/files/ChromHeader.h"

namespace measurement {

bool ChromHeader::hasVentrixSignature() const { return signature().find(kSignatureMark) != std::string::npos; }

bool ChromHeader::channelUsed(int channel) const {
    if (channel < 0 || channel >= kChannelCount) return false;
    return u8(kChannelUsed + static_cast<std::size_t>(channel)) != 0;
}

std::int32_t ChromHeader::channelCompLast(int channel) const {
    if (channel < 0 || channel >= kChannelCount) return -1;
    return i32(kChannelCompLast + 4 * static_cast<std::size_t>(channel));
}

}  // namespace measurement
