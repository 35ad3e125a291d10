/*
 * Collects cell texts, deduplicated by their UTF-8 bytes, and writes them as one SST record spread
 * over CONTINUE records as needed. add gives each new text the next index and counts every call,
 * so the SST header carries both the total and the unique count. write must be called with no
 * record open. writeSST notes where every bucketSize-th string begins, and writeEXTSST then writes
 * those positions, so both share the same buckets vector.
 */
#include "printing/xls/SharedStringTable.h"

#include "printing/xls/BiffRecords.h"

#include <algorithm>
#include <stdexcept>

namespace printing {

std::uint32_t SharedStringTable::add(const std::string& utf8) {
    ++total_;
    // emplace leaves an existing key alone, so a repeated text keeps the index of its first use.
    const auto [it, inserted] = index_.emplace(utf8, static_cast<std::uint32_t>(strings_.size()));
    if (inserted) strings_.push_back(toUtf16(utf8));
    return it->second;
}

std::uint16_t SharedStringTable::bucketSize(std::uint32_t unique) {
    // 1000 unique strings give 1000 / 128 + 1 = 8; 2000 give 16.
    return static_cast<std::uint16_t>(std::max<std::uint32_t>(8, unique / 128 + 1));
}

void SharedStringTable::write(BiffStream& s) const {
    std::vector<BucketStart> buckets;
    writeSST(s, buckets);
    writeEXTSST(s, buckets);
}

void SharedStringTable::writeCONTINUE(BiffStream& s) {
    s.endRecord();
    s.beginRecord(biff::kCONTINUE);
}

void SharedStringTable::writeSST(BiffStream& s, std::vector<BucketStart>& buckets) const {
    const std::uint16_t perBucket = bucketSize(uniqueCount());
    s.beginRecord(biff::kSST);
    s.u32(total_);
    s.u32(uniqueCount());
    for (std::size_t i = 0; i < strings_.size(); ++i) {
        const std::u16string& str = strings_[i];
        const bool wide = needsWideCharacters(str);
        const std::size_t unit = wide ? 2 : 1;
        // The header (length and option byte) and the first character are never split:
        // when they do not fit, the whole string starts in a CONTINUE record.
        const std::size_t head = 3 + (str.empty() ? 0 : unit);
        if (s.recordSpaceLeft() < head) writeCONTINUE(s);
        // Taken after any CONTINUE above, so the position is where the string really begins; the 4
        // added bytes are the record header.
        if (i % perBucket == 0)
            buckets.push_back(
                {static_cast<std::uint32_t>(s.size()), static_cast<std::uint16_t>(4 + s.recordDataSize())});
        s.u16(static_cast<std::uint16_t>(str.size()));
        s.u8(wide ? 1 : 0);
        std::size_t pos = 0;
        while (pos < str.size()) {
            // As many characters as fit in the current record; a wide string with one byte left
            // gives 0.
            std::size_t n = std::min(str.size() - pos, s.recordSpaceLeft() / unit);
            // Keep a surrogate pair in one record.
            if (n > 0 && pos + n < str.size() && str[pos + n - 1] >= 0xD800 && str[pos + n - 1] <= 0xDBFF) --n;
            if (n == 0) {
                // The characters go on in a CONTINUE record, which repeats the option byte.
                writeCONTINUE(s);
                // The option byte repeats the width, since the rest of the string keeps its width.
                s.u8(wide ? 1 : 0);
                continue;
            }
            s.characters(str, pos, n, wide);
            pos += n;
        }
    }
    s.endRecord();
}

void SharedStringTable::writeEXTSST(BiffStream& s, const std::vector<BucketStart>& buckets) const {
    s.beginRecord(biff::kEXTSST);
    // Same value writeSST used, so the buckets match the positions gathered there.
    s.u16(bucketSize(uniqueCount()));
    for (const BucketStart& b : buckets) {
        s.u32(b.streamOffset);
        s.u16(b.recordOffset);
        s.u16(0);
    }
    s.endRecord();
}

}  // namespace printing
