/*
 * Decides which RTF blocks a job's output needs and reads their files. loadRtfBlock asks
 * rtfBlockWanted, then reads the block's file through readBlockFile. That function sorts each
 * failure into a missing or unreadable file, which is left blank without a word, or a refused one,
 * which the job reports. ReadRtfBlockFile offers the same reading as a plain success flag.
 * LoadTitleEndRtf hands already read documents to the views "Rich1" and "Rich2".
 */
#include "printing/richtext/TitleEndRtf.h"

#include <cstdint>

#include "exchange/ExportFormats.h"
#include "platform/FileHandle.h"
#include "printing/richtext/RtfReader.h"

namespace printing {

namespace {

// Texts ending in a space have the path appended; the last one names the 16 MB of
// kMaxRtfBlockFileBytes and must follow it.
constexpr std::string_view kNoPath = "Не задан путь к файлу RTF";
constexpr std::string_view kNotFound = "Не найден файл RTF ";
constexpr std::string_view kUnreadable = "Не удалось прочитать файл RTF ";
constexpr std::string_view kTooLarge = "Файл RTF больше 16 МБ: ";

}  // namespace

bool rtfBlocksSuppressed(const exchange::INFORM_PRINT_PROTOCOL& protocol) {
    // Printing never suppresses the blocks; only an export to a format for which
    // exportReadsTitleEndRtf is false does.
    return protocol.DoExport != 0 && !exchange::exportReadsTitleEndRtf(protocol.ExportFormat);
}

bool rtfBlockWanted(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which) {
    const std::uint8_t flag = which == RtfBlock::Title ? protocol.PrintTitleRTF : protocol.PrintEndRTF;
    return flag != 0 && !rtfBlocksSuppressed(protocol);
}

const std::string& rtfBlockPath(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which) {
    // The reference points into `protocol` and stays valid only while it lives.
    return which == RtfBlock::Title ? protocol.TitleRTFFileName : protocol.EndRTFFileName;
}

namespace {

// NotRead: missing or unreadable, which leaves the band blank without a word; Refused: read, but
// too large or not a text the reader takes.
enum class BlockFile { Read, NotRead, Refused };

BlockFile readBlockFile(const std::string& path, RichTextDocument& doc, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = kNoPath;
        return BlockFile::NotRead;
    }
    if (!platform::fileExists(path)) {
        error = std::string(kNotFound) + path;
        return BlockFile::NotRead;
    }
    platform::FileHandle file;
    if (!file.open(path, platform::FileHandle::Mode::Read)) {
        error = std::string(kUnreadable) + path;
        return BlockFile::NotRead;
    }
    const std::int64_t length = file.length();
    if (length < 0) {
        error = std::string(kUnreadable) + path;
        return BlockFile::NotRead;
    }
    // The size is checked before the buffer is allocated, so an oversized file is never loaded; it
    // counts as refused because it was found and opened.
    if (static_cast<std::uint64_t>(length) > kMaxRtfBlockFileBytes) {
        error = std::string(kTooLarge) + path;
        return BlockFile::Refused;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!file.readAt(0, bytes.data(), bytes.size())) {
        error = std::string(kUnreadable) + path;
        return BlockFile::NotRead;
    }
    // RtfReader writes `doc` only on success, so every failure path leaves it as it was.
    RtfReader reader;
    if (!reader.read(bytes, doc)) {
        error = "Файл RTF " + path + ": " + reader.errorString();
        return BlockFile::Refused;
    }
    return BlockFile::Read;
}

}  // namespace

bool ReadRtfBlockFile(const std::string& path, RichTextDocument& doc, std::string& error) {
    return readBlockFile(path, doc, error) == BlockFile::Read;
}

RtfBlockContent loadRtfBlock(const exchange::INFORM_PRINT_PROTOCOL& protocol, RtfBlock which) {
    RtfBlockContent block;
    block.wanted = rtfBlockWanted(protocol, which);
    // An unwanted block is not read, so its document and error stay empty and refused stays false;
    // a missing file sets error but not refused.
    if (block.wanted)
        block.refused = readBlockFile(rtfBlockPath(protocol, which), block.document, block.error) == BlockFile::Refused;
    return block;
}

std::optional<RichViewContent> LoadTitleEndRtf(std::string_view objectName,
                                               const exchange::INFORM_PRINT_PROTOCOL& protocol,
                                               const RichTextDocument& titleRtf, const RichTextDocument& endRtf) {
    std::uint8_t flag = 0;
    const RichTextDocument* text = nullptr;
    if (objectName == "Rich1") {
        flag = protocol.PrintTitleRTF;
        text = &titleRtf;
    } else if (objectName == "Rich2") {
        flag = protocol.PrintEndRTF;
        text = &endRtf;
    } else {
        return std::nullopt;
    }
    // Only the raw flag is consulted here, not rtfBlockWanted; the chosen document is copied into
    // the result.
    if (flag == 0) return RichViewContent{false, {}, {}};
    return RichViewContent{true, *text,
                           rtfBlockPath(protocol, objectName == "Rich1" ? RtfBlock::Title : RtfBlock::End)};
}

}  // namespace printing
