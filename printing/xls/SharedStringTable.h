#pragma once
// The shared string table of a workbook: every distinct cell text once, in order of first
// use. Written as an SST record with as many CONTINUE records as its strings need, and
// the EXTSST record that indexes it.

#include "printing/xls/BiffStream.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace printing {

class SharedStringTable {
public:
    // Index of the text in the table; counts one more use.
    std::uint32_t add(const std::string& utf8);

    std::uint32_t uniqueCount() const { return static_cast<std::uint32_t>(strings_.size()); }
    std::uint32_t totalCount() const { return total_; }

    // Writes SST, its CONTINUE records and EXTSST at the end of the stream.
    void write(BiffStream& s) const;

    // Strings per EXTSST bucket: at least 8, and at most 128 buckets.
    static std::uint16_t bucketSize(std::uint32_t unique);

private:
    struct BucketStart {
        std::uint32_t streamOffset;  // of the string's first byte
        std::uint16_t recordOffset;  // from the start of its record, header included
    };
    void writeSST(BiffStream& s, std::vector<BucketStart>& buckets) const;
    static void writeCONTINUE(BiffStream& s);
    void writeEXTSST(BiffStream& s, const std::vector<BucketStart>& buckets) const;

    std::vector<std::u16string> strings_;
    std::unordered_map<std::string, std::uint32_t> index_;
    std::uint32_t total_ = 0;
};

}  // namespace printing
