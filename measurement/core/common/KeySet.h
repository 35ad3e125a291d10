#pragma once

#include <bitset>
#include <cstddef>

namespace measurement {

// A set of accepted key characters; only characters below code 128 are ever members.
class KeySet {
public:
    void insert(char c) {
        if (static_cast<unsigned char>(c) < 128) bits_.set(static_cast<unsigned char>(c));
    }
    bool contains(char c) const {
        return static_cast<unsigned char>(c) < 128 && bits_.test(static_cast<unsigned char>(c));
    }
    std::size_t size() const { return bits_.count(); }

private:
    std::bitset<128> bits_;
};

}  // namespace measurement
