/*
 * Converts a stored method between its own layout and the current one. mapMethod checks the
 * layout, reads the component and group counts, then walks each record with its sub-header and
 * points, bounding every offset against the source length and the converted size against
 * kMaxMethodBytes. loadMethod reads the first bytes to learn the layout and maps the method. It
 * then either takes the bytes whole or copies each part into a zeroed image sized for the current
 * layout, keeping the excess of longer parts as tails. encodeMethod maps a current image and
 * writes each part back in a given layout, filling that excess from the tails. The two sources
 * give the same bounded reads over memory or over a file.
 */
#include "measurement/core/files/MethodLayout.h"

#include "platform/FileHandle.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace measurement {
namespace {

// The first bytes every stored method must have: the open reads them before anything else.
constexpr std::int64_t kMethodStartBytes = 100;

// Gives 0 with ok false when the four bytes do not lie wholly inside the source.
std::int32_t readI32At(const MethodSource& src, std::int64_t off, bool& ok) {
    std::array<std::uint8_t, 4> b{};
    ok = src.readAt(off, b.data(), b.size());
    return ok ? base::ConstByteView(b).readI32(0) : 0;
}

// One kind of record (components or groups) in a stored layout and in the current one.
struct RecordKind {
    // Sizes of the record, sub-header and one point in the stored layout, used to find offsets in
    // the source.
    std::int64_t record, sub, point;
    // The same three sizes in the current layout, used for the converted size and the image slots.
    std::int64_t curRecord, curSub, curPoint;
};

RecordKind componentKind(const MethodLayout& l) {
    return {l.compRecordSize,      l.compSubSize,      l.compPointSize,
            kMethodCompRecordSize, kMethodCompSubSize, kMethodCompPointSize};
}

RecordKind groupKind(const MethodLayout& l) {
    return {l.groupRecordSize,      l.groupSubSize,      l.groupPointSize,
            kMethodGroupRecordSize, kMethodGroupSubSize, kMethodGroupPointSize};
}

// Walks count records from pos, storing each one's offsets, and leaves pos past the last point.
// Example: record 10, sub 8, point 6, pos 100 with 3 points gives sub 110, points 118, end 136.
// converted grows by the current-layout size of each record.
bool walkRecords(const MethodSource& src, std::int32_t count, const RecordKind& k, std::int64_t& pos,
                 std::int64_t& converted, std::vector<MethodBlockPos>& out, const char* what, std::string& error) {
    const std::int64_t length = src.length();
    for (std::int32_t i = 0; i < count; ++i) {
        MethodBlockPos p;
        p.record = pos;
        p.sub = pos + k.record;
        p.points = p.sub + k.sub;
        // Both the record and its sub-header must end inside the method before the point count is
        // read from the sub-header's first four bytes.
        if (p.points > length) {
            error = std::string("Запись ") + what + " " + std::to_string(i) + " выходит за конец метода";
            return false;
        }
        bool ok = false;
        p.pointCount = readI32At(src, p.sub, ok);
        if (!ok || p.pointCount < 0) {
            error = std::string("Неверное число точек у ") + what + " " + std::to_string(i);
            return false;
        }
        // Both factors are below 2^31, so the product cannot overflow 64 bits.
        const std::int64_t end = p.points + static_cast<std::int64_t>(p.pointCount) * k.point;
        converted += k.curRecord + k.curSub + static_cast<std::int64_t>(p.pointCount) * k.curPoint;
        if (end > length) {
            error = std::string("Точки ") + what + " " + std::to_string(i) + " выходят за конец метода";
            return false;
        }
        // Checked on every record, so the image loadMethod allocates from convertedSize stays
        // within kMaxMethodBytes.
        if (converted > kMaxMethodBytes) {
            error = "Метод слишком велик";
            return false;
        }
        out.push_back(p);
        pos = end;
    }
    return true;
}

// Copies one stored part of `fileSize` bytes into a slot of `curSize` bytes; the excess of a
// longer part goes to `tail` when given.
bool readPart(const MethodSource& src, std::int64_t fileOff, std::int64_t fileSize, std::uint8_t* slot,
              std::int64_t curSize, std::vector<std::uint8_t>* tail) {
    // Only the shorter of the two sizes is copied. With stored 12 and current 8, 8 bytes fill the
    // slot and 4 go to the tail. With stored 6, the slot's last 2 bytes keep what the caller put
    // there.
    const std::int64_t n = std::min(fileSize, curSize);
    if (n > 0 && !src.readAt(fileOff, slot, static_cast<std::size_t>(n))) return false;
    // Without a tail the excess is read past and dropped.
    if (fileSize > curSize && tail) {
        tail->resize(static_cast<std::size_t>(fileSize - curSize));
        return src.readAt(fileOff + curSize, tail->data(), tail->size());
    }
    return true;
}

// The reverse: a slot of `curSize` image bytes into a stored part of `fileSize` bytes, the
// excess filled from `tail` (zero where it holds nothing).
void writePart(const std::uint8_t* slot, std::int64_t curSize, std::uint8_t* out, std::int64_t fileSize,
               const std::vector<std::uint8_t>* tail) {
    // Mirrors readPart. With current 8, stored 12 and a 4-byte tail, out gets 8 slot bytes and
    // then the tail. With a 2-byte tail, its last 2 bytes keep what out held.
    const std::int64_t n = std::min(fileSize, curSize);
    if (n > 0) std::memcpy(out, slot, static_cast<std::size_t>(n));
    if (fileSize > curSize && tail && !tail->empty()) {
        const std::int64_t t = std::min<std::int64_t>(fileSize - curSize, static_cast<std::int64_t>(tail->size()));
        std::memcpy(out + curSize, tail->data(), static_cast<std::size_t>(t));
    }
}

// Writes the records one after another from at in current sizes, in the order of blocks. The image
// must already be sized to the map's convertedSize. When tails are wanted, there is one entry per
// block.
bool convertRecords(const MethodSource& src, const std::vector<MethodBlockPos>& blocks, const RecordKind& k,
                    std::vector<std::uint8_t>& image, std::int64_t& at, std::vector<MethodRecordTails>* tails) {
    if (tails) tails->resize(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const MethodBlockPos& b = blocks[i];
        MethodRecordTails* t = tails ? &(*tails)[i] : nullptr;
        if (!readPart(src, b.record, k.record, image.data() + at, k.curRecord, t ? &t->record : nullptr)) return false;
        at += k.curRecord;
        if (!readPart(src, b.sub, k.sub, image.data() + at, k.curSub, t ? &t->sub : nullptr)) return false;
        at += k.curSub;
        if (t) t->points.resize(static_cast<std::size_t>(b.pointCount));
        for (std::int32_t p = 0; p < b.pointCount; ++p) {
            // k.point is 64-bit, so the point offset is computed without 32-bit overflow.
            if (!readPart(src, b.points + p * k.point, k.point, image.data() + at, k.curPoint,
                          t ? &t->points[static_cast<std::size_t>(p)] : nullptr))
                return false;
            at += k.curPoint;
        }
    }
    return true;
}

// A record with no tail entry has its excess zero-filled on encode.
const MethodRecordTails* tailAt(const std::vector<MethodRecordTails>& v, std::size_t i) {
    return i < v.size() ? &v[i] : nullptr;
}

// The offsets in blocks are into the current image. Each part is written at at in the stored sizes
// of k, and tails are matched to records by index.
void encodeRecords(base::ConstByteView image, const std::vector<MethodBlockPos>& blocks, const RecordKind& k,
                   const std::vector<MethodRecordTails>& tails, std::vector<std::uint8_t>& out, std::int64_t& at) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const MethodBlockPos& b = blocks[i];
        const MethodRecordTails* t = tailAt(tails, i);
        writePart(image.data() + b.record, k.curRecord, out.data() + at, k.record, t ? &t->record : nullptr);
        at += k.record;
        writePart(image.data() + b.sub, k.curSub, out.data() + at, k.sub, t ? &t->sub : nullptr);
        at += k.sub;
        for (std::int32_t p = 0; p < b.pointCount; ++p) {
            const auto pi = static_cast<std::size_t>(p);
            const std::vector<std::uint8_t>* pt = t && pi < t->points.size() ? &t->points[pi] : nullptr;
            writePart(image.data() + b.points + p * k.curPoint, k.curPoint, out.data() + at, k.point, pt);
            at += k.point;
        }
    }
}

// Bytes the blocks take in layout k. Example: two records with 3 and 0 points, record 10, sub 8,
// point 6: (10+8+18)+(10+8) = 54.
std::int64_t storedSize(const std::vector<MethodBlockPos>& blocks, const RecordKind& k) {
    std::int64_t n = 0;
    for (const MethodBlockPos& b : blocks)
        n += k.record + k.sub + static_cast<std::int64_t>(b.pointCount) * k.point;
    return n;
}

}  // namespace

// h must reach every layout field. loadMethod passes its first 100 bytes, and encodeMethod checks
// for a whole current header first.
MethodLayout MethodLayout::of(base::ConstByteView h) {
    MethodLayout l;
    l.version = h.readU8(methodheader::kVersion);
    l.headerSize = h.readI32(methodheader::kHeaderSize);
    l.compRecordSize = h.readI32(methodheader::kCompRecordSize);
    l.groupRecordSize = h.readI32(methodheader::kGroupRecordSize);
    l.compSubSize = h.readI32(methodheader::kCompSubSize);
    l.groupSubSize = h.readI32(methodheader::kGroupSubSize);
    l.compPointSize = h.readI32(methodheader::kCompPointSize);
    l.groupPointSize = h.readI32(methodheader::kGroupPointSize);
    return l;
}

// Writes only the layout fields; the other header bytes stay as they were.
void MethodLayout::storeInto(base::ByteView h) const {
    MethodHeader m(h);
    m.setVersion(version);
    m.setHeaderSize(static_cast<std::int32_t>(headerSize));
    m.setCompRecordSize(static_cast<std::int32_t>(compRecordSize));
    m.setGroupRecordSize(static_cast<std::int32_t>(groupRecordSize));
    m.setCompSubSize(static_cast<std::int32_t>(compSubSize));
    m.setGroupSubSize(static_cast<std::int32_t>(groupSubSize));
    m.setCompPointSize(static_cast<std::int32_t>(compPointSize));
    m.setGroupPointSize(static_cast<std::int32_t>(groupPointSize));
}

bool MethodLayout::plausible(std::string& error) const {
    // The header must hold the layout fields; a sub-header must hold its point count;
    // every record takes room, so no count can walk in place.
    const auto inRange = [](std::int64_t v, std::int64_t lo) { return v >= lo && v <= kMaxMethodBytes; };
    if (!inRange(headerSize, static_cast<std::int64_t>(methodheader::kLayoutEnd))) {
        error = "Неверный размер заголовка метода: " + std::to_string(headerSize);
        return false;
    }
    if (!inRange(compRecordSize, 1) || !inRange(groupRecordSize, 1) || !inRange(compSubSize, 4) ||
        !inRange(groupSubSize, 4) || !inRange(compPointSize, 1) || !inRange(groupPointSize, 1)) {
        error = "Неверные размеры записей метода";
        return false;
    }
    return true;
}

// The offset is compared with the size before the subtraction, so it cannot underflow. A
// zero-length read at the very end succeeds.
bool MethodMemorySource::readAt(std::int64_t offset, void* buf, std::size_t n) const {
    if (offset < 0 || static_cast<std::uint64_t>(offset) > bytes_.size() ||
        n > bytes_.size() - static_cast<std::size_t>(offset))
        return false;
    if (n) std::memcpy(buf, bytes_.data() + offset, n);
    return true;
}

// The length is taken once, and reads are bounded by it even if the file changes size.
MethodFileSource::MethodFileSource(const platform::FileHandle& file) : file_(file), length_(file.length()) {}

bool MethodFileSource::readAt(std::int64_t offset, void* buf, std::size_t n) const {
    // An unknown length (negative) refuses every read.
    if (offset < 0 || length_ < 0 || offset > length_ || static_cast<std::int64_t>(n) > length_ - offset) return false;
    return file_.readAt(offset, buf, n);
}

// map is reset first, so a failure leaves it empty. contentSize ends the walked records in the
// stored layout, and convertedSize is their size in the current one.
bool mapMethod(const MethodSource& src, const MethodLayout& layout, MethodMap& map, std::string& error,
               std::int32_t lastComponent) {
    map = MethodMap{};
    const std::int64_t length = src.length();
    if (length < 0 || length > kMaxMethodBytes) {
        error = "Недопустимая длина метода: " + std::to_string(length);
        return false;
    }
    if (!layout.plausible(error)) return false;
    if (layout.headerSize > length) {
        error = "Заголовок метода длиннее самого метода";
        return false;
    }
    bool ok1 = false, ok2 = false;
    const std::int32_t compCount = readI32At(src, methodheader::kCompCount, ok1);
    const std::int32_t groupCount = readI32At(src, methodheader::kGroupCount, ok2);
    if (!ok1 || !ok2 || compCount < 0 || groupCount < 0) {
        error = "Неверное число компонентов или групп метода";
        return false;
    }
    std::int64_t pos = layout.headerSize;
    // Conversion always gives the header the current size, whatever headerSize the stored method
    // has.
    std::int64_t converted = kMethodHeaderSize;
    const bool partial = lastComponent >= 0;
    // The component asked for comes from outside (a peak's MethodComp): compared before it is
    // counted on, so that even INT32_MAX walks no further than the method.
    const std::int32_t components = partial && lastComponent < compCount ? lastComponent + 1 : compCount;
    if (!walkRecords(src, components, componentKind(layout), pos, converted, map.components, "компонента", error))
        return false;
    if (!partial && !walkRecords(src, groupCount, groupKind(layout), pos, converted, map.groups, "группы", error))
        return false;
    map.contentSize = pos;
    map.convertedSize = converted;
    return true;
}

bool loadMethod(const MethodSource& src, LoadedMethod& out, std::string& error) {
    out = LoadedMethod{};
    std::array<std::uint8_t, kMethodStartBytes> start{};
    // A method shorter than its start bytes is refused before any layout field is read.
    if (src.length() < kMethodStartBytes || !src.readAt(0, start.data(), start.size())) {
        error = "Метод короче " + std::to_string(kMethodStartBytes) + " байт";
        return false;
    }
    const MethodLayout layout = MethodLayout::of(base::ConstByteView(start));
    MethodMap map;
    // Every size is validated here before any image is allocated.
    if (!mapMethod(src, layout, map, error)) return false;
    out.original = layout;

    if (layout.isCurrent()) {
        // Taken whole: bytes a shorter write-back left behind the content come along.
        out.image.resize(static_cast<std::size_t>(src.length()));
        if (!src.readAt(0, out.image.data(), out.image.size())) {
            error = "Ошибка чтения метода";
            return false;
        }
        return true;
    }

    out.converted = true;
    const MethodLayout cur = MethodLayout::current();
    // Tails are kept only when some stored part is longer than its current counterpart; otherwise
    // out.tails stays empty.
    const bool longer = layout.headerSize > cur.headerSize || layout.compRecordSize > cur.compRecordSize ||
                        layout.compSubSize > cur.compSubSize || layout.compPointSize > cur.compPointSize ||
                        layout.groupRecordSize > cur.groupRecordSize || layout.groupSubSize > cur.groupSubSize ||
                        layout.groupPointSize > cur.groupPointSize;
    // Zero-filled so that parts shorter in the stored layout leave zeros in their slots.
    out.image.assign(static_cast<std::size_t>(map.convertedSize), 0);
    bool ok =
        readPart(src, 0, layout.headerSize, out.image.data(), cur.headerSize, longer ? &out.tails.header : nullptr);
    std::int64_t at = cur.headerSize;
    ok = ok && convertRecords(src, map.components, componentKind(layout), out.image, at,
                              longer ? &out.tails.components : nullptr);
    ok = ok && convertRecords(src, map.groups, groupKind(layout), out.image, at, longer ? &out.tails.groups : nullptr);
    if (!ok) {
        error = "Ошибка чтения метода";
        // Reset so that a failed read leaves no partial image and no layout.
        out = LoadedMethod{};
        return false;
    }
    // The copied header still holds the stored layout fields; they are replaced so the image reads
    // as current.
    cur.storeInto(base::ByteView(out.image));
    return true;
}

bool encodeMethod(base::ConstByteView image, const MethodLayout& layout, const MethodTails& tails,
                  std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    // Needs a whole current header whose layout fields are current.
    if (image.size() < static_cast<std::size_t>(kMethodHeaderSize) || !MethodLayout::of(image).isCurrent()) {
        error = "Образ метода не в текущем формате";
        return false;
    }
    if (!layout.plausible(error)) return false;
    MethodMap map;
    // Only the mapped records are encoded, so image bytes behind the content are not part of out.
    if (!mapMethod(MethodMemorySource(image), MethodLayout::current(), map, error)) return false;
    const RecordKind ck = componentKind(layout), gk = groupKind(layout);
    const std::int64_t total = layout.headerSize + storedSize(map.components, ck) + storedSize(map.groups, gk);
    if (total > kMaxMethodBytes) {
        error = "Метод слишком велик";
        return false;
    }
    out.assign(static_cast<std::size_t>(total), 0);
    // The header goes first and the target layout's fields are then written over it. The layout
    // fields of out therefore come from layout, not from the image's current ones.
    writePart(image.data(), kMethodHeaderSize, out.data(), layout.headerSize, &tails.header);
    layout.storeInto(base::ByteView(out));
    std::int64_t at = layout.headerSize;
    encodeRecords(image, map.components, ck, tails.components, out, at);
    encodeRecords(image, map.groups, gk, tails.groups, out, at);
    return true;
}

}  // namespace measurement
