#pragma once
// A growable byte buffer with a position: what the worker publishes and what it fills.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace exchange {

class MemoryStream {
public:
    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return pos_; }
    // Growing fills with zeros; the position is kept within the new size.
    void setSize(std::size_t size);
    // A position past the end is allowed; the next write fills the gap with zeros.
    void setPosition(std::size_t pos) { pos_ = pos; }
    void clear() { setSize(0); }

    // Writes at the position, growing the buffer as needed, and moves past the bytes.
    void write(const void* data, std::size_t n);
    // Reads exactly n bytes at the position and moves past them; false (and nothing moved)
    // when fewer are left.
    bool read(void* out, std::size_t n);

    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace exchange
