/*
 * Writes grow the vector, zero-filling any gap before the position; reads fail unmoved when too
 * few bytes remain.
 */
#include "exchange/MemoryStream.h"

#include <cstring>

namespace exchange {

void MemoryStream::setSize(std::size_t size) {
    bytes_.resize(size, 0);
    if (pos_ > size) pos_ = size;
}

void MemoryStream::write(const void* data, std::size_t n) {
    if (n == 0) return;
    if (bytes_.size() < pos_ + n) bytes_.resize(pos_ + n, 0);
    std::memcpy(bytes_.data() + pos_, data, n);
    pos_ += n;
}

bool MemoryStream::read(void* out, std::size_t n) {
    // Testing pos_ first keeps the subtraction from wrapping.
    if (pos_ > bytes_.size() || n > bytes_.size() - pos_) return false;
    if (n) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

}  // namespace exchange
