/*
 * Reads the whole file, takes the result flags, paired file names and analysis date from the fixed
 * chromoff offsets, then finds the RTF block after the header, signal and method block and turns
 * it into lines through unrtf.
 */
#include "tests/support/ChromReadBack.h"

#include <stdexcept>

#include "base/ByteRecord.h"
#include "platform/FileHandle.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/RtfReaders.h"

namespace testsupport {

ChromReadBack readChromBack(const std::string& path, const std::string& workDir) {
    std::vector<std::uint8_t> bytes;
    // Files above 1 GiB, or shorter than the 12126-byte version 14 header, are rejected, so a
    // version 13 file with a 10824-byte header fails here.
    if (!platform::readWholeFile(path, bytes, std::size_t{1} << 30) || bytes.size() < kChromHeaderSize)
        throw std::runtime_error("not a chromatogram: " + path);
    // The view covers the 12126-byte image whatever headerSize says; the block offsets below use
    // the stored headerSize.
    const base::ConstByteView h(bytes.data(), kChromHeaderSize);
    ChromReadBack r;
    r.resultStored = h.readU8(chromoff::ResultStored) != 0;
    r.resultNegative = h.readU8(chromoff::ResultNegative) != 0;
    r.pairedFileName = h.readText(chromoff::PairedFileName, 260);
    r.pairedFileName2 = h.readText(chromoff::PairedFileName2, 260);
    r.analysisDate = h.readF64(chromoff::AnalysisDate);

    // Header, signal, method block, then the report block.
    const std::int64_t headerSize = h.readI32(chromoff::HeaderSize);
    // Computed in 64 bits so large counts cannot overflow: 1000 points of 2 channels give 8000
    // bytes.
    const std::int64_t signal = std::int64_t{h.readI32(chromoff::PointCount)} * h.readU8(chromoff::SignalChannels) * 4;
    const std::int64_t method = h.readI32(chromoff::MethodBlockSize);
    const std::int64_t rtfSize = h.readI32(chromoff::RtfSize);
    const std::int64_t rtfOffset = headerSize + signal + method;
    // Negative sizes and a block past the end are refused before they become iterator offsets.
    if (headerSize < 0 || signal < 0 || method < 0 || rtfSize < 0 ||
        rtfOffset + rtfSize > static_cast<std::int64_t>(bytes.size()))
        throw std::runtime_error("the header does not describe the blocks: " + path);
    r.rtf.assign(bytes.begin() + rtfOffset, bytes.begin() + rtfOffset + rtfSize);
    if (!r.rtf.empty()) {
        // Every call writes the same file name, so calls sharing workDir overwrite each other's
        // copy.
        const std::string rtfPath = workDir + "/readback.rtf";
        writeBytes(rtfPath, std::vector<std::uint8_t>(r.rtf.begin(), r.rtf.end()));
        for (const SeenLine& line : unrtfLines(rtfPath))
            r.lines.push_back(line.text);
    }
    return r;
}

}  // namespace testsupport
