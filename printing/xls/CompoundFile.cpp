/*
 * Lays out one stream in a version-3 compound file: a 512-byte header, then the stream's sectors,
 * one directory sector, the FAT sectors and any DIFAT sectors, in that order. buildCompoundFile
 * first settles how many FAT and DIFAT sectors are needed, builds the FAT chains in memory, then
 * fills one zeroed buffer with the header, the stream bytes, the directory entries, the FAT and
 * the DIFAT. Sector n begins at byte (n + 1) * 512, because the header takes the first 512 bytes.
 * put16 and put32 write little-endian values into that buffer, which must already be large enough.
 */
#include "printing/xls/CompoundFile.h"

#include <stdexcept>

namespace printing {
namespace {

constexpr std::uint32_t kSectorSize = 512;
// A sector holds 128 four-byte sector ids.
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
// The header itself lists the first 109 FAT sectors; more need DIFAT sectors.
constexpr std::uint32_t kHeaderDifatEntries = 109;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// Sector ids must stay below the special values; far beyond any workbook of ours.
constexpr std::uint64_t kMaxStreamSize = 1ull << 31;

void put16(std::vector<std::uint8_t>& b, std::size_t off, std::uint16_t v) {
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One 128-byte directory entry.
void writeDirectoryEntry(std::vector<std::uint8_t>& b, std::size_t off, const std::u16string& name, std::uint8_t type,
                         std::uint32_t child, std::uint32_t start, std::uint64_t size) {
    // The name field is 64 bytes, so 31 characters plus a zero terminator fill it; the terminator
    // stays zero because the buffer starts zeroed.
    if (name.size() > 31) throw std::invalid_argument("compound file entry name longer than 31 characters");
    for (std::size_t i = 0; i < name.size(); ++i)
        put16(b, off + 2 * i, static_cast<std::uint16_t>(name[i]));
    // For "Workbook", 8 characters give (8 + 1) * 2 = 18.
    put16(b, off + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));  // bytes, terminator included
    b[off + 66] = type;
    b[off + 67] = 1;                // black
    put32(b, off + 68, kNoStream);  // left sibling
    put32(b, off + 72, kNoStream);  // right sibling
    put32(b, off + 76, child);
    put32(b, off + 116, start);
    // The 64-bit size is stored as a low and a high 32-bit half.
    put32(b, off + 120, static_cast<std::uint32_t>(size));
    put32(b, off + 124, static_cast<std::uint32_t>(size >> 32));
}

}  // namespace

std::vector<std::uint8_t> buildCompoundFile(const std::u16string& streamName, std::vector<std::uint8_t> stream) {
    if (stream.size() > kMaxStreamSize) throw std::length_error("stream too large for the compound file");
    // A stream of 1000 bytes becomes 4096 bytes, exactly 8 sectors.
    if (stream.size() < kMiniStreamCutoff) stream.resize(kMiniStreamCutoff, 0);
    const std::uint64_t streamSize = stream.size();

    // Rounds up to whole sectors: 4096 bytes give 8, 5000 bytes give 10.
    const std::uint32_t streamSectors = static_cast<std::uint32_t>((streamSize + kSectorSize - 1) / kSectorSize);
    const std::uint32_t dirSectors = 1;  // root entry, the stream, two unused entries
    // FAT and DIFAT sectors map themselves too: grow them until they cover every sector.
    std::uint32_t fatSectors = 0, difatSectors = 0;
    // Repeats until the counts stop changing; for 8 stream sectors the first pass sees 9 sectors
    // and needs 1 FAT sector, the second sees 10, still needs 1, and stops.
    for (;;) {
        const std::uint64_t total = std::uint64_t{streamSectors} + dirSectors + fatSectors + difatSectors;
        const auto needFat = static_cast<std::uint32_t>((total + kIdsPerSector - 1) / kIdsPerSector);
        // Each DIFAT sector holds 127 FAT ids and a link, so this rounds up the ids beyond the
        // header's 109 to whole sectors; 110 FAT sectors need (1 + 126) / 127 = 1.
        const std::uint32_t needDifat = needFat > kHeaderDifatEntries
                                            ? (needFat - kHeaderDifatEntries + kIdsPerSector - 2) / (kIdsPerSector - 1)
                                            : 0;
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }

    // Sector order: the stream, the directory, the FAT, the DIFAT.
    const std::uint32_t dirStart = streamSectors;
    const std::uint32_t fatStart = dirStart + dirSectors;
    const std::uint32_t difatStart = fatStart + fatSectors;
    const std::uint32_t totalSectors = difatStart + difatSectors;

    // The FAT covers its sectors whole; ids past the last used sector stay free.
    std::vector<std::uint32_t> fat(std::size_t{fatSectors} * kIdsPerSector, kFreeSector);
    // The stream is contiguous, so each sector points to the next and the last ends the chain.
    for (std::uint32_t i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    fat[dirStart] = kEndOfChain;
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSector;
    for (std::uint32_t i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifatSector;

    // One sector more than totalSectors, for the header.
    std::vector<std::uint8_t> out((std::size_t{totalSectors} + 1) * kSectorSize, 0);

    // Header.
    static const std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = kSignature[i];
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version 3: 512-byte sectors
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // sector size 2^9
    put16(out, 32, 6);       // mini sector size 2^6
    put32(out, 40, 0);       // directory sectors: always 0 in version 3
    put32(out, 44, fatSectors);
    put32(out, 48, dirStart);
    put32(out, 52, 0);
    put32(out, 56, kMiniStreamCutoff);
    put32(out, 60, kEndOfChain);  // no mini FAT
    // No mini FAT sectors, matching the absent mini FAT above.
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? difatStart : kEndOfChain);
    put32(out, 72, difatSectors);
    // Header slots past the FAT sector count are marked free.
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(out, 76 + 4 * std::size_t{i}, i < fatSectors ? fatStart + i : kFreeSector);

    auto sectorOffset = [](std::uint32_t sector) { return (std::size_t{sector} + 1) * kSectorSize; };

    std::copy(stream.begin(), stream.end(), out.begin() + static_cast<std::ptrdiff_t>(sectorOffset(0)));

    const std::size_t dir = sectorOffset(dirStart);
    // Root storage (type 5) whose child is entry 1, the stream; it owns no mini stream, so it
    // starts at end of chain with size 0.
    writeDirectoryEntry(out, dir, u"Root Entry", 5, 1, kEndOfChain, 0);
    // The stream entry (type 2), starting at sector 0 with its padded size.
    writeDirectoryEntry(out, dir + 128, streamName, 2, kNoStream, 0, streamSize);
    // Entries 2 and 3 fill the rest of the 512-byte directory sector; only their sibling and child
    // ids are set, the rest stays zero.
    for (std::size_t e = 2; e < 4; ++e) {  // unused entries
        put32(out, dir + 128 * e + 68, kNoStream);
        put32(out, dir + 128 * e + 72, kNoStream);
        put32(out, dir + 128 * e + 76, kNoStream);
    }

    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorOffset(fatStart) + 4 * i, fat[i]);

    // DIFAT sectors: 127 FAT sector ids each, then the next DIFAT sector.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        const std::size_t off = sectorOffset(difatStart + d);
        for (std::uint32_t k = 0; k < kIdsPerSector - 1; ++k) {
            // Slot k of DIFAT sector d covers FAT sector 109 + 127 * d + k.
            const std::uint64_t fatIndex = kHeaderDifatEntries + std::uint64_t{d} * (kIdsPerSector - 1) + k;
            put32(out, off + 4 * std::size_t{k},
                  fatIndex < fatSectors ? fatStart + static_cast<std::uint32_t>(fatIndex) : kFreeSector);
        }
        // The last slot links to the next DIFAT sector, or ends the chain on the last one.
        put32(out, off + 4 * (kIdsPerSector - 1), d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }
    return out;
}

}  // namespace printing
