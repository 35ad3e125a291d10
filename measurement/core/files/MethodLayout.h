#pragma once
// Layouts of method images: walking a stored method record by record, converting a
// method of any layout into the current one, and encoding an image back into the
// layout it was read from.
//
// Every size and count comes from the bytes being walked and is untrusted: a walk
// checks each one against the real length with 64-bit arithmetic and fails with a
// text instead of reading past the end.

#include "base/ByteRecord.h"
#include "measurement/core/files/MethodRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class FileHandle;
}

namespace measurement {

// Upper bound of a method file and of an image in memory. Real methods are a few hundred
// kilobytes; the bound keeps a lying header from making us allocate gigabytes.
inline constexpr std::int64_t kMaxMethodBytes = 64LL * 1024 * 1024;

// The version and the seven sizes a method header declares.
struct MethodLayout {
    std::uint8_t version = kMethodVersion;
    std::int64_t headerSize = kMethodHeaderSize;
    std::int64_t compRecordSize = kMethodCompRecordSize;
    std::int64_t groupRecordSize = kMethodGroupRecordSize;
    std::int64_t compSubSize = kMethodCompSubSize;
    std::int64_t groupSubSize = kMethodGroupSubSize;
    std::int64_t compPointSize = kMethodCompPointSize;
    std::int64_t groupPointSize = kMethodGroupPointSize;

    static MethodLayout current() { return {}; }
    // Reads the layout fields of a header (at least methodheader::kLayoutEnd bytes).
    static MethodLayout of(base::ConstByteView header);
    // Stores the version and the sizes into a header.
    void storeInto(base::ByteView header) const;
    bool isCurrent() const { return *this == current(); }
    // False, with a reason, for sizes no walk can use.
    bool plausible(std::string& error) const;

    bool operator==(const MethodLayout&) const = default;
};

// Where the parts of one component or group lie in a walked method.
struct MethodBlockPos {
    std::int64_t record = 0;  // offset of the record
    std::int64_t sub = 0;     // offset of the sub-header
    std::int64_t points = 0;  // offset of the first point
    std::int32_t pointCount = 0;
};

struct MethodMap {
    std::vector<MethodBlockPos> components;
    std::vector<MethodBlockPos> groups;
    std::int64_t contentSize = 0;    // header + every record, sub-header and point, in the walked layout
    std::int64_t convertedSize = 0;  // the same content in the current layout
};

// Stored bytes of a method: a file or a buffer.
class MethodSource {
public:
    virtual ~MethodSource() = default;
    virtual std::int64_t length() const = 0;
    // Exact read; false when the range is not wholly inside the source.
    virtual bool readAt(std::int64_t offset, void* buf, std::size_t n) const = 0;
};

class MethodMemorySource : public MethodSource {
public:
    explicit MethodMemorySource(base::ConstByteView bytes) : bytes_(bytes) {}
    std::int64_t length() const override { return static_cast<std::int64_t>(bytes_.size()); }
    bool readAt(std::int64_t offset, void* buf, std::size_t n) const override;

private:
    base::ConstByteView bytes_;
};

class MethodFileSource : public MethodSource {
public:
    explicit MethodFileSource(const platform::FileHandle& file);
    std::int64_t length() const override { return length_; }
    bool readAt(std::int64_t offset, void* buf, std::size_t n) const override;

private:
    const platform::FileHandle& file_;
    std::int64_t length_;
};

// Walks a method stored in `layout` from the end of its header, through the counts of the
// header and of every sub-header. Fails when a count is negative, a part lies beyond the
// source, or the content (stored or converted) exceeds kMaxMethodBytes.
// With `lastComponent` >= 0 the walk ends after that component (fewer when the method has
// fewer) and maps no group: locating a component needs no more, and stays possible while a
// caller has yet to count a point it just inserted further on.
bool mapMethod(const MethodSource& src, const MethodLayout& layout, MethodMap& map, std::string& error,
               std::int32_t lastComponent = -1);

// Bytes that records of a longer (newer) stored layout held beyond the current sizes.
// They are kept per record so that writing back into that layout loses nothing; the
// engine keeps them in step with its edits.
struct MethodRecordTails {
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> sub;
    std::vector<std::vector<std::uint8_t>> points;
};
struct MethodTails {
    std::vector<std::uint8_t> header;
    std::vector<MethodRecordTails> components;
    std::vector<MethodRecordTails> groups;
    bool empty() const { return header.empty() && components.empty() && groups.empty(); }
};

// A method read into the current layout.
struct LoadedMethod {
    std::vector<std::uint8_t> image;
    bool converted = false;  // the stored layout was not the current one
    MethodLayout original;   // the stored layout (the current one when not converted)
    MethodTails tails;       // only for a converted method whose records were longer
};

// Reads a method of any layout. A method in the current layout is taken whole, bytes
// behind its content included; any other is converted record by record (shorter records
// zero-filled, longer ones cut with their excess kept in `tails`).
bool loadMethod(const MethodSource& src, LoadedMethod& out, std::string& error);

// Encodes an image of the current layout into `layout`: version and sizes of `layout`,
// counts of the image, each record cut to or filled up to the stored size (the fill taken
// from `tails` where it holds one). Fails when the image does not walk.
bool encodeMethod(base::ConstByteView image, const MethodLayout& layout, const MethodTails& tails,
                  std::vector<std::uint8_t>& out, std::string& error);

}  // namespace measurement
